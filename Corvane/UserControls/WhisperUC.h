#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <memory>

class QListView;
class QModelIndex;
class QPoint;
class QProgressBar;
class QPushButton;

namespace Corvane {

class MyCollection;
class RemoteImages;
class WhisperDialog;
class WhisperRowDelegate;
class WhisperThreadVM;

// The signed-in viewer's whisper threads, in the order the service gives them, paged by the
// list as it scrolls. It keeps the rows current as whispers arrive (Global::WhisperReceived)
// and threads are read (Global::ThreadMarkedAsRead), and reports the total of unread messages
// over the loaded threads. A click opens the thread's conversation in a window of its own (one
// per thread; a second click brings it forward), or in a dialog on the console layout.
//
// A whisper on a thread that is not listed brings that thread in at the top. The viewer's own
// whispers, which the service also sends back, move their thread up but are not unread.
// Signing out, or loading for another account, empties the list, closes every conversation
// and reports 0 unread.
class WhisperUC : public QWidget {
    Q_OBJECT
public:
    explicit WhisperUC(QWidget* parent = nullptr);
    ~WhisperUC() override;

    // The signed-in viewer's login, set by the owner before LoadData: each row names the
    // thread's other participant.
    QString ViewerLogin;

    // Loads the first page of threads and reports their unread total, also 0. On a failure or
    // a reply without threads the list keeps the rows it had.
    QCoro::Task<> LoadData();

    // Empties the list, closes every open conversation and reports 0 unread.
    void Clear();

    // The loaded threads; null until the first page has been loaded.
    MyCollection* Items() const { return _items; }

    // Opens the conversation of the thread on `row` (as a click on it does).
    void LV_ItemClick(const QModelIndex& index);

    QListView* LV;
    QProgressBar* PR;
    QPushButton* MarkReadBtn;

signals:
    // The total of unread messages over the loaded threads.
    void UnreadCountChanged(qint64 total);

private:
    void Global_WhisperReceived(const nlohmann::ordered_json& notification);
    void Global_ThreadMarkedAsRead(const QString& threadId);
    QCoro::Task<> MarkReadBtn_Click();
    QCoro::Task<> BringIn(QString threadId, nlohmann::ordered_json notification);
    // Adds the whisper to the thread's row and moves the row to the top; false when the message
    // is already there.
    bool Receive(const std::shared_ptr<WhisperThreadVM>& thread, const nlohmann::ordered_json& notification);
    bool IsOwn(const WhisperThreadVM& thread, const QString& senderId) const;
    void OpenWindow(const std::shared_ptr<WhisperThreadVM>& thread);
    QCoro::Task<> OpenDialog(QString threadId);
    void CloseConversations();
    void ShowRowMenu(const QPoint& position);
    void SetItems(MyCollection* items);
    void AddRowWidgets(const QModelIndex& parent, int first, int last);
    int RowOf(const QString& threadId) const;
    qint64 UnreadTotal() const;

    MyCollection* _items = nullptr;
    RemoteImages* _images;
    WhisperRowDelegate* _delegate;
    QPointer<WhisperDialog> _dialog;
    // The account the list was loaded for.
    QString _loadedLogin;
    // Threads being fetched because a whisper came for them, with the whispers that came
    // meanwhile.
    QHash<QString, QList<nlohmann::ordered_json>> _arriving;
    // Counts loads and clears, so only the newest one fills the list.
    quint64 _generation = 0;
};

} // namespace Corvane
