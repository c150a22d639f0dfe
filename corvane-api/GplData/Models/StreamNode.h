#pragma once

#include "GplData/Models/Broadcaster.h"
#include "GplData/Models/GameNode.h"
#include "GplData/Models/RootNode.h"
#include "GplData/Models/Tag.h"
#include "Json/Json.h"

#include <QString>
#include <functional>
#include <mutex>
#include <vector>

namespace CorvaneApi::GplData::Models {

struct StreamNode;

// The observers of a stream node's property changes. Adding and removing handlers is safe from
// any thread; a handler runs on the thread that changes the property. Copying a node does not
// copy its observers: they watch that one node.
class PropertyChangedEvent {
public:
    using Handler = std::function<void(const StreamNode& sender, const QString& propertyName)>;

    PropertyChangedEvent() = default;
    PropertyChangedEvent(const PropertyChangedEvent&) {}
    PropertyChangedEvent& operator=(const PropertyChangedEvent&) { return *this; }

    // Returns the token that removes the handler again.
    quint64 Add(Handler handler);
    void Remove(quint64 token);
    // Calls every handler, in the order they were added; does nothing without handlers.
    void Raise(const StreamNode& sender, const QString& propertyName) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<quint64, Handler>> handlers_;
    quint64 nextToken_ = 1;
};

// A live stream; Id is the stream id. Bound views watch the viewer count: ViewersCount is what
// the reader fills and notifies nobody, Viewers(value) stores into the same member and tells
// every observer "ViewersCount", also when the value is unchanged.
struct StreamNode : RootNode {
    std::shared_ptr<Models::Broadcaster> Broadcaster;
    std::shared_ptr<GameNode> Game;
    QList<Tag> Tags;
    qint32 ViewersCount = 0;
    QString PreviewImageUrl;
    std::optional<QDateTime> CreatedAt;
    QString Title;
    QString Type; // "rerun" for a rerun
    bool IsStreamDropsEnabled = false;

    PropertyChangedEvent PropertyChanged;

    qint32 Viewers() const { return ViewersCount; }
    void Viewers(qint32 value);
    void OnPropertyChanged(const QString& propertyName) const;
};
// Viewers has no key of its own: it is the same value as "viewersCount".
CV_JSON_TABLE_DERIVED(StreamNode, RootNode, CV_FIELD(Broadcaster, "broadcaster"), CV_FIELD(Game, "game"),
                      CV_FIELD(Tags, "tags"), CV_FIELD(ViewersCount, "viewersCount"),
                      CV_FIELD(PreviewImageUrl, "previewImageURL"), CV_FIELD(CreatedAt, "createdAt"),
                      CV_FIELD(Title, "title"), CV_FIELD(Type, "type"),
                      CV_FIELD(IsStreamDropsEnabled, "isStreamDropsEnabled"))

} // namespace CorvaneApi::GplData::Models

// Reading or writing a stream node instantiates the readers and writers of every record
// below it; that is done once, in StreamNode.cpp, rather than in every file that reads one.
namespace CorvaneApi::Json {
extern template void Read(const Value&, GplData::Models::StreamNode&);
extern template void Write(Value&, const GplData::Models::StreamNode&);
} // namespace CorvaneApi::Json
