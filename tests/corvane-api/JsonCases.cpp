/*
 * Loads a test case from a JSON file and checks a result against its "expected" member, or stores
 * the result there when a rewrite is asked for.
 */
#include "JsonCases.h"

#include <QFile>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <stdexcept>

namespace JsonCases {

Value ReadCase(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return CorvaneApi::Json::ParseText(file.readAll().toStdString());
}

void WriteCase(const QString& path, const Value& testCase)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the old case whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(QByteArray::fromStdString(testCase.dump(2) + "\n"));
    if (!file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
}

bool Rewriting(const char* variable)
{
    return qEnvironmentVariable(variable) == QLatin1String("1");
}

void ExpectOrRewrite(const QString& path, Value testCase, const Value& actual)
{
    if (Rewriting("CORVANE_REWRITE_FIXTURES")) {
        testCase["expected"] = actual;
        WriteCase(path, testCase);
        return;
    }
    // Plain nlohmann::json sorts its keys, so converting both sides removes member order from the
    // comparison.
    EXPECT_EQ(nlohmann::json(testCase["expected"]), nlohmann::json(actual)) << testCase.value("case", "");
}

} // namespace JsonCases
