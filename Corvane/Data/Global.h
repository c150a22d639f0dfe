#pragma once

#include "GplData/Models/CheerConfig.h"
#include "GplData/Models/GqlBadge.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace Corvane {

// Application-wide state shared by the shell, the player and the chat, and the events that
// tell them about whispers and the desktop theater mode. The events live on one QObject
// (Events()); Qt's connection list is safe to change from any thread.
class Global : public QObject {
    Q_OBJECT
public:
    static Global& Events();

    // Loaded once by the leaderboards and kept for the process.
    static inline std::shared_ptr<CorvaneApi::GplData::Models::CheerConfig> GlobalCheerConfig;
    // The badges of the channel whose leaderboard was shown last.
    static inline std::optional<QList<std::shared_ptr<CorvaneApi::GplData::Models::GqlBadge>>> ChannelBadges;
    static inline bool TheaterMode = false;
    // Open whisper conversation windows: thread id to window id.
    static inline QHash<QString, int> Views;

    // Made afresh on every call: a sign-in or sign-out is seen at once.
    static bool IsAuthed();

    // Without a value toggles TheaterMode; with one sets it. Raises PCTheaterModeChanged either way.
    static void UpdatePCTheaterMode(std::optional<bool> isTheater = std::nullopt);
    static void NoticeWhisper(const nlohmann::ordered_json& data);
    static void MarkAsRead(const QString& thread);

signals:
    void PCTheaterModeChanged(bool theater);
    void WhisperReceived(const nlohmann::ordered_json& data);
    void ThreadMarkedAsRead(const QString& thread);
    // The viewer followed or unfollowed a channel.
    void FollowsChanged();

private:
    Global() = default;
};

} // namespace Corvane
