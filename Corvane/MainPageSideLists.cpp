// The main page's side pane: followed live channels, recommended channels and online friends.

#include "MainPage.h"

#include "App.h"
#include "Data/Global.h"
#include "Frame.h"
#include "Gql.h"
#include "Helpers/Converters/NumberConverter.h"
#include "ApiHelpers.h"
#include "ViewModels/SideFriendVM.h"
#include "ViewModels/SideLiveStreamVM.h"
#include "ViewModels/SideRecmdChannelVM.h"
#include "Views/PlayerView.h"

#include <QListWidget>
#include <QPainter>
#include <QPointer>

namespace Corvane {

namespace {

using CorvaneApi::GplData::CurrentUser;
using CorvaneApi::GplData::GplResponse;
using Reply = CorvaneApi::GplData::Data;

constexpr int VmRole = Qt::UserRole;

// One row of a side list: the name, a line of detail under it, and the presence dot of a friend.
struct SideRow {
    QString name;
    QString detail;
    std::optional<QColor> dot;
};

// The round picture of a row: the name's first letter, and the presence dot when there is one.
QIcon Avatar(const SideRow& row)
{
    constexpr int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x77, 0x2c, 0xe8));
    painter.drawEllipse(0, 0, size, size);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, row.name.left(1).toUpper());
    if (row.dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*row.dot);
        painter.drawEllipse(size - 11, size - 11, 10, 10);
    }
    return QIcon(pixmap);
}

// A tool tip that shows its text as written, whatever characters the text holds.
QString PlainToolTip(const QString& text)
{
    return QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped());
}

void ShowRows(QListWidget* list, const QList<SideRow>& rows, bool full)
{
    list->clear();
    for (int index = 0; index < rows.size(); ++index) {
        const SideRow& row = rows.at(index);
        auto* item =
            new QListWidgetItem(Avatar(row), full ? row.name + QLatin1Char('\n') + row.detail : QString(), list);
        item->setToolTip(PlainToolTip(row.name));
        item->setData(VmRole, index);
    }
}

QString ClientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

} // namespace

int MainPage::LiveCap() const
{
    return App::Device() == DeviceFamily::Xbox ? 3 : 6;
}

int MainPage::RecommendedCap() const
{
    return App::Device() == DeviceFamily::Xbox ? 2 : 4;
}

void MainPage::FillLiveChannels(const QList<GplResponse>& replies)
{
    _liveItems.clear();
    for (const GplResponse& reply : replies) {
        if (!CorvaneApi::Gql::Has(reply, &Reply::CurrentUser, &CurrentUser::FollowedLiveUsers))
            continue;
        for (const auto& node : reply.Data->CurrentUser->FollowedLiveUsers->Nodes) {
            if (_liveItems.size() >= LiveCap())
                break;
            if (auto user = CorvaneApi::Gql::ParseAs<CorvaneApi::GplData::Models::UserNode>(node))
                _liveItems << std::make_shared<SideLiveStreamVM>(SideLiveStreamVM { std::move(user) });
        }
        break;
    }
}

void MainPage::FillRecommended(const QList<GplResponse>& replies)
{
    _recmdItems.clear();
    for (const GplResponse& reply : replies) {
        if (!CorvaneApi::Gql::Has(reply, &Reply::RecommendedStreams))
            continue;
        for (const auto& edge : reply.Data->RecommendedStreams->Edges) {
            if (_recmdItems.size() >= RecommendedCap())
                break;
            if (edge.Node && edge.Node->Broadcaster)
                _recmdItems << std::make_shared<SideRecmdChannelVM>(SideRecmdChannelVM { edge.Node });
        }
        break;
    }
}

void MainPage::FillFriends(const QList<GplResponse>& replies)
{
    _friends.clear();
    for (const GplResponse& reply : replies) {
        if (!CorvaneApi::Gql::Has(reply, &Reply::CurrentUser, &CurrentUser::Friends))
            continue;
        for (const auto& edge : reply.Data->CurrentUser->Friends->Edges) {
            if (edge.Node)
                _friends << edge.Node;
        }
        break;
    }
    FillOnlineFriends();
}

void MainPage::FillOnlineFriends()
{
    _friendItems.clear();
    for (const auto& node : _friends) {
        if (node->Availability.toUpper() != QLatin1String("ONLINE"))
            continue;
        auto item = std::make_shared<SideFriendVM>(node);
        connect(item.get(), &SideFriendVM::PropertyChanged, this, [this] { ShowSideItems(); });
        _friendItems << item;
    }
    _friendsPanel->setVisible(!_friendItems.isEmpty());
}

void MainPage::ShowSideItems()
{
    const bool full = IsPaneOpen();
    QList<SideRow> rows;
    for (const auto& item : _liveItems) {
        const auto& user = *item->Data;
        const auto& stream = user.Stream;
        const QString game = stream && stream->Game ? stream->Game->DisplayName : QString();
        rows << SideRow { user.DisplayName,
            stream ? game + QStringLiteral(" · ") + NumberConverter().Convert(QVariant::fromValue(stream->ViewersCount)) : game };
    }
    ShowRows(_liveChannelLV, rows, full);

    rows.clear();
    for (const auto& item : _recmdItems) {
        const auto& channel = *item->Data;
        const QString game = channel.Game ? channel.Game->DisplayName : QString();
        rows << SideRow { channel.Broadcaster->DisplayName,
            game + QStringLiteral(" · ") + NumberConverter().Convert(QVariant::fromValue(channel.ViewersCount)) };
    }
    ShowRows(_recmdChannelLV, rows, full);

    rows.clear();
    for (const auto& item : _friendItems)
        rows << SideRow { item->Data->DisplayName, item->Availability(), item->StatusColor() };
    ShowRows(_onlineFriendsLV, rows, full);
}

QCoro::Task<> MainPage::UpdatePanelTimer_Tick()
{
    QPointer<MainPage> self(this);
    try {
        const auto replies = co_await CorvaneApi::Gql::GetFollowedAndRecommendStream(ClientId());
        if (!self)
            co_return;
        if (Global::IsAuthed())
            FillLiveChannels(replies);
        FillRecommended(replies);
        ShowSideItems();
    } catch (...) {
        // The lists stay as they were until the next refresh.
    }
}

void MainPage::LiveChannelLV_ItemClick(QListWidgetItem* item)
{
    try {
        const int index = item->data(VmRole).toInt();
        QString login;
        if (item->listWidget() == _liveChannelLV && index < _liveItems.size())
            login = _liveItems.at(index)->Data->Login;
        else if (item->listWidget() == _recmdChannelLV && index < _recmdItems.size())
            login = _recmdItems.at(index)->Data->Broadcaster->Login;
        else
            return;
        _mainFrame->Navigate<PlayerView>(QVariant::fromValue(PlayerViewParameter { login, true, std::nullopt }));
    } catch (...) {
    }
}

} // namespace Corvane
