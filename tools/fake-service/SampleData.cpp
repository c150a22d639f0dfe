/*
 * Reads the data folder into memory, prepares the world and looks things up in it for the
 * templates. The constructor merges the chat into the world, turns relative times into absolute
 * ones, checks that channels and a viewer exist and then sums up viewers per category; later
 * methods rely on those checks. Expand gathers the request's values and passes them to the
 * ReplyTemplate, which refers to the same world and fragments, so edits to the world show in the
 * next expansion.
 */
#include "SampleData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace CorvaneFakeService {

namespace {

Json ReadJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the sample data file " + path.toStdString());
    const QByteArray text = file.readAll();
    // With exceptions turned off, a parse error comes back as a discarded value, so the error
    // thrown below can name the file.
    Json value = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (value.is_discarded())
        throw std::runtime_error("the sample data file " + path.toStdString() + " is not JSON");
    return value;
}

QString IsoTime(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The strict comparison rejects a key that is nothing but the suffix, since cutting it off
    // would leave an empty name.
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Replaces "<name>MinutesAgo": n and "<name>DaysAgo": n by "<name>": the time then.
void ResolveTimes(Json& value, const QDateTime& now)
{
    if (value.is_array()) {
        for (Json& element : value)
            ResolveTimes(element, now);
        return;
    }
    if (!value.is_object())
        return;
    // Members are collected in a new object, which keeps their order and avoids renaming keys
    // while iterating. If two keys resolve to the same name, the later one wins.
    Json resolved = Json::object();
    for (auto& [key, member] : value.items()) {
        if (EndsWith(key, "MinutesAgo") && member.is_number()) {
            // "MinutesAgo" has 10 letters: "startedMinutesAgo": 90 becomes "started", 5400 seconds
            // before `now`. A fraction is cut off by the conversion to qint64, and a negative
            // number gives a time in the future.
            resolved[key.substr(0, key.size() - 10)] =
                IsoTime(now.addSecs(-60 * member.get<qint64>())).toStdString();
        } else if (EndsWith(key, "DaysAgo") && member.is_number()) {
            resolved[key.substr(0, key.size() - 7)] = IsoTime(now.addDays(-member.get<qint64>())).toStdString();
        } else {
            ResolveTimes(member, now);
            resolved[key] = std::move(member);
        }
    }
    value = std::move(resolved);
}

// A category's viewers are those of its live channels.
void CountViewers(Json& world)
{
    for (Json& game : world["games"]) {
        qint64 viewers = 0;
        for (const Json& channel : world["channels"]) {
            // Channels are matched to a category by its display name, not by an id. Live channels
            // with 120 and 30 viewers and an offline one with 500 give 150.
            if (channel.value("live", false) && channel.value("game", "") == game.value("displayName", ""))
                viewers += channel.value("viewers", 0LL);
        }
        game["viewers"] = viewers;
    }
}

} // namespace

SampleData::SampleData(QString dir) : dir_(std::move(dir))
{
    world_ = ReadJson(dir_ + QStringLiteral("/world.json"));
    Json chat = ReadJson(dir_ + QStringLiteral("/chat.json"));
    // A chat member replaces a world member of the same name. The merge comes before ResolveTimes
    // so that times in the chat are converted too.
    for (auto& [key, value] : chat.items())
        world_[key] = std::move(value);
    ResolveTimes(world_, QDateTime::currentDateTimeUtc());
    fragments_ = ReadJson(dir_ + QStringLiteral("/fragments.json"));
    const QDir operations(dir_ + QStringLiteral("/gql"));
    for (const QFileInfo& file : operations.entryInfoList({QStringLiteral("*.json")}, QDir::Files))
        operations_.insert(file.completeBaseName(), ReadJson(file.filePath()));
    // Listing a folder that does not exist gives an empty list, so this also catches a missing
    // "gql" folder.
    if (operations_.isEmpty())
        throw std::runtime_error("no GraphQL replies in " + operations.path().toStdString());
    if (!world_.contains("channels") || !world_["channels"].is_array())
        throw std::runtime_error("the sample data has no channels");
    // Called only for its exception, so that data without a viewer fails at start-up and not in a
    // request. It needs the channels check above, because it indexes "channels" without testing
    // for it.
    Viewer();
    CountViewers(world_);
}

Json SampleData::Load(const QString& relativePath) const
{
    // Reads the file again on each call and leaves "MinutesAgo" and "DaysAgo" members as they are;
    // only the world has them resolved.
    return ReadJson(dir_ + QLatin1Char('/') + relativePath);
}

std::optional<Json> SampleData::Operation(const QString& name) const
{
    const auto it = operations_.constFind(name);
    if (it == operations_.cend())
        return std::nullopt;
    return *it;
}

QStringList SampleData::OperationNames() const
{
    QStringList names = operations_.keys();
    // QHash gives its keys in no fixed order.
    names.sort();
    return names;
}

Json SampleData::Values(Json variables, Json result) const
{
    // Variables that are not an object, such as null, become an empty one. The viewer and
    // addresses are copied per call, so they are current as of this expansion.
    return {{"var", variables.is_object() ? std::move(variables) : Json::object()},
            {"result", std::move(result)},
            {"viewer", Viewer()},
            {"url", urls_},
            // For texts that keep double braces, such as an emote service's address template.
            {"brace", {{"open", "{{"}, {"close", "}}"}}},
            {"now", IsoTime(QDateTime::currentDateTimeUtc()).toStdString()}};
}

Json SampleData::Expand(const Json& tmpl, Json variables, Json result) const
{
    return templates_.Expand(tmpl, Values(std::move(variables), std::move(result)));
}

Json* SampleData::Find(const char* collection, const char* key, const std::string& value)
{
    // The cast is sound because this overload runs on a non-const object, so the element found is
    // not const either.
    return const_cast<Json*>(std::as_const(*this).Find(collection, key, value));
}

const Json* SampleData::Find(const char* collection, const char* key, const std::string& value) const
{
    const auto list = world_.find(collection);
    if (list == world_.end() || !list->is_array())
        return nullptr;
    for (const Json& element : *list) {
        const auto member = element.find(key);
        // Only texts match, and letter case counts: an "id" stored as the number 42 is not found
        // by "42". The first match wins, and the pointer leads into the world, so adding or
        // removing elements of the collection can invalidate it.
        if (member != element.end() && member->is_string() && member->get_ref<const std::string&>() == value)
            return &element;
    }
    return nullptr;
}

const Json& SampleData::Viewer() const
{
    for (const Json& channel : world_["channels"]) {
        // The first marked channel is taken if several are.
        if (channel.value("isViewer", false))
            return channel;
    }
    throw std::runtime_error("the sample data has no channel marked \"isViewer\"");
}

} // namespace CorvaneFakeService
