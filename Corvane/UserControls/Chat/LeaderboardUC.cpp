/*
 * Fetches a channel's cheer and gift rankings, joins their entries with user names and draws them
 * as two pages of one widget. Showing the widget starts LeaderboardUC_Loaded, which decides
 * whether a load is due and hands the work to LoadData. LoadData fills leaderBoard and the row
 * lists, then ShowRows builds the lines and SelectPage settles the page, the buttons and the
 * texts. _generation ties the coroutines together: a load that finds a newer number after an await
 * leaves without touching the widget. Page 0 means cheers and page 1 gifts throughout.
 */
#include "UserControls/Chat/LeaderboardUC.h"

#include "ApiHelpers.h"
#include "Data/Global.h"
#include "GqlBits.h"
#include "GqlChats.h"
#include "Helpers/Converters/NumberConverter.h"
#include "Helpers/TaskClock.h"
#include "ImageEx.h"
#include "UserControls/StatusWidgets.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Corvane {

namespace {

using CorvaneApi::GplData::Models::Bits;
using CorvaneApi::GplData::Models::UserNode;

constexpr int Picture = 20;

// Plain text format keeps names that come from the service from being read as rich text, so a name
// with angle brackets shows as it is written.
QLabel* PlainLabel(QWidget* parent, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The button has no text of its own, so the same words serve as tooltip and as the name a screen
// reader speaks.
QToolButton* IconButton(QWidget* parent, const QString& name, const QString& icon, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon::fromTheme(icon));
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setAutoRaise(true);
    return button;
}

// An entry without a node or user adds an empty id, so the list is empty only when the board is
// missing or has no entries. LoadData uses that to skip the request.
QStringList UserIds(const std::shared_ptr<Bits>& board)
{
    QStringList ids;
    if (!board || !board->Items)
        return ids;
    for (const auto& edge : board->Items->Edges)
        ids << (edge.Node && edge.Node->User ? edge.Node->User->Id : QString());
    return ids;
}

// Joins the board's entries with the fetched users by id, not by index, so the users may come in
// any order and may hold more people than this board. A missing board gives no rows.
QList<LeaderboardVM> Rows(const std::shared_ptr<Bits>& board, LeaderboardType type,
                          const QList<std::shared_ptr<UserNode>>& users)
{
    QList<LeaderboardVM> rows;
    if (!board || !board->Items)
        return rows;
    for (const auto& edge : board->Items->Edges) {
        if (!edge.Node)
            continue;
        LeaderboardVM row;
        row.Type = type;
        row.Score = edge.Node->Score;
        row.Position = edge.Node->Rank;
        const QString id = edge.Node->User ? edge.Node->User->Id : QString();
        const auto user = std::find_if(users.begin(), users.end(), [&id](const auto& u) { return u && u->Id == id; });
        // A user the service no longer knows keeps the place, without a name.
        row.Name = user != users.end() ? (*user)->DisplayName : LeaderboardUC::tr("Unknown user");
        rows << row;
    }
    // Rows are ordered by rank whatever order the reply had; the stable sort leaves entries that
    // share a rank in the order of the reply.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.Position < b.Position; });
    return rows;
}

} // namespace

LeaderboardUC::LeaderboardUC(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LeaderboardUC"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    _loadPR = StatusWidgets::NewBusyBar(this, QStringLiteral("LoadPR"));
    column->addWidget(_loadPR);

    // Everything that belongs to a board sits in this one widget, so LoadData can swap it for the
    // "no leaderboards" line with a single visibility change.
    _pv = new QWidget(this);
    _pv->setObjectName(QStringLiteral("PV"));
    auto* board = new QVBoxLayout(_pv);
    board->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    _previousBtn = IconButton(_pv, QStringLiteral("PreviousBtn"), QStringLiteral("go-previous"), tr("Previous board"));
    connect(_previousBtn, &QToolButton::clicked, this, &LeaderboardUC::PreviousBtn_Click);
    header->addWidget(_previousBtn);
    _titleTB = PlainLabel(_pv);
    _titleTB->setObjectName(QStringLiteral("TitleTB"));
    _titleTB->setAlignment(Qt::AlignCenter);
    QFont bold = _titleTB->font();
    bold.setBold(true);
    _titleTB->setFont(bold);
    header->addWidget(_titleTB, 1);
    _nextBtn = IconButton(_pv, QStringLiteral("NextBtn"), QStringLiteral("go-next"), tr("Next board"));
    connect(_nextBtn, &QToolButton::clicked, this, &LeaderboardUC::NextBtn_Click);
    header->addWidget(_nextBtn);
    board->addLayout(header);
    _remainTB = PlainLabel(_pv);
    _remainTB->setObjectName(QStringLiteral("RemainTimeRun"));
    _remainTB->setAlignment(Qt::AlignCenter);
    board->addWidget(_remainTB);
    // The order in which the lists are added fixes the page numbers: cheers become index 0 and
    // gifts index 1. SelectPage, IsPageEnabled and UpdateUIs rely on it.
    _pivotC = new QStackedWidget(_pv);
    _pivotC->setObjectName(QStringLiteral("PivotC"));
    _cheersLV = new QListWidget(_pivotC);
    _cheersLV->setObjectName(QStringLiteral("CheersLV"));
    _pivotC->addWidget(_cheersLV);
    _giftsLV = new QListWidget(_pivotC);
    _giftsLV->setObjectName(QStringLiteral("GiftsLV"));
    _pivotC->addWidget(_giftsLV);
    board->addWidget(_pivotC, 1);
    column->addWidget(_pv, 1);

    _noLeaderboard = PlainLabel(this, tr("This channel has no leaderboards."));
    _noLeaderboard->setObjectName(QStringLiteral("NoLeaderboard"));
    _noLeaderboard->hide();
    column->addWidget(_noLeaderboard);
    _statusTB = PlainLabel(this);
    _statusTB->setWordWrap(true);
    _statusTB->hide();
    column->addWidget(_statusTB);

    // Pictures may arrive after the rows are built, so each arrival runs over the remembered
    // labels again.
    connect(&Platform::ImageEx::Shared(), &Platform::ImageEx::Loaded, this, &LeaderboardUC::ShowPictures);
    // Must follow the creation of the stack, both buttons and the labels, as SelectPage uses them.
    // With no data yet it leaves both buttons disabled.
    SelectPage(0);
    setMinimumSize(280, 340);
}

// Gives the time in the largest unit that s exceeds, rounded down. Anything under 60, zero and
// negative values included, is "less than a minute".
QString LeaderboardUC::ConvertSeconds(qint64 s)
{
    if (s < 60)
        return tr("less than a minute");
    struct Unit {
        qint64 Seconds;
        const char* Name;
    };
    // Ordered from largest to smallest, as the loop stops at the first match. The comparison is
    // strict, so an exact unit stays in the smaller one: 86400 gives 24 hours and 3600 gives 60
    // minutes, while 7200 gives 2 hours.
    static const Unit units[] = { { 31536000, "year" }, { 2592000, "month" }, { 86400, "day" }, { 3600, "hour" } };
    qint64 n = s / 60;
    QString unit = QStringLiteral("minute");
    for (const Unit& candidate : units) {
        if (s > candidate.Seconds) {
            n = s / candidate.Seconds;
            unit = QString::fromLatin1(candidate.Name);
            break;
        }
    }
    return QStringLiteral("%1 %2%3").arg(NumberConverter().Convert(QVariant::fromValue(n)), unit, n > 1 ? QStringLiteral("s") : QString());
}

std::optional<QString> LeaderboardUC::PeriodName(const QString& timePeriod)
{
    const QString period = timePeriod.toLower();
    if (period == QLatin1String("week"))
        return QStringLiteral("Weekly");
    if (period == QLatin1String("month"))
        return QStringLiteral("Monthly");
    if (period == QLatin1String("year"))
        return QStringLiteral("Annually");
    return std::nullopt;
}

// The returned task is not awaited, so the event handler returns while a load goes on by itself.
// Showing the widget often is cheap because of the checks at the start of the load.
void LeaderboardUC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    LeaderboardUC_Loaded();
}

// Decides whether to load, and owns the busy bar and the error text around LoadData. No exception
// of LoadData leaves it.
QCoro::Task<> LeaderboardUC::LeaderboardUC_Loaded()
{
    QPointer<LeaderboardUC> self(this);
    if (_channelId.isEmpty())
        co_return;
    const qint64 now = TaskClock::Now();
    // Both values are set only by a load that succeeded, so after a failure the next show tries
    // again instead of waiting out the interval.
    if (_initedChannel == _channelId && _lastLoaded && now - *_lastLoaded < ReloadAfterMs)
        co_return;
    // A load for this same channel is already running; a second one would only outdate it and
    // repeat its requests.
    if (_loading && _loadingChannel == _channelId)
        co_return;
    // Taking a new number outdates a load still running for another channel.
    const quint64 generation = ++_generation;
    _loading = true;
    _loadingChannel = _channelId;
    SetStatus(QString());
    _loadPR->show();
    bool failed = false;
    try {
        co_await LoadData(generation);
    } catch (...) {
        // The failure is only noted here, so that the check below comes first and an outdated load
        // cannot put its error over the newer one's display.
        failed = true;
    }
    // The widget may have been destroyed during the await. self lives in the coroutine's own frame
    // and has to be tested first, because reading _generation needs a living widget.
    if (!self || generation != _generation)
        co_return;
    _loading = false;
    _loadPR->hide();
    if (failed) {
        SetStatus(tr("The leaderboards could not be loaded."));
        co_return;
    }
    _lastLoaded = TaskClock::Now();
}

// Gathers all replies in local variables and then changes the widget in one stretch without an
// await, so a stale or failed load leaves the rows as they were. Throws when the reply lacks the
// leaderboard settings.
QCoro::Task<> LeaderboardUC::LoadData(quint64 generation)
{
    QPointer<LeaderboardUC> self(this);
    // A copy, since SetChannelId may change the member while a request is under way;
    // _initedChannel must name the channel that was really loaded.
    const QString channelId = _channelId;
    const QString clientId = Shared::ApiHelpers::ClientID().value_or(QString());
    if (!Global::GlobalCheerConfig) {
        auto config = co_await CorvaneApi::Gql::Bits::GetBitsConfigContextGlobal(clientId);
        // Tested again because another load may have filled it during the await. It is stored
        // before the check for staleness, as it is global and of use even if this widget is gone.
        if (!Global::GlobalCheerConfig)
            Global::GlobalCheerConfig = std::move(config);
        if (!self || generation != _generation)
            co_return;
    }
    const auto reply = co_await CorvaneApi::Gql::Chats::GetChannelLeaderboard(channelId, clientId);
    if (!self || generation != _generation)
        co_return;
    if (!reply || !reply->User || !reply->User->Settings || !reply->User->Settings->Leaderboard)
        throw std::runtime_error("The reply has no leaderboard settings.");
    const auto user = reply->User;
    const auto set = user->Channel ? user->Channel->LeaderboardSet : nullptr;
    const auto bitsBoard = set ? set->Bits : nullptr;
    const auto giftBoard = set ? set->SubGift : nullptr;

    QList<std::shared_ptr<UserNode>> users;
    const QList<QStringList> boards { UserIds(bitsBoard), UserIds(giftBoard) };
    // One request per board that has entries, one after the other. Someone on both boards may be
    // in the result twice, which does no harm as Rows takes the first match.
    for (const QStringList& ids : boards) {
        if (ids.isEmpty())
            continue;
        users += co_await CorvaneApi::Gql::Chats::GetLeaderboardEntries(ids, clientId);
        if (!self || generation != _generation)
            co_return;
    }

    QList<std::shared_ptr<CorvaneApi::GplData::Models::GqlBadge>> badges;
    for (const auto& badge : reply->Badges)
        badges << std::make_shared<CorvaneApi::GplData::Models::GqlBadge>(badge);
    Global::ChannelBadges = std::move(badges);
    leaderBoard = user;
    if (const auto period = PeriodName(user->Settings->Leaderboard->TimePeriod))
        _period = *period;
    const auto& settings = *user->Settings->Leaderboard;
    const bool any = settings.IsCheerEnabled || settings.IsSubGiftEnabled;
    _pv->setVisible(any);
    _noLeaderboard->setVisible(!any);
    _cheers = Rows(bitsBoard, LeaderboardType::Cheer, users);
    _gifts = Rows(giftBoard, LeaderboardType::Gift, users);
    // The old labels go away with the rows that ShowRows clears, so the pointers to them must go
    // first. Clearing inside ShowRows instead would drop the cheer pictures when the gifts are
    // drawn.
    _pictures.clear();
    ShowRows(_cheersLV, _cheers);
    ShowRows(_giftsLV, _gifts);
    _initedChannel = channelId;
    // Opens the cheers if they are enabled, else the gifts. With both disabled the choice is not
    // seen, as _pv is hidden.
    SelectPage(settings.IsCheerEnabled ? 0 : 1);
}

// Until settings are loaded only page 0 counts as enabled. Page numbers other than 0 and 1 give
// false.
bool LeaderboardUC::IsPageEnabled(int page) const
{
    if (!leaderBoard || !leaderBoard->Settings || !leaderBoard->Settings->Leaderboard)
        return page == 0;
    const auto& settings = *leaderBoard->Settings->Leaderboard;
    return page == 0 ? settings.IsCheerEnabled : page == 1 && settings.IsSubGiftEnabled;
}

// Ignores numbers outside 0 and 1 but does not ask whether the page is enabled; the callers choose
// that. Each arrow is enabled only if the neighbour on its side exists and is enabled.
void LeaderboardUC::SelectPage(int page)
{
    if (page < 0 || page > 1)
        return;
    _page = page;
    _pivotC->setCurrentIndex(page);
    _previousBtn->setEnabled(page > 0 && IsPageEnabled(page - 1));
    _nextBtn->setEnabled(page < 1 && IsPageEnabled(page + 1));
    UpdateUIs();
}

// Repeats the test behind the button's enabled state, because the method is public and can be
// called without the button.
void LeaderboardUC::PreviousBtn_Click()
{
    if (_page > 0 && IsPageEnabled(_page - 1))
        SelectPage(_page - 1);
}

void LeaderboardUC::NextBtn_Click()
{
    if (_page < 1 && IsPageEnabled(_page + 1))
        SelectPage(_page + 1);
}

// Derives the texts from _page, _period and the loaded board. On page 0 with "Weekly" and 7200
// seconds remaining the title is "Weekly Cheerers" and the line below says 2 hours left. A missing
// board empties that line.
void LeaderboardUC::UpdateUIs()
{
    if (!leaderBoard)
        return;
    const auto set = leaderBoard->Channel ? leaderBoard->Channel->LeaderboardSet : nullptr;
    const auto board = set ? (_page == 0 ? set->Bits : set->SubGift) : nullptr;
    _remain = board ? ConvertSeconds(board->SecondsRemaining) : QString();
    _noun = _page == 0 ? QStringLiteral("Cheerers") : QStringLiteral("Gifters");
    _titleTB->setText(_period.isEmpty() ? _noun : QStringLiteral("%1 %2").arg(_period, _noun));
    _remainTB->setText(_remain.isEmpty() ? QString() : tr("%1 left").arg(_remain));
}

// Replaces the list's lines and appends their picture labels to _pictures, which the caller must
// have cleared before the first of the two lists.
void LeaderboardUC::ShowRows(QListWidget* list, const QList<LeaderboardVM>& rows)
{
    list->clear();
    for (const LeaderboardVM& row : rows) {
        auto* line = new QWidget(list);
        auto* cells = new QHBoxLayout(line);
        cells->setContentsMargins(4, 2, 4, 2);
        auto* position = PlainLabel(line, QString::number(row.Position));
        position->setMinimumWidth(24);
        cells->addWidget(position);
        auto* medal = PlainLabel(line);
        medal->setFixedSize(Picture, Picture);
        // Without a medal the label is hidden, and the layout then gives its space to the name.
        medal->setVisible(row.HasCustomPos());
        _pictures.append({ medal, QUrl(row.CustomPos()) });
        cells->addWidget(medal);
        cells->addWidget(PlainLabel(line, row.Name), 1);
        auto* score = PlainLabel(line, row.CountStr());
        if (const QColor color(row.ScoreColor()); color.isValid())
            score->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
        cells->addWidget(score);
        auto* picture = PlainLabel(line);
        picture->setFixedSize(Picture, Picture);
        _pictures.append({ picture, QUrl(row.ScoreImage()) });
        cells->addWidget(picture);
        auto* item = new QListWidgetItem(list);
        // Enabled but not selectable, so a click does not highlight a line.
        item->setFlags(Qt::ItemIsEnabled);
        // The item does not take its size from the widget laid over it, so the height is passed on
        // by hand.
        item->setSizeHint(line->sizeHint());
        list->setItemWidget(item, line);
    }
    ShowPictures();
}

// Can run any number of times over the same labels. A picture that is still null is passed over
// and gets another chance at the next Loaded signal.
void LeaderboardUC::ShowPictures()
{
    for (const auto& [label, url] : _pictures) {
        if (url.isEmpty())
            continue;
        const QPixmap picture = Platform::ImageEx::Shared().Load(url, QSize(Picture, Picture));
        if (!picture.isNull())
            label->setPixmap(picture);
    }
}

// Asks for the widget's own hidden flag, not isVisible(), which would be false whenever the whole
// control is off the screen.
bool LeaderboardUC::IsNoLeaderboardShown() const
{
    return !_noLeaderboard->isHidden();
}

bool LeaderboardUC::IsLoading() const
{
    return !_loadPR->isHidden();
}

QString LeaderboardUC::StatusText() const
{
    return _statusTB->isHidden() ? QString() : _statusTB->text();
}

void LeaderboardUC::SetStatus(const QString& text)
{
    _statusTB->setText(text);
    _statusTB->setVisible(!text.isEmpty());
}

} // namespace Corvane
