/*
 * Loads the people in a channel's chat when the widget is shown, groups them by role and lists
 * them under headings. The full result stays in _chatters, and what is displayed is always derived
 * from it or empty, so filtering needs no request. A load suspends while it waits for the reply,
 * so a generation number decides whether its result still counts.
 */
#include "UserControls/Chat/ChattersUC.h"

#include "ApiHelpers.h"
#include "GqlChats.h"
#include "Helpers/TaskClock.h"
#include "UserControls/SearchBox.h"
#include "UserControls/StatusWidgets.h"
#include "ViewModels/ChatterVM.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace Corvane {

namespace {

using CorvaneApi::GplData::Chatters;

// Pairs a member pointer into the reply with a heading, so one loop can handle every role.
struct Role {
    QList<QString> Chatters::*List;
    const char* Title;
};

// The roles in the order the list shows them.
const Role Roles[] = {
    { &Chatters::Broadcaster, "Broadcaster" }, { &Chatters::Admins, "Admins" },
    { &Chatters::Staff, "Staffs" },            { &Chatters::Moderators, "Moderators" },
    { &Chatters::GlobalMods, "Global Moderators" }, { &Chatters::Vips, "VIPs" },
    { &Chatters::Viewers, "Users" },
};

} // namespace

ChattersUC::ChattersUC(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChattersUC"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    _searchTB = new SearchBox(this);
    _searchTB->setObjectName(QStringLiteral("SearchTB"));
    _searchTB->SetPlackeholderText(tr("Filter"));
    connect(_searchTB, &SearchBox::TextChanged, this, &ChattersUC::SearchTB_TextChanged_1);
    column->addWidget(_searchTB);
    _pr = StatusWidgets::NewBusyBar(this, QStringLiteral("PR"));
    column->addWidget(_pr);
    _lv = new QListWidget(this);
    _lv->setObjectName(QStringLiteral("LV"));
    column->addWidget(_lv, 1);
    _statusTB = StatusWidgets::NewStatusLine(this);
    column->addWidget(_statusTB);
    setMinimumSize(260, 320);
}

QList<GroupList> ChattersUC::RoleGroups(const CorvaneApi::GplData::ChattersResponse& reply)
{
    QList<GroupList> groups;
    if (!reply.Chatters)
        return groups;
    for (const Role& role : Roles) {
        const QList<QString>& logins = (*reply.Chatters).*role.List;
        // A role without people gets no heading.
        if (logins.isEmpty())
            continue;
        QList<ItemPtr> items;
        for (const QString& login : logins)
            items << std::make_shared<ChatterVM>(login);
        GroupList group(std::move(items));
        group.Title = QString::fromLatin1(role.Title);
        groups << group;
    }
    return groups;
}

QList<GroupList> ChattersUC::Filter(const QList<GroupList>& groups, const QString& query)
{
    // Ignores case and matches anywhere in the login: "AN" keeps both "ann" and "dana". Titles are
    // not searched, and a group without a match is dropped with its heading.
    const QString q = query.toLower();
    if (q.isEmpty())
        return groups;
    QList<GroupList> filtered;
    for (const GroupList& group : groups) {
        QList<ItemPtr> matches;
        for (const ItemPtr& item : group.Items) {
            const auto chatter = std::dynamic_pointer_cast<ChatterVM>(item);
            if (chatter && chatter->Data.toLower().contains(q))
                matches << item;
        }
        if (matches.isEmpty())
            continue;
        GroupList kept(std::move(matches));
        kept.Title = group.Title;
        filtered << kept;
    }
    return filtered;
}

void ChattersUC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The coroutine is not awaited; it runs up to its first suspension here and finishes later
    // from the event loop.
    ChattersUC_Loaded();
}

QCoro::Task<> ChattersUC::ChattersUC_Loaded()
{
    QPointer<ChattersUC> self(this);
    const qint64 now = TaskClock::Now();
    const bool sameChannel = _loadedTime && _loadedChannel == _channelLogin;
    // A gap of exactly ReloadAfterMs still counts as recent. As every showing moves the time
    // forward, showings that follow each other closely never reload, while a changed channel does
    // so at once.
    const bool recent = sameChannel && now - *_loadedTime <= ReloadAfterMs;
    // The window counts from the previous showing, whether or not it loaded.
    _loadedTime = now;
    _loadedChannel = _channelLogin;
    if (recent)
        co_return;
    co_await LoadData();
}

QCoro::Task<> ChattersUC::LoadData()
{
    QPointer<ChattersUC> self(this);
    // Taken before the empty-login exit, so clearing the channel also voids a request that is
    // still under way.
    const quint64 generation = ++_generation;
    if (_channelLogin.isEmpty()) {
        _chatters.clear();
        SetStatus(QString());
        Show({});
        _pr->hide();
        co_return;
    }
    _pr->show();
    SetStatus(QString());
    bool failed = false;
    QList<GroupList> groups;
    try {
        const auto reply = co_await CorvaneApi::Gql::Chats::GetUsersInChat(
            _channelLogin, Shared::ApiHelpers::ClientID().value_or(QString()));
        groups = RoleGroups(reply);
    } catch (...) {
        failed = true;
    }
    // The widget may be gone after the wait, so self is tested before any member is read. An
    // outdated load leaves the busy bar alone, because it belongs to the newer one.
    if (!self || generation != _generation)
        co_return;
    _pr->hide();
    // On failure _chatters and the displayed rows stay as they were; only the status line changes.
    if (failed) {
        // Another showing tries again.
        _loadedTime.reset();
        SetStatus(tr("The chatters could not be loaded."));
        co_return;
    }
    _chatters = std::move(groups);
    // Uses the filter text of this moment, which may have been typed during the wait.
    Show(Filter(_chatters, _searchTB->Text()));
}

void ChattersUC::SearchTB_TextChanged_1(const QString& text)
{
    Show(Filter(_chatters, text));
}

void ChattersUC::Show(QList<GroupList> groups)
{
    _shown = std::move(groups);
    _lv->clear();
    for (const GroupList& group : _shown) {
        auto* header = new QListWidgetItem(group.Title, _lv);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        // Without flags a heading can be neither selected nor clicked like a chatter.
        header->setFlags(Qt::NoItemFlags);
        for (const ItemPtr& item : group.Items) {
            if (const auto chatter = std::dynamic_pointer_cast<ChatterVM>(item))
                new QListWidgetItem(chatter->Data, _lv);
        }
    }
}

bool ChattersUC::IsLoading() const
{
    // isHidden reports the bar's own state, so the answer also holds while the whole widget is off
    // screen, where isVisible would be false.
    return !_pr->isHidden();
}

QString ChattersUC::StatusText() const
{
    return _statusTB->isHidden() ? QString() : _statusTB->text();
}

void ChattersUC::SetStatus(const QString& text)
{
    _statusTB->setText(text);
    _statusTB->setVisible(!text.isEmpty());
}

} // namespace Corvane
