#pragma once

#include "GplData/Models/Notifications.h"

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QListView;
class QModelIndex;
class QProgressBar;
class QPushButton;

namespace Corvane {

class MyCollection;
class NotificationVM;
class RemoteImages;

// The viewer's on-site notifications, newest first, paged by the list as it scrolls. The first
// showing after a sign-in change loads the first page; every showing reports the list as seen.
// The main page keeps the rows current with MarkAsRead, DeleteNotification and
// UpdateNotification as the service reports changes.
class NotificationUC : public QWidget {
    Q_OBJECT
public:
    explicit NotificationUC(QWidget* parent = nullptr);
    ~NotificationUC() override;

    // The first page has been loaded since the last sign-in change.
    bool Inited() const { return _inited; }

    // Set by the main page when unseen notifications arrive; cleared once the panel was shown.
    bool HasNewNotis = false;

    // Loads the first page afresh.
    QCoro::Task<> LoadData();

    // Shows the mark-all button exactly while a loaded row is unread.
    void UpdateMarkBtnStatus();

    // Marks the rows of these ids read; ids not in the list are ignored.
    void MarkAsRead(QStringList ids);
    // Removes the row of this id, if there is one.
    void DeleteNotification(QString id);
    // Refreshes the row of the node's id with its markdown body, actions and thumbnail, or puts
    // the node on top as a new row.
    void UpdateNotification(std::shared_ptr<CorvaneApi::GplData::Models::NotiNode> noti);

    // The loaded rows; null until the first page has been loaded.
    MyCollection* Items() const { return _items; }

    QListView* LV;
    QProgressBar* PR;
    QPushButton* MarkReadBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildContent();
    void SetItems(MyCollection* items);
    QCoro::Task<> Loaded();
    QCoro::Task<> LV_ItemClick(QModelIndex index);
    QCoro::Task<> MarkReadBtn_Click();
    void ShowRowMenu(const QPoint& position);
    std::shared_ptr<NotificationVM> RowOf(const QString& id) const;

    MyCollection* _items = nullptr;
    RemoteImages* _images;
    bool _inited = false;
    bool _loading = false;
    // Counts sign-in changes, so a load that one overtook drops its reply.
    quint64 _generation = 0;
};

} // namespace Corvane
