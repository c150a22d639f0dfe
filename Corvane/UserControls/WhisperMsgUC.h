#pragma once

#include "GplData/Models/WhisperThread.h"
#include "ViewModels/MsgGroup.h"

#include <QList>
#include <QString>
#include <QPointer>
#include <QWidget>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace Corvane {

class EmotesUC;

class WhisperMsgList;

// One whisper conversation: its history, loaded a page at a time backwards while the viewer
// scrolls up, grouped under time headers; messages sent here or arriving over the
// publish-subscribe connection appended below; and the thread's read mark, kept in step with
// the service and the thread list. A message that arrives while the conversation does not have
// the focus shows the "NewMsg" state until the focus comes back, and is marked read then.
//
// Every message is shown once, however often it comes (the service sends the viewer's own
// whispers back). A whisper that cannot be sent goes back into the send box with a message.
// A page that fails to load is asked again when the viewer scrolls again.
class WhisperMsgUC : public QWidget {
    Q_OBJECT
public:
    // How close to the top of the history the view must come to load the next older page.
    static constexpr int LoadMoreDistance = 300;

    explicit WhisperMsgUC(QWidget* parent = nullptr);
    ~WhisperMsgUC() override;

    // Shows the thread: its newest page, the other participant's name, and marks it read.
    QCoro::Task<> LoadData(QString threadId);
    // Adds the next older page above the groups shown.
    QCoro::Task<> LoadMore();
    // Marks the newest message shown read, at the service and then in the thread list; false
    // when the service refused.
    QCoro::Task<bool> MarkAsRead();
    // "NewMsg" while an unread message waits, else "Normal".
    void UpdateNewMsgState(bool newMsg);
    const QString& NewMsgState() const { return _state; }

    // Sends the send box's text.
    QCoro::Task<> SendTB_QuerySubmitted();
    // Puts a chosen emote's text into the send box after what is typed there.
    void EmoUC_EmoteChosen(const QString& text);

    const QString& ThreadId() const { return _threadId; }
    const QList<MsgGroup>& Groups() const { return _g; }
    const std::optional<QString>& Cursor() const { return _cursor; }
    bool IsBusy() const { return _busy; }
    bool IsFocused() const { return _focused; }

    QWidget* TopHeader;
    QLabel* ThreadNameTB;
    QLabel* NewMsgTB;
    WhisperMsgList* LV;
    QProgressBar* PR;
    QLabel* StatusTB;
    QLineEdit* SendTB;
    // The emote picker's button, and the picker in its pop-up.
    QToolButton* EmoteBtn;
    EmotesUC* EmoUC;
    QToolButton* SendBtn;

private:
    void Global_WhisperReceived(const nlohmann::ordered_json& notification);
    void OnFocusChanged(QWidget* old, QWidget* now);
    QCoro::Task<> WhisperMsgUC_GotFocus();
    QCoro::Task<> MarkArrivalRead();
    void OnViewChanged(bool byViewer);
    QList<MsgGroup> GroupsOf(const CorvaneApi::GplData::Models::WhisperThread& page) const;
    std::optional<CorvaneApi::GplData::Models::Participant> SenderOf(
        const QList<CorvaneApi::GplData::Models::Participant>& participants, const QString& id) const;
    void Place(const std::shared_ptr<WhisperMsgVM>& item);
    void Merge(MsgGroup group);
    bool Shows(const QString& messageId) const;
    void ShowStatus(const QString& text);
    void ShowEmotes();
    static QCoro::Task<> LoadEmotes(QPointer<EmotesUC> picker);

    QList<MsgGroup> _g;
    QString _reciper;
    std::optional<QString> _cursor;
    QString _threadId;
    std::shared_ptr<CorvaneApi::GplData::Models::WhisperThread> _threadData;
    QFrame* _emotesFlyout;
    bool _focused = false;
    bool _newMsg = false;
    bool _busy = false;
    // The last older page failed: only the viewer's own scrolling asks for it again.
    bool _pageFailed = false;
    QString _state;
};

} // namespace Corvane
