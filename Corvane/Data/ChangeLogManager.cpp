/*
 * Loads the change log from a Qt resource or file and parses it, turning failures into an empty
 * log.
 */
#include "Data/ChangeLogManager.h"

#include <QFile>

// Stays outside the namespace, because Q_INIT_RESOURCE declares a global function and would not
// link from within one.
static void InitDataFilesResource()
{
    Q_INIT_RESOURCE(CorvaneDataFiles);
}

namespace Corvane::ChangeLogManager {

ChangeLogData ReadLogs(const QByteArray& text)
{
    try {
        const auto json = CorvaneApi::Json::ParseText(std::string_view(text.constData(), text.size()));
        if (!json.is_object())
            return {};
        return CorvaneApi::Json::FromJson<ChangeLogData>(json);
    } catch (const std::exception&) {
        return {};
    }
}

QCoro::Task<ChangeLogData> GetLogs()
{
    InitDataFilesResource();
    QFile file(LogsFile);
    if (!file.open(QIODevice::ReadOnly))
        co_return ChangeLogData{};
    co_return ReadLogs(file.readAll());
}

} // namespace Corvane::ChangeLogManager
