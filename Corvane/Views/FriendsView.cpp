/*
 * Shows friend requests and friends in two grids, with a friend search below them. Every arrival,
 * and a refresh or sign-in change while the page is shown, runs LoadData, which fetches the
 * friends first and the requests second and fills each grid as its reply comes. Each load advances
 * _generation, and the count is compared after every await, so an overtaken load changes nothing
 * more. Each new list is also wired to its "empty" label and to StatusTB, which shows both load
 * failures and refused actions.
 */
#include "Views/FriendsView.h"

#include "ApiHelpers.h"
#include "Data/Global.h"
#include "Data/ItemList.h"
#include "Data/MyCollection.h"
#include "GqlFriends.h"
#include "Helpers/RefreshHelper.h"
#include "Helpers/RefreshRun.h"
#include "UserControls/ListControls/ItemsGV.h"
#include "UserControls/SearchFriendsUC.h"
#include "ViewModels/FriendRequestVM.h"
#include "ViewModels/FriendVM.h"
#include "napis/Authentications.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace Corvane {

namespace Friends = CorvaneApi::Gql::Friends;

namespace {

// Labels start hidden; they appear once a load, an empty list or a refused action gives them
// something to say.
QLabel* Text(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->hide();
    return label;
}

ItemsGV* Grid(QWidget* parent, const char* name)
{
    auto* grid = new ItemsGV(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetDesiredWidth(180);
    return grid;
}

} // namespace

FriendsView::FriendsView()
{
    auto* layout = new QVBoxLayout(this);
    StatusTB = Text(this, "StatusTB", QString());
    layout->addWidget(StatusTB);
    layout->addWidget(new QLabel(tr("Friend requests"), this));
    NoFRTB = Text(this, "NoFRTB", tr("No friend requests."));
    layout->addWidget(NoFRTB);
    FriendRequestsGV = Grid(this, "FriendRequestsGV");
    layout->addWidget(FriendRequestsGV, 1);
    layout->addWidget(new QLabel(tr("Friends"), this));
    NoFTB = Text(this, "NoFTB", tr("No friends yet."));
    layout->addWidget(NoFTB);
    FriendsGV = Grid(this, "FriendsGV");
    // Friends get twice the share of spare height that requests get.
    layout->addWidget(FriendsGV, 2);
    SearchFriends = new SearchFriendsUC(this);
    SearchFriends->setObjectName(QStringLiteral("SearchFriendsUC"));
    layout->addWidget(SearchFriends);

    connect(&RefreshHelper::Events(), &RefreshHelper::RefreshRequested, this,
            [this](QObject* sender) { RefreshHelper_RefreshRequested(sender); });
    connect(&CorvaneApi::napis::Authentications::Events(), &CorvaneApi::napis::AuthenticationsEvents::AuthChanged,
            this, [this](bool signedIn) { Authentication_AuthChanged(signedIn); });
}

FriendsView::~FriendsView() = default;

void FriendsView::OnNavigatedTo(const Platform::NavigationEventArgs& e)
{
    Platform::Page::OnNavigatedTo(e);
    // There is no "loaded" flag here, so each arrival fetches both lists again.
    LoadData();
}

// Does not stop a running load; the callers advance _generation so that a late reply cannot fill
// the grids again.
void FriendsView::Clear()
{
    FriendsGV->SetItemsSource(nullptr);
    FriendRequestsGV->SetItemsSource(nullptr);
    NoFTB->hide();
    NoFRTB->hide();
    StatusTB->hide();
}

// Call it after SetItemsSource: it reads the list back from the grid and uses it without a null
// check. The label then follows rows being added or removed, for instance when the last request
// goes.
void FriendsView::WatchEmpty(ItemsGV* grid, QLabel* emptyText)
{
    QAbstractItemModel* list = grid->ItemsSource();
    const auto update = [list, emptyText] { emptyText->setVisible(list->rowCount() == 0); };
    connect(list, &QAbstractItemModel::rowsRemoved, emptyText, update);
    connect(list, &QAbstractItemModel::rowsInserted, emptyText, update);
    // The signals report only later changes, so the rows already present are counted once here.
    update();
}

QCoro::Task<> FriendsView::LoadData()
{
    QPointer<FriendsView> self(this);
    // Advanced before the sign-in check, so that a call while signed out also makes a running load
    // stale.
    const quint64 generation = ++_generation;
    if (!Global::IsAuthed()) {
        Clear();
        co_return;
    }
    const QString clientId = Shared::ApiHelpers::ClientID().value_or(QString());
    try {
        const auto friends = co_await Friends::GetFriends(clientId);
        // The page may be gone or a newer load begun, so this test follows each await and looks at
        // self before any member.
        if (!self || generation != _generation)
            co_return;
        QList<ItemPtr> rows;
        for (const auto& node : friends) {
            if (node)
                rows.append(std::make_shared<FriendVM>(node));
        }
        auto* friendList = new ItemList(rows);
        // The friends are shown before the requests are asked for, so if the second call fails the
        // new friends list stays and only the message is added.
        FriendsGV->SetItemsSource(friendList);
        WatchEmpty(FriendsGV, NoFTB);
        ShowRefusals(friendList);

        const auto requests = co_await Friends::GetFriendRequests(clientId, std::nullopt);
        if (!self || generation != _generation)
            co_return;
        QList<ItemPtr> requestRows;
        for (const auto& user : requests.Data) {
            if (user)
                requestRows.append(std::make_shared<FriendRequestVM>(user));
        }
        // Takes the cursor returned with the first page, which was asked for without one.
        auto* requestList =
            new MyCollection(requestRows, FriendRequestsParams{ requests.Cursor }, MyCollectionType::FriendRequests);
        FriendRequestsGV->SetItemsSource(requestList);
        WatchEmpty(FriendRequestsGV, NoFRTB);
        ShowRefusals(requestList);
        // Reached only when both lists have arrived; it also removes an older failure or refusal
        // message.
        StatusTB->hide();
    } catch (const std::exception&) {
        // A failure of an overtaken load is not reported, as the newer load sets the status
        // itself.
        if (!self || generation != _generation)
            co_return;
        StatusTB->setText(tr("Your friends could not be loaded."));
        StatusTB->show();
    }
}

QCoro::Task<> FriendsView::RefreshHelper_RefreshRequested(QObject* sender)
{
    if (!RefreshRun::IsShown(this))
        co_return;
    RefreshRun run(sender);
    co_await LoadData();
}

QCoro::Task<> FriendsView::Authentication_AuthChanged(bool)
{
    // Whatever the page shows belongs to the previous viewer.
    Clear();
    SearchFriends->Clear();
    // Both branches advance _generation, LoadData doing so on entry, so replies meant for the
    // previous viewer are dropped. A page that is not shown can wait, because its next arrival
    // loads anyway.
    if (RefreshRun::IsShown(this))
        co_await LoadData();
    else
        ++_generation;
}

// Has to be called for every new list, since the connection belongs to that one list object.
void FriendsView::ShowRefusals(ItemList* list)
{
    connect(list, &ItemList::ItemActionRefused, this, [this](const QString& message) {
        StatusTB->setText(message);
        StatusTB->show();
    });
}

} // namespace Corvane
