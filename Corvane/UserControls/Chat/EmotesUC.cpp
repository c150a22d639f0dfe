/*
 * Builds titled groups of emotes from several services, shows them in one grid with a search and a
 * jump list, and turns a click into text. LoadData replaces the service groups at the front of
 * _emotes, and LoadCustomEmotes replaces what follows them, so it has to be called after a load
 * has finished. Both end in ShowGroups, which derives _shown from _emotes and the query and hands
 * it to the grid's model. The jump list and JumpToGroup work on _shown, so their group numbers
 * stay in step with the grid. Pictures are asked for while painting and drawn once they have
 * arrived.
 */
#include "UserControls/Chat/EmotesUC.h"

#include "ApiHelpers.h"
#include "Data/Global.h"
#include "Data/GroupedItemList.h"
#include "Data/ItemList.h"
#include "GqlEmotes.h"
#include "Helpers/RegexTextGenerator.h"
#include "ImageEx.h"
#include "UserControls/SearchBox.h"
#include "ViewModels/EmVM.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace Corvane {

namespace {

using CorvaneApi::Data::MyEmote;
using CorvaneApi::Data::MyEmoteSet;
using CorvaneApi::Data::MyEmoteTypes;

constexpr int Cell = 36;
constexpr int Picture = 28;
constexpr int HeaderHeight = 28;

// Null when the row holds something other than an EmVM, so each caller tests the result.
std::shared_ptr<EmVM> EmoteOf(const QModelIndex& index)
{
    return std::dynamic_pointer_cast<EmVM>(index.data(ItemList::ItemRole).value<ItemPtr>());
}

GroupList Group(const QString& title, const QList<MyEmote>& emotes, std::optional<QString> thumbnail = std::nullopt)
{
    QList<ItemPtr> items;
    items.reserve(emotes.size());
    for (const MyEmote& emote : emotes)
        items << std::make_shared<EmVM>(emote);
    GroupList group(std::move(items));
    group.Title = title;
    group.Thumbnail = std::move(thumbnail);
    return group;
}

// Draws the group titles across the grid's width and each emote's picture in a square cell,
// dimmed with a lock over it while the emote is locked.
class EmoteDelegate : public QStyledItemDelegate {
public:
    EmoteDelegate(QListView* view) : QStyledItemDelegate(view), _view(view) {}

    // A header is as wide as the viewport allows, which gives it a line of its own in the wrapping
    // grid: a 300 pixel viewport with spacing 1 gives 300 - 2 - 1 = 297. A very narrow view still
    // gets one cell's width.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (GroupedItemList::IsHeader(index))
            return { std::max(Cell, _view->viewport()->width() - 2 * _view->spacing() - 1), HeaderHeight };
        return { Cell, Cell };
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Font, pen and opacity are changed below, so both ways out restore the painter; otherwise
        // the next item would inherit them.
        painter->save();
        if (GroupedItemList::IsHeader(index)) {
            QFont font = option.font;
            font.setBold(true);
            painter->setFont(font);
            painter->setPen(option.palette.color(QPalette::Text));
            painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              index.data(Qt::DisplayRole).toString());
            painter->restore();
            return;
        }
        const auto emote = EmoteOf(index);
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, option.palette.color(QPalette::Midlight));
        if (emote) {
            // Centres the picture: in a cell from 0 to 35 the centre is 17, so the 28 pixel
            // picture starts at 3.
            const QRect target(option.rect.center() - QPoint(Picture / 2, Picture / 2), QSize(Picture, Picture));
            const QPixmap picture = Platform::ImageEx::Shared().Load(emote->Src(), QSize(Picture, Picture));
            if (emote->Data.IsLocked)
                painter->setOpacity(0.4);
            // Until the picture is there, the emote's code stands in for it, shortened to the
            // cell's width.
            if (!picture.isNull()) {
                painter->drawPixmap(target, picture);
            } else {
                painter->setPen(option.palette.color(QPalette::Text));
                const QString code = option.fontMetrics.elidedText(emote->Data.Code, Qt::ElideRight, option.rect.width());
                painter->drawText(option.rect, Qt::AlignCenter, code);
            }
            // Back to full opacity so that the lock itself is not dimmed.
            painter->setOpacity(1.0);
            if (emote->Data.IsLocked) {
                const QIcon lock = QIcon::fromTheme(QStringLiteral("changes-prevent"));
                lock.paint(painter, QRect(option.rect.bottomRight() - QPoint(13, 13), QSize(12, 12)));
            }
        }
        painter->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (const auto emote = EmoteOf(index); emote && event->type() == QEvent::ToolTip) {
            // Escaped because a tooltip treats text that looks like markup as rich text, and a
            // code may contain such characters.
            QToolTip::showText(event->globalPos(), emote->Data.Code.toHtmlEscaped(), view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    QListView* _view;
};

} // namespace

EmotesUC::EmotesUC(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EmotesUC"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    _searchTB = new SearchBox(this);
    _searchTB->setObjectName(QStringLiteral("SearchTB"));
    _searchTB->SetPlackeholderText(tr("Search emotes"));
    connect(_searchTB, &SearchBox::TextChanged, this, &EmotesUC::SearchTB_TextChanged);
    top->addWidget(_searchTB, 1);
    _jumpBtn = new QToolButton(this);
    _jumpBtn->setObjectName(QStringLiteral("JumpBtn"));
    _jumpBtn->setIcon(QIcon::fromTheme(QStringLiteral("view-list")));
    _jumpBtn->setText(tr("Groups"));
    _jumpBtn->setToolTip(tr("Groups"));
    _jumpBtn->setAccessibleName(tr("Groups"));
    _jumpBtn->setCheckable(true);
    connect(_jumpBtn, &QToolButton::toggled, this, &EmotesUC::ShowJumpList);
    top->addWidget(_jumpBtn);
    column->addLayout(top);

    _sZoom = new QStackedWidget(this);
    _sZoom->setObjectName(QStringLiteral("SZoom"));
    _gv = new QListView(_sZoom);
    _gv->setObjectName(QStringLiteral("GV"));
    _gv->setViewMode(QListView::IconMode);
    _gv->setFlow(QListView::LeftToRight);
    _gv->setWrapping(true);
    // Adjust lays the items out again on a resize, and the headers then take the new width from
    // sizeHint. Uniform item sizes must stay off, as headers and emotes differ in size.
    _gv->setResizeMode(QListView::Adjust);
    _gv->setMovement(QListView::Static);
    _gv->setSpacing(1);
    _gv->setSelectionMode(QAbstractItemView::NoSelection);
    // Lets the grid follow the mouse with no button pressed, for the hover background that the
    // delegate draws.
    _gv->setMouseTracking(true);
    _gv->setItemDelegate(new EmoteDelegate(_gv));
    // The view does not take ownership of its model, so this control is the parent.
    _emotesCVS = new GroupedItemList({}, this);
    _gv->setModel(_emotesCVS);
    connect(_gv, &QListView::clicked, this, &EmotesUC::GV_Clicked);
    _sZoom->addWidget(_gv);
    _selectCateLV = new QListWidget(_sZoom);
    _selectCateLV->setObjectName(QStringLiteral("SelectCateLV"));
    _selectCateLV->setIconSize(QSize(24, 24));
    connect(_selectCateLV, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { JumpToGroup(_selectCateLV->row(item)); });
    _sZoom->addWidget(_selectCateLV);
    column->addWidget(_sZoom, 1);

    _statusTB = new QLabel(this);
    _statusTB->setObjectName(QStringLiteral("StatusTB"));
    _statusTB->setTextFormat(Qt::PlainText);
    _statusTB->setWordWrap(true);
    _statusTB->hide();
    column->addWidget(_statusTB);

    // The grid only needs a repaint, since painting asks for the pictures again. The jump list
    // stores its icons in its entries, so it is rebuilt, on whichever page is open.
    connect(&Platform::ImageEx::Shared(), &Platform::ImageEx::Loaded, this, [this] {
        _gv->viewport()->update();
        ShowJumpList(_jumpBtn->isChecked());
    });
    setMinimumSize(300, 280);
}

QList<GroupList> EmotesUC::ServiceGroups(const QList<std::shared_ptr<MyEmoteSet>>& sets,
                                         const std::shared_ptr<MyEmoteSet>& channelSet)
{
    QList<GroupList> groups;
    // A plain pointer into channelSet, which outlives its use here. It is null for a set without
    // an owner, which then gets an empty title and no thumbnail, and no viewer set is skipped.
    const CorvaneApi::Data::Owner* channel = channelSet ? channelSet->Owner.get() : nullptr;
    if (channelSet) {
        groups << Group(channel ? channel->DisplayName : QString(), channelSet->Emotes,
                        channel ? std::optional<QString>(channel->ProfileImageUrl) : std::nullopt);
    }
    // Nulls are dropped before sorting because the comparison reads the ids through the pointers.
    QList<std::shared_ptr<MyEmoteSet>> ordered;
    for (const auto& set : sets) {
        if (set)
            ordered << set;
    }
    // The ids compare as text, so "9" comes before "10" and "10" before "0". Sets with equal ids
    // keep the order they came in.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a->Id, b->Id) > 0;
    });
    for (const auto& set : ordered) {
        // Logins match in any letter case, ids exactly. Empty values do not count as a match, or
        // two owners lacking a login would pass for the same one.
        const CorvaneApi::Data::Owner* owner = set->Owner.get();
        // The channel's own set is shown first already.
        if (channel && owner
            && ((!owner->Login.isEmpty() && owner->Login.compare(channel->Login, Qt::CaseInsensitive) == 0)
                || (!owner->Id.isEmpty() && owner->Id == channel->Id)))
            continue;
        // A set with an owner takes its login as title. Without an owner, the id "0" gives
        // "Global" and other ids give "Unlocked".
        const QString title = owner ? owner->Login
                              : set->Id == QLatin1String("0") ? QStringLiteral("Global")
                                                              : QStringLiteral("Unlocked");
        groups << Group(title, set->Emotes, owner ? std::optional<QString>(owner->ProfileImageUrl) : std::nullopt);
    }
    return groups;
}

QList<GroupList> EmotesUC::CustomGroups(const std::shared_ptr<CorvaneApi::Emotes::BttvEmotesRes>& channelBttvEmotes,
                                        const std::shared_ptr<CorvaneApi::Emotes::BttvEmotesRes>& globalBttvEmotes,
                                        const std::shared_ptr<CorvaneApi::Emotes::FfzChanelEmoteRes>& channelFfzEmotes,
                                        const std::shared_ptr<CorvaneApi::Emotes::FfzEmoteRes>& globalFfzEmotes)
{
    QList<GroupList> groups;
    if (globalBttvEmotes) {
        // The template holds {0} where the emote's id goes. The dot is escaped along with the
        // characters Qt escapes by default, so an id "a/b.c" is inserted as "a%2Fb%2Ec".
        const QString urlTemplate = CorvaneApi::Gql::Emotes::emo_bttv_url();
        QList<MyEmote> emotes;
        const auto add = [&](const CorvaneApi::Emotes::BttvEmotesRes& list) {
            for (const auto& emote : list.Emotes) {
                if (!emote)
                    continue;
                MyEmote entry;
                entry.Id = emote->Id;
                entry.Code = emote->Code;
                entry.Type = MyEmoteTypes::Bttv;
                // The id stays one path segment of the address.
                entry.Url = QString(urlTemplate)
                                .replace(QStringLiteral("{0}"),
                                         QString::fromLatin1(QUrl::toPercentEncoding(emote->Id, QByteArray(), ".")));
                emotes << entry;
            }
        };
        // The channel's emotes come before the global ones in this group; the FFZ group below has
        // the global ones first.
        if (channelBttvEmotes)
            add(*channelBttvEmotes);
        add(*globalBttvEmotes);
        groups << Group(QStringLiteral("BTTV"), emotes);
    }
    if (globalFfzEmotes) {
        QList<MyEmote> emotes;
        const auto add = [&](const CorvaneApi::Emotes::ReplyOrderMap<std::shared_ptr<CorvaneApi::Emotes::Set>>& sets) {
            for (const auto& [key, set] : sets) {
                if (!set)
                    continue;
                for (const auto& emoticon : set->Emoticons) {
                    if (!emoticon)
                        continue;
                    MyEmote entry;
                    entry.Code = emoticon->Name;
                    entry.Id = emoticon->Id ? QString::number(*emoticon->Id) : QString();
                    entry.Type = MyEmoteTypes::Ffz;
                    // The first address listed is used. One without a scheme, beginning with "//",
                    // gets "https:" in front. An emote with no address is listed all the same,
                    // with Url left unset.
                    if (!emoticon->Urls.IsEmpty()) {
                        const QString url = emoticon->Urls.begin()->second;
                        entry.Url = url.startsWith(QLatin1String("http")) ? url : QStringLiteral("https:") + url;
                    }
                    emotes << entry;
                }
            }
        };
        add(globalFfzEmotes->Sets);
        if (channelFfzEmotes)
            add(channelFfzEmotes->Sets);
        groups << Group(QStringLiteral("FFZ"), emotes);
    }
    return groups;
}

// The login is taken by value because the coroutine still reads it after its caller may have moved
// on. Nothing shown changes until both replies are in, so a failure in either leaves the earlier
// groups in place.
QCoro::Task<> EmotesUC::LoadData(QString channelLogin)
{
    QPointer<EmotesUC> self(this);
    const quint64 generation = ++_generation;
    const QString clientId = Shared::ApiHelpers::ClientID().value_or(QString());
    QList<GroupList> groups;
    try {
        const auto sets = co_await CorvaneApi::Gql::Emotes::GetEmotes(clientId);
        // Checked after each wait: the control may have been destroyed meanwhile, or a newer call
        // may have raised _generation.
        if (!self || generation != _generation)
            co_return;
        std::shared_ptr<MyEmoteSet> channelSet;
        if (!channelLogin.isEmpty()) {
            channelSet = co_await CorvaneApi::Gql::Emotes::GetEmotes(clientId, channelLogin);
            if (!self || generation != _generation)
                co_return;
        }
        groups = ServiceGroups(sets, channelSet);
    } catch (...) {
        // An overtaken load must not write its failure over the state of the newer one.
        if (self && generation == _generation)
            SetStatus(Global::IsAuthed() ? tr("The emotes could not be loaded.") : tr("Sign in to use your emotes."));
        throw;
    }
    SetStatus(QString());
    // This also drops the groups added by LoadCustomEmotes, so the host has to call that again
    // after each load. The count taken next marks where those groups will begin.
    _emotes = std::move(groups);
    _serviceGroups = _emotes.size();
    ShowGroups();
}

void EmotesUC::LoadCustomEmotes(std::shared_ptr<CorvaneApi::Emotes::BttvEmotesRes> channelBttvEmotes,
                                std::shared_ptr<CorvaneApi::Emotes::BttvEmotesRes> globalBttvEmotes,
                                std::shared_ptr<CorvaneApi::Emotes::FfzChanelEmoteRes> channelFfzEmotes,
                                std::shared_ptr<CorvaneApi::Emotes::FfzEmoteRes> globalFfzEmotes)
{
    // With four service groups and both custom ones there are six; a second call keeps the first
    // four and ends at six again, not eight. The new list is complete before it is assigned, so an
    // exception while building it leaves _emotes untouched.
    try {
        // A second call replaces the groups of the first rather than adding them again.
        _emotes = _emotes.mid(0, _serviceGroups)
                  + CustomGroups(channelBttvEmotes, globalBttvEmotes, channelFfzEmotes, globalFfzEmotes);
        ShowGroups();
    } catch (...) {
        // The groups stay as they were.
    }
}

const QList<GroupList>& EmotesUC::ShownGroups() const
{
    return _shown;
}

void EmotesUC::ShowGroups()
{
    // Blanks around the query do not count. A query of blanks only still takes the filtering
    // branch, where the empty q is found in every code, so the emotes stay and the thumbnails go.
    const QString q = _query.trimmed().toLower();
    if (_query.isEmpty()) {
        _shown = _emotes;
    } else {
        // Every group stays, also when nothing in it matches; no pictures while searching.
        _shown.clear();
        for (const GroupList& group : _emotes) {
            QList<ItemPtr> matches;
            for (const ItemPtr& item : group.Items) {
                const auto emote = std::dynamic_pointer_cast<EmVM>(item);
                if (emote && emote->Data.Code.toLower().contains(q))
                    matches << item;
            }
            GroupList filtered(std::move(matches));
            filtered.Title = group.Title;
            _shown << filtered;
        }
    }
    // The model gets the same list that the jump list is built from, so the two must be refreshed
    // together.
    _emotesCVS->SetGroups(_shown);
    ShowJumpList(_jumpBtn->isChecked());
}

void EmotesUC::SearchTB_TextChanged(const QString& text)
{
    _query = text;
    ShowGroups();
}

// Rebuilds the entries on each call, in the order of _shown, so that an entry's row is its group
// number. The argument decides only which page is in front; callers that just want a refresh pass
// the button's present state.
void EmotesUC::ShowJumpList(bool on)
{
    _selectCateLV->clear();
    for (const GroupList& group : _shown) {
        auto* entry = new QListWidgetItem(group.Title, _selectCateLV);
        if (group.HasThumbnail()) {
            const QPixmap picture = Platform::ImageEx::Shared().Load(QUrl(*group.Thumbnail), QSize(24, 24));
            if (!picture.isNull())
                entry->setIcon(QIcon(picture));
        }
    }
    _sZoom->setCurrentWidget(on ? static_cast<QWidget*>(_selectCateLV) : _gv);
}

void EmotesUC::JumpToGroup(int group)
{
    if (group < 0 || group >= _shown.size())
        return;
    // Each group takes one header row plus one row per emote. With groups of 5 and 3 emotes before
    // it, the third group's header is at row 6 + 4 = 10.
    int row = 0;
    for (int i = 0; i < group; ++i)
        row += 1 + static_cast<int>(_shown[i].Items.size());
    // Unchecking the button raises toggled, which brings the grid to the front before it is
    // scrolled.
    _jumpBtn->setChecked(false);
    _gv->scrollTo(_emotesCVS->index(row), QAbstractItemView::PositionAtTop);
}

// A click on a row without an emote, such as a group title, does nothing.
void EmotesUC::GV_Clicked(const QModelIndex& index)
{
    if (const auto emote = EmoteOf(index))
        GV_ItemClick(*emote);
}

void EmotesUC::GV_ItemClick(const EmVM& item)
{
    if (item.Data.IsLocked)
        return;
    try {
        // The code is treated as a pattern, and one text that fits it is picked with a generator
        // seeded afresh for each click, so a code with several spellings may give different texts.
        // An empty result is not sent.
        QRandomGenerator random(QRandomGenerator::global()->generate());
        const QString text = DecodeCharacterReferences(RegexTextGenerator::Generate(item.Data.Code, random));
        if (!text.isEmpty())
            emit EmoteChosen(text);
    } catch (...) {
        // A code that yields no text inserts nothing.
    }
}

QString EmotesUC::StatusText() const
{
    // Tests the label's own hidden flag, so a message is reported even while the picker itself is
    // closed.
    return _statusTB->isHidden() ? QString() : _statusTB->text();
}

void EmotesUC::SetStatus(const QString& text)
{
    _statusTB->setText(text);
    // An empty text hides the label, which gives its space back to the grid.
    _statusTB->setVisible(!text.isEmpty());
}

} // namespace Corvane
