/*
 * Finds the folders and case files the tests work with and turns case names into valid test names.
 * The home folder is the one piece of state: it must be stored through homeDirSlot before HomeDir
 * is of use.
 */
#include "TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cctype>

namespace CorvaneTest {

QString& homeDirSlot()
{
    static QString dir;
    return dir;
}

QString HomeDir()
{
    return homeDirSlot();
}

QString FixturesDir(const QString& area)
{
    return QDir(QStringLiteral(CORVANE_FIXTURES_DIR)).filePath(area);
}

std::vector<std::string> CaseNames(const QString& area)
{
    std::vector<std::string> names;
    const QDir dir(FixturesDir(area));
    // The five characters cut off are ".json", which CasePath adds again.
    for (const QString& file : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        names.push_back(file.chopped(5).toStdString());
    return names;
}

QString CasePath(const QString& area, const std::string& name)
{
    return QDir(FixturesDir(area)).filePath(QString::fromStdString(name) + QStringLiteral(".json"));
}

std::string CaseTestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    for (char& c : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

} // namespace CorvaneTest
