#pragma once

#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

class QListView;
class QPoint;
class QProgressBar;
class QPushButton;

namespace Corvane {

class MyCollection;

// The signed-in viewer's whisper threads, in the order the service gives them, paged by the
// list as it scrolls. It keeps the rows current as whispers arrive (Global::WhisperReceived)
// and threads are read (Global::ThreadMarkedAsRead), and reports the total of unread messages
// over the loaded threads.
class WhisperUC : public QWidget {
    Q_OBJECT
public:
    explicit WhisperUC(QWidget* parent = nullptr);
    ~WhisperUC() override;

    // The signed-in viewer's login, set by the owner before LoadData: each row names the
    // thread's other participant.
    QString ViewerLogin;

    // Loads the first page of threads. On a failure or a reply without threads the list keeps
    // the rows it had. A first page with unread messages reports their total.
    QCoro::Task<> LoadData();

    // The loaded threads; null until the first page has been loaded.
    MyCollection* Items() const { return _items; }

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
    void ShowRowMenu(const QPoint& position);
    qint64 UnreadTotal() const;

    MyCollection* _items = nullptr;
    // Counts loads, so only the newest one fills the list.
    quint64 _generation = 0;
};

} // namespace Corvane
