/*
 * Turns search reply text into records and back through UTF-8.
 */
#include "GplData/FilterResponse.h"

namespace CorvaneApi::GplData {

FilterResponse FilterResponse::FromJson(const QString& json)
{
    // Keeps the bytes alive during parsing, since the view does not own them.
    const QByteArray utf8 = json.toUtf8();
    return Json::Parse<FilterResponse>(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

namespace Serialize {

QString ToJson(const FilterResponse& response)
{
    return QString::fromStdString(Json::Serialize(response));
}

} // namespace Serialize

} // namespace CorvaneApi::GplData
