// The main page's side pane: followed live channels, recommended channels and online friends.

#include "MainPage.h"

#include "App.h"
#include "Data/Global.h"
#include "Frame.h"
#include "Gql.h"
#include "Helpers/Converters/NumberConverter.h"
#include "ApiHelpers.h"
#include "Helpers/ProfilePictures.h"
#include "ViewModels/SideFriendVM.h"
#include "ViewModels/SideLiveStreamVM.h"
#include "ViewModels/SideRecmdChannelVM.h"
#include "Views/PlayerView.h"

#include <QListWidget>
#include <QPointer>

namespace Corvane {

namespace {

using CorvaneApi::GplData::CurrentUser;
using CorvaneApi::GplData::GplResponse;
using Reply = CorvaneApi::GplData::Data;

// VmRole holds a row's index into the matching item list, which the click handler uses. The other
// roles keep what ShowPicture needs to draw the avatar again without the SideRow.
constexpr int VmRole = Qt::UserRole;
constexpr int PictureRole = Qt::UserRole + 1;
constexpr int NameRole = Qt::UserRole + 2;
constexpr int DotRole = Qt::UserRole + 3;
constexpr int PictureSize = 32;

// One row of a side list: the name, a line of detail under it, the profile picture and the
// presence dot of a friend.
struct SideRow {
    QString name;
    QString detail;
    QUrl picture;
    std::optional<QColor> dot;
};

QIcon Avatar(const SideRow& row)
{
    return QIcon(ProfilePictures::Round(row.picture, row.name, PictureSize, row.dot));
}

// A tool tip that shows its text as written, whatever characters the text holds.
QString PlainToolTip(const QString& text)
{
    // The qt element makes Qt read the tip as rich text in every case, so the escaped characters
    // are turned back into the originals on display.
    return QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped());
}

// Replaces all rows of a list, so pointers to its former items are invalid afterwards. With full
// unset a row has only its picture, and the name is left to the tool tip.
void ShowRows(QListWidget* list, const QList<SideRow>& rows, bool full)
{
    list->clear();
    for (int index = 0; index < rows.size(); ++index) {
        const SideRow& row = rows.at(index);
        auto* item =
            new QListWidgetItem(Avatar(row), full ? row.name + QLatin1Char('\n') + row.detail : QString(), list);
        item->setToolTip(PlainToolTip(row.name));
        item->setData(VmRole, index);
        item->setData(PictureRole, row.picture);
        item->setData(NameRole, row.name);
        // A row without a dot leaves this role unset, and ShowPicture tells the two cases apart by
        // the validity of the stored value.
        if (row.dot)
            item->setData(DotRole, *row.dot);
    }
}

// The rows showing `picture` take it now that the loader has it.
void ShowPicture(QListWidget* list, const QUrl& picture)
{
    // The loop goes on after a match because several rows may use the same picture.
    for (int index = 0; index < list->count(); ++index) {
        QListWidgetItem* item = list->item(index);
        if (item->data(PictureRole).toUrl() != picture)
            continue;
        const QVariant dot = item->data(DotRole);
        // The detail can stay empty here, since Avatar reads only the name, the picture and the
        // dot.
        item->setIcon(Avatar(SideRow { item->data(NameRole).toString(), QString(), picture,
            dot.isValid() ? std::optional<QColor>(dot.value<QColor>()) : std::nullopt }));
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

// Takes the channels from the first reply that has the followed users and ignores later ones; if
// none has them, the list ends up empty. It doesn't draw, so ShowSideItems has to follow.
void MainPage::FillLiveChannels(const QList<GplResponse>& replies)
{
    _liveItems.clear();
    for (const GplResponse& reply : replies) {
        if (!CorvaneApi::Gql::Has(reply, &Reply::CurrentUser, &CurrentUser::FollowedLiveUsers))
            continue;
        for (const auto& node : reply.Data->CurrentUser->FollowedLiveUsers->Nodes) {
            // The limit counts accepted channels, not nodes seen: with a cap of 6, eight nodes of
            // which two don't parse still give six rows.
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
            // Edges without a node or a broadcaster are left out here, which lets ShowSideItems
            // and the click handler use Broadcaster without testing it.
            if (edge.Node && edge.Node->Broadcaster)
                _recmdItems << std::make_shared<SideRecmdChannelVM>(SideRecmdChannelVM { edge.Node });
        }
        break;
    }
}

// Keeps friends of every availability in _friends. HandlePresence needs the offline ones too, to
// give them a row when they come online.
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

// Rebuilds the rows from _friends, hiding the panel when nobody is online. The caller draws them
// afterwards with ShowSideItems.
void MainPage::FillOnlineFriends()
{
    _friendItems.clear();
    for (const auto& node : _friends) {
        // Letter case doesn't matter, so "Online" from ApplyPresence and "ONLINE" both pass.
        // "Away" does not: such a friend keeps an existing row until the next rebuild but gets no
        // new one.
        if (node->Availability.toUpper() != QLatin1String("ONLINE"))
            continue;
        auto item = std::make_shared<SideFriendVM>(node);
        // A change in one friend redraws all three lists. The connection ends with the item or the
        // page, whichever goes first, so clearing _friendItems needs no disconnect.
        connect(item.get(), &SideFriendVM::PropertyChanged, this, [this] { ShowSideItems(); });
        _friendItems << item;
    }
    _friendsPanel->setVisible(!_friendItems.isEmpty());
}

// Redraws the three lists from the item lists. Rows are added in the order of the items and none
// is skipped, because ShowRows stores the row number as the index into those items.
void MainPage::ShowSideItems()
{
    const bool full = IsPaneOpen();
    QList<SideRow> rows;
    for (const auto& item : _liveItems) {
        const auto& user = *item->Data;
        const auto& stream = user.Stream;
        const QString game = stream && stream->Game ? stream->Game->DisplayName : QString();
        // With a stream the detail is game, separator and viewer count, starting with the
        // separator if the game is unknown. Without a stream, game is empty as well, and so is the
        // detail.
        rows << SideRow { user.DisplayName,
            stream ? game + QStringLiteral(" · ") + NumberConverter().Convert(QVariant::fromValue(stream->ViewersCount)) : game,
            QUrl(user.ProfileImageURL), std::nullopt };
    }
    ShowRows(_liveChannelLV, rows, full);

    rows.clear();
    for (const auto& item : _recmdItems) {
        const auto& channel = *item->Data;
        const QString game = channel.Game ? channel.Game->DisplayName : QString();
        rows << SideRow { channel.Broadcaster->DisplayName,
            game + QStringLiteral(" · ") + NumberConverter().Convert(QVariant::fromValue(channel.ViewersCount)),
            QUrl(channel.Broadcaster->ProfileImageURL), std::nullopt };
    }
    ShowRows(_recmdChannelLV, rows, full);

    rows.clear();
    for (const auto& item : _friendItems)
        rows << SideRow { item->Data->DisplayName, item->Availability(), QUrl(item->Data->ProfileImageUrl),
            item->StatusColor() };
    ShowRows(_onlineFriendsLV, rows, full);
}

void MainPage::ShowPictures(const QUrl& picture)
{
    for (QListWidget* list : { _liveChannelLV, _recmdChannelLV, _onlineFriendsLV })
        ShowPicture(list, picture);
    // The signed-in user's own picture is drawn outside the three lists and is refreshed
    // separately.
    if (_user && QUrl(_user->ProfileImageUrl) == picture)
        UpdateUserBindings();
}

QCoro::Task<> MainPage::UpdatePanelTimer_Tick()
{
    QPointer<MainPage> self(this);
    try {
        const auto replies = co_await CorvaneApi::Gql::GetFollowedAndRecommendStream(ClientId());
        if (!self)
            co_return;
        // The sign-in state is read after the wait, so it is the one in force when the reply
        // arrives. Recommendations are filled either way.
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
        // The list widget tells which item list the index belongs to, and the index is checked
        // against that list's present size. An item of any other list, such as a friend, ends the
        // method without navigating.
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
