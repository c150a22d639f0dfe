#include "GplData/Models/RootNodeParse.h"

#include "Data/NodeMapping.h"

namespace CorvaneApi::GplData::Models {

namespace Mapping = ::CorvaneApi::Data::NodeMapping;

namespace {

template <class T>
std::shared_ptr<T> ReadShared(const Json::Value& data)
{
    auto node = std::make_shared<T>();
    Json::Read(data, *node);
    return node;
}

} // namespace

::CorvaneApi::Data::ParsedNode RootNode_Parse(const Json::Value& data)
{
    if (data.is_null())
        return std::monostate{};
    try {
        if (!data.is_object())
            return data;
        // Only the type name is looked at here; the id is read with the typed node, so a node
        // whose id does not read comes back unchanged either way.
        const auto typeName = data.find("__typename");
        if (typeName == data.end() || typeName->is_null())
            return data;
        const QString name = Json::FromJson<QString>(*typeName);
        if (name == QLatin1String("Video"))
            return Mapping::ToVideo(data);
        if (name == QLatin1String("Stream"))
            return Mapping::ToTwitchStream(data);
        if (name == QLatin1String("Clip"))
            return Mapping::ToClip(data);
        if (name == QLatin1String("Game"))
            return Mapping::ToGame(data);
        if (name == QLatin1String("User"))
            return ReadShared<UserNode>(data);
        if (name == QLatin1String("SearchSuggestion"))
            return ReadShared<SearchSuggestionNode>(data);
    } catch (const Json::JsonError&) {
    } catch (const nlohmann::json::exception&) {
    }
    return data;
}

} // namespace CorvaneApi::GplData::Models
