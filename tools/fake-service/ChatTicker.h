#pragma once

#include "ChatLines.h"
#include "SampleData.h"

#include <FakeChatServer.h>

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

namespace CorvaneFakeService {

// Keeps the chat of the sample channels going: a connection that joins a channel gets a few
// lines at once and then one line every few seconds, until it parts or goes.
class ChatTicker : public QObject {
    Q_OBJECT
public:
    ChatTicker(CorvaneFakes::FakeChatServer& chat, const SampleData& data, const ChatLines& lines,
               int intervalMs = 3000, QObject* parent = nullptr);

private:
    void OnFrame(int connection, const QString& frame);
    void Say(int connection, const QString& channel);
    void Tick();

    CorvaneFakes::FakeChatServer& chat_;
    const SampleData& data_;
    const ChatLines& lines_;
    QMap<int, QSet<QString>> joined_; // connection -> channel logins
    QTimer timer_;
    qint64 next_ = 0;
};

} // namespace CorvaneFakeService
