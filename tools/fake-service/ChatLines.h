#pragma once

#include "SampleData.h"

#include <QList>
#include <QString>

namespace CorvaneFakeService {

// The sample chat of chat.json, line after line: who says what, with the places of the
// service's emotes in the text. The live chat and the comments of the recorded videos draw
// from it.
class ChatLines {
public:
    struct Emote {
        QString id;
        qsizetype first; // character positions, both inclusive
        qsizetype last;
    };
    struct Line {
        Json chatter;
        QString text;
        QList<Emote> emotes;
    };

    explicit ChatLines(const SampleData& data);

    // The n-th line; the lines and the people repeat.
    Line At(qint64 n) const;

    // The line as the chat service sends it to a channel's chat (`channel` is its sample data).
    QString Privmsg(qint64 n, const Json& channel) const;

    // The line as a comment `offsetSeconds` into the recorded video `video` of `channel`.
    Json Comment(qint64 n, const Json& video, const Json& channel, double offsetSeconds) const;

private:
    QList<Line> lines_;
    QList<Json> chatters_;
};

} // namespace CorvaneFakeService
