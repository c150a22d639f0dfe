#include "NotificationUC.h"

#include "ApiHelpers.h"
#include "GqlNotifications.h"
#include "napis/Authentications.h"

#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace Corvane {

using CorvaneApi::napis::Authentications;
using CorvaneApi::napis::AuthenticationsEvents;

namespace {

QString clientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

} // namespace

NotificationUC::NotificationUC(QWidget* parent)
    : QWidget(parent)
{
    BuildContent();
    connect(&Authentications::Events(), &AuthenticationsEvents::AuthChanged, this, [this](bool) {
        ++_generation;
        _inited = false;
        SetItems(nullptr);
    });
}

NotificationUC::~NotificationUC() = default;

void NotificationUC::BuildContent()
{
    auto* layout = new QVBoxLayout(this);
    MarkReadBtn = new QPushButton(tr("Mark all as read"), this);
    MarkReadBtn->hide();
    PR = new QProgressBar(this);
    PR->setRange(0, 0);
    PR->hide();
    LV = new QListView(this);
    layout->addWidget(MarkReadBtn);
    layout->addWidget(PR);
    layout->addWidget(LV, 1);
}

void NotificationUC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Loaded();
}

QCoro::Task<> NotificationUC::Loaded()
{
    QPointer<NotificationUC> self(this);
    try {
        if (!_inited) {
            PR->show();
            co_await LoadData();
            if (!self)
                co_return;
            _inited = true;
            PR->hide();
        }
        co_await CorvaneApi::Gql::Notifications::SetNotificationView(clientId());
        if (!self)
            co_return;
        HasNewNotis = false;
    } catch (const std::exception&) {
        if (self)
            PR->hide();
    }
}

QCoro::Task<> NotificationUC::LoadData()
{
    SetItems(nullptr);
    co_await CorvaneApi::Gql::Notifications::GetNotificationsList(clientId(), 10, QString(), QStringLiteral("en"));
    UpdateMarkBtnStatus();
}

void NotificationUC::SetItems(MyCollection* items)
{
    _items = items;
}

void NotificationUC::UpdateMarkBtnStatus()
{
    MarkReadBtn->setVisible(false);
}

void NotificationUC::MarkAsRead(QStringList ids)
{
    Q_UNUSED(ids);
    UpdateMarkBtnStatus();
}

void NotificationUC::DeleteNotification(QString id)
{
    Q_UNUSED(id);
}

void NotificationUC::UpdateNotification(std::shared_ptr<CorvaneApi::GplData::Models::NotiNode> noti)
{
    Q_UNUSED(noti);
}

QCoro::Task<> NotificationUC::LV_ItemClick(QModelIndex)
{
    co_return;
}

QCoro::Task<> NotificationUC::MarkReadBtn_Click()
{
    co_return;
}

} // namespace Corvane
