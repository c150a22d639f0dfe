#pragma once

#include "ReplyTemplate.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace CorvaneFakeService {

// The sample data and the reply templates of data/ (built into the program):
// - world.json: the channels (the demo viewer among them, marked "isViewer"), categories,
//   tags, videos, clips, notifications, whisper threads and the chat's emotes;
// - fragments.json: the node shapes the templates share ({"$use": "stream"});
// - gql/<operation>.json: the reply to each GraphQL operation, by operation name;
// - rest/, index/, emotes/: the replies of the other services; chat.json: the chat's people
//   and lines (merged into the world); settings.json: the feature document.
// Members named "<name>MinutesAgo" or "<name>DaysAgo" become "<name>" with the time that far
// back from start-up, so the sample streams and videos are always recent.
class SampleData {
public:
    // Reads every file; throws std::runtime_error naming a file that is missing or not JSON.
    explicit SampleData(QString dir = QStringLiteral(":/data"));
    SampleData(const SampleData&) = delete;
    SampleData& operator=(const SampleData&) = delete;

    Json& World() { return world_; }
    const Json& World() const { return world_; }
    const ReplyTemplate& Templates() const { return templates_; }

    // A JSON file of the data folder, e.g. "rest/chatters.json".
    Json Load(const QString& relativePath) const;

    // The reply template of a GraphQL operation, if there is one.
    std::optional<Json> Operation(const QString& name) const;
    QStringList OperationNames() const;

    // The addresses the templates build links with ("{{url.web}}"), set once the servers listen.
    void SetUrls(Json urls) { urls_ = std::move(urls); }

    // The values a template is expanded with: "var" (the request's variables), "result" (what a
    // change made), "viewer", "url", "now" and "brace" ("{{" and "}}").
    Json Values(Json variables, Json result = nullptr) const;
    Json Expand(const Json& tmpl, Json variables, Json result = nullptr) const;

    // The element of a collection of the world whose member `key` is `value`, or null.
    Json* Find(const char* collection, const char* key, const std::string& value);
    const Json* Find(const char* collection, const char* key, const std::string& value) const;
    const Json& Viewer() const;

private:
    QString dir_;
    Json world_;
    Json fragments_;
    QHash<QString, Json> operations_;
    Json urls_ = Json::object();
    ReplyTemplate templates_{fragments_, world_};
};

} // namespace CorvaneFakeService
