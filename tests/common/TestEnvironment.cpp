#include "TestEnvironment.h"

#include <QDir>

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

} // namespace CorvaneTest
