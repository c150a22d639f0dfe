/*
 * Keeps two separate sets of tags: those offered in the search box, replaced by replies from the
 * service, and those chosen, held in _items and drawn as chips. LoadData and SB_TextChanged both
 * fetch offers and draw numbers from the same counter, so the latest request wins whichever of
 * them made it. Choosing or removing a tag changes _items first, then rebuilds the chips from it,
 * then emits TagsChanged, so listeners find list and chips in agreement.
 */
#include "UserControls/BrowserFilterUC.h"

#include "ApiHelpers.h"
#include "IconTheme.h"
#include "Gql.h"
#include "UserControls/SearchBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

namespace Corvane {

namespace {

using CorvaneApi::Data::MTag;
using CorvaneApi::GplData::TagScopeEnum;

QString ClientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

} // namespace

BrowserFilterUC::BrowserFilterUC(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    _sb = new SearchBox(this);
    _sb->setObjectName(QStringLiteral("SB"));
    _sb->SetPlackeholderText(tr("Filter by tags"));
    // Tag names come from the service: shown as text, never as markup.
    _sb->SetSelector([](const QVariant& item) { return item.value<MTag>().Title.toHtmlEscaped(); });
    layout->addWidget(_sb);

    _lv = new QWidget(this);
    _lv->setObjectName(QStringLiteral("LV"));
    _chips = new QHBoxLayout(_lv);
    _chips->setContentsMargins(0, 0, 0, 0);
    // Pushes the chips to the left. RebuildChips relies on this stretch being the last item of the
    // row.
    _chips->addStretch(1);
    layout->addWidget(_lv, 1);

    connect(_sb, &SearchBox::TextChanged, this, [this](const QString& text) { SB_TextChanged(text); });
    connect(_sb, &SearchBox::SuggestionChosen, this, &BrowserFilterUC::SB_SuggestionChosen);
}

QCoro::Task<> BrowserFilterUC::LoadData(bool isCate)
{
    QPointer<BrowserFilterUC> self(this);
    // Set before the request, so that text typed while it is still running is already searched in
    // the new scope.
    _isCate = isCate;
    _items.clear();
    RebuildChips();
    // If this load takes number 5 and a key press then takes 6, the reply to 5 no longer matches
    // and is dropped, even when it arrives last.
    const quint64 generation = ++_suggestionGeneration;
    try {
        QList<MTag> tags;
        if (isCate)
            tags = co_await CorvaneApi::Gql::SearchTags(ClientId(), QString(), TagScopeEnum::ScopeCategory);
        else
            tags = co_await CorvaneApi::Gql::GetTopTags(ClientId(), false);
        if (self && self->_suggestionGeneration == generation)
            self->ShowSuggestions(tags);
    } catch (...) {
        // The offered tags stay as they were.
    }
}

// The text is taken by value because the coroutine can outlive the signal that passed it; a
// reference could dangle after the wait. Blank text is searched as an empty string, so clearing
// the box on a live list searches all scopes and does not return to the top tags.
QCoro::Task<> BrowserFilterUC::SB_TextChanged(QString text)
{
    QPointer<BrowserFilterUC> self(this);
    const quint64 generation = ++_suggestionGeneration;
    const TagScopeEnum scope = _isCate ? TagScopeEnum::ScopeCategory : TagScopeEnum::ScopeAll;
    try {
        const QList<MTag> tags = co_await CorvaneApi::Gql::SearchTags(ClientId(), text.trimmed(), scope);
        if (self && self->_suggestionGeneration == generation)
            self->ShowSuggestions(tags);
    } catch (...) {
        // The offered tags stay as they were.
    }
}

void BrowserFilterUC::ShowSuggestions(const QList<MTag>& tags)
{
    QVariantList items;
    items.reserve(tags.size());
    for (const MTag& tag : tags)
        items << QVariant::fromValue(tag);
    _sb->SetItemsSource(items);
}

void BrowserFilterUC::SB_SuggestionChosen(const QVariant& item)
{
    if (!item.canConvert<MTag>())
        return;
    const MTag tag = item.value<MTag>();
    // Tags are the same when their ids are equal, whatever their titles. Choosing one twice
    // changes nothing and raises no signal.
    const bool chosen = std::any_of(_items.cbegin(), _items.cend(), [&](const MTag& t) { return t.Id == tag.Id; });
    if (chosen)
        return;
    _items.append(tag);
    RebuildChips();
    emit TagsChanged(CurrentTags());
}

void BrowserFilterUC::RemoveTagBtn_Click(const QString& tagId)
{
    // An id that is not among the chosen tags removes nothing, but the chips are still rebuilt and
    // TagsChanged is still raised.
    _items.removeIf([&](const MTag& tag) { return tag.Id == tagId; });
    RebuildChips();
    emit TagsChanged(CurrentTags());
}

QStringList BrowserFilterUC::CurrentTags() const
{
    QStringList ids;
    ids.reserve(_items.size());
    for (const MTag& tag : _items)
        ids << tag.Id;
    return ids;
}

void BrowserFilterUC::RebuildChips()
{
    // The stretch at the end stays; every chip before it goes.
    while (_chips->count() > 1) {
        QLayoutItem* entry = _chips->takeAt(0);
        // takeAt hands the item over to the caller, and deleting a layout item does not delete its
        // widget, so both have to go. With three chips the count is 4 and the loop runs three
        // times, leaving the stretch.
        delete entry->widget();
        delete entry;
    }
    int position = 0;
    for (const MTag& tag : _items) {
        auto* chip = new QFrame(_lv);
        chip->setObjectName(QStringLiteral("TagChip"));
        chip->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(6, 2, 2, 2);
        auto* title = new QLabel(chip);
        title->setTextFormat(Qt::PlainText);
        title->setText(tag.Title);
        row->addWidget(title);
        auto* remove = new QToolButton(chip);
        remove->setObjectName(QStringLiteral("RemoveTagBtn"));
        Platform::IconTheme::SetGlyph(remove, QStringLiteral("window-close"), tr("Remove"));
        remove->setAutoRaise(true);
        // The handler runs after this loop has ended and _items may have changed, so it holds its
        // own copy of the id.
        const QString id = tag.Id;
        // Queued: the click deletes the chip that holds the button.
        connect(remove, &QToolButton::clicked, this, [this, id] { RemoveTagBtn_Click(id); }, Qt::QueuedConnection);
        row->addWidget(remove);
        // Counting up from 0 keeps the order of choice and the stretch last: two tags land at 0
        // and 1, and the stretch moves to 2.
        _chips->insertWidget(position++, chip);
    }
}

} // namespace Corvane
