/*
 * Couples a line edit with a popup list and turns raw edits, keys and clicks into debounced
 * change, suggestion and submission signals. An edit starts a numbered delay, and only the newest
 * one reports the text or, after a submission, closes the list. Owners answer by setting new
 * items, which rebuilds the rows, and a delegate paints these from data roles. List rows and
 * stored items share the same order, so a row number is enough to find the item behind it.
 */
#include "SearchBox.h"

#include "UserControls/SuggestionPopup.h"

#include "ImageEx.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

namespace Corvane {

namespace {

// Entry data lives in custom roles that the delegate reads back; a role that was never set yields
// an invalid variant, which reads as no picture and no mark.
constexpr int RichTextRole = Qt::UserRole;
constexpr int PictureRole = Qt::UserRole + 1;
constexpr int PictureSizeRole = Qt::UserRole + 2;
constexpr int VerifiedRole = Qt::UserRole + 3;
constexpr int VisibleRows = 8;
constexpr int Gap = 6;
constexpr int MarkSize = 14;

// Draws an entry: its picture, its rich text and the verified mark. The text comes from the
// selector, which escapes what it shows.
class RichTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints in layers: the style draws the item's background and selection state without text,
    // then picture, text and mark go on top from left to right.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.text.clear();
        item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

        const QSize pictureSize = index.data(PictureSizeRole).toSize();
        int left = option.rect.left();
        if (!pictureSize.isEmpty()) {
            const QPixmap picture = Platform::ImageEx::Shared().Load(index.data(PictureRole).toUrl(), pictureSize);
            const QRect place(QPoint(left + Gap / 2, option.rect.center().y() - pictureSize.height() / 2), pictureSize);
            // The picture's place is kept even while its pixmap is still null, so the text does
            // not jump sideways once the picture can be drawn.
            if (!picture.isNull())
                painter->drawPixmap(place, picture);
            left = place.right() + Gap;
        }
        QTextDocument document;
        document.setDefaultFont(option.font);
        document.setHtml(index.data(RichTextRole).toString());
        painter->save();
        // The document draws from its own origin, so the painter is moved to the text's left edge
        // and vertically centred in the row; save and restore keep this shift from affecting the
        // mark.
        painter->translate(left, option.rect.center().y() - document.size().height() / 2);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = option.palette;
        document.documentLayout()->draw(painter, context);
        painter->restore();
        if (index.data(VerifiedRole).toBool()) {
            const QRect mark(QPoint(left + int(document.idealWidth()) + 2, option.rect.center().y() - MarkSize / 2),
                QSize(MarkSize, MarkSize));
            QIcon::fromTheme(QStringLiteral("emblem-default")).paint(painter, mark);
        }
    }

    // Must reserve what paint uses. A text of 100 by 20 with a 30 by 30 picture gives 136 by 34,
    // and a verified mark widens that to 152.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QTextDocument document;
        document.setDefaultFont(option.font);
        document.setHtml(index.data(RichTextRole).toString());
        QSize size = document.size().toSize();
        const QSize pictureSize = index.data(PictureSizeRole).toSize();
        if (!pictureSize.isEmpty())
            size = QSize(size.width() + pictureSize.width() + Gap, std::max(size.height(), pictureSize.height() + 4));
        if (index.data(VerifiedRole).toBool())
            size.rwidth() += MarkSize + 2;
        return size;
    }
};

// The delegate reads entry text as HTML, so plain text is escaped here; otherwise a title
// containing "<" would be taken for markup.
QString PlainEntry(const QVariant& item)
{
    return item.toString().toHtmlEscaped();
}

} // namespace

SearchBox::SearchBox(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _textBox = new QLineEdit(this);
    _textBox->setObjectName(QStringLiteral("TextBox"));
    _textBox->setClearButtonEnabled(true);
    _textBox->installEventFilter(this);
    layout->addWidget(_textBox);
    // Focus given to the whole control lands in the line edit, whose events the filter above
    // watches.
    setFocusProxy(_textBox);

    _suggestions = new SuggestionPopup(VisibleRows, this);
    _suggestions->setItemDelegate(new RichTextDelegate(_suggestions));
    // A picture that was missing when its row was painted appears through this repaint.
    connect(&Platform::ImageEx::Shared(), &Platform::ImageEx::Loaded, _suggestions->viewport(),
        qOverload<>(&QWidget::update));

    connect(_textBox, &QLineEdit::textChanged, this, &SearchBox::SearchBox_TextChanged);
    connect(_textBox, &QLineEdit::returnPressed, this, [this] {
        // A highlighted row counts only while the list is open. With the list closed or no row
        // current, the submission carries an invalid variant and just the typed text.
        SB_QuerySubmitted(_textBox->text(), IsSuggestionListOpen() ? ItemAt(_suggestions->currentRow()) : QVariant());
    });
    connect(_suggestions, &SuggestionPopup::EntryClicked, this, &SearchBox::Suggestion_Clicked);
}

QString SearchBox::PlackeholderText() const
{
    return _textBox->placeholderText();
}

void SearchBox::SetPlackeholderText(const QString& text)
{
    _textBox->setPlaceholderText(text);
}

// Rebuilds all rows from scratch, one per item and in the same order; ItemAt depends on that
// match.
void SearchBox::SetItemsSource(const QVariantList& items)
{
    _items = items;
    _suggestions->clear();
    const ItemSelector show = _selector ? _selector : ItemSelector(PlainEntry);
    for (int row = 0; row < _items.size(); ++row) {
        auto* entry = new QListWidgetItem(_suggestions);
        entry->setData(RichTextRole, show(_items.at(row)));
        if (_pictureSelector) {
            const EntryPicture picture = _pictureSelector(_items.at(row));
            entry->setData(PictureRole, picture.Address);
            // An empty address gets an empty size, which makes both painting and measuring reserve
            // no space for a picture.
            entry->setData(PictureSizeRole, picture.Address.isEmpty() ? QSize() : picture.Size);
            entry->setData(VerifiedRole, picture.Verified);
        }
    }
    // No row starts highlighted, so Enter submits the typed text alone until the viewer moves to
    // an entry.
    _suggestions->setCurrentRow(-1);
    // Items that arrive after the box has lost focus are stored, but do not pop the list up.
    SetIsSuggestionListOpen(!_items.isEmpty() && _textBox->hasFocus());
}

void SearchBox::SetSelector(ItemSelector selector)
{
    _selector = std::move(selector);
    // Existing rows hold text made by the previous selector, so they are rebuilt. This also drops
    // the highlight and may open the list.
    SetItemsSource(_items);
}

void SearchBox::SetPictureSelector(PictureSelector selector)
{
    _pictureSelector = std::move(selector);
    SetItemsSource(_items);
}

QString SearchBox::Text() const
{
    return _textBox->text();
}

void SearchBox::SetText(const QString& text)
{
    _textBox->setText(text);
}

bool SearchBox::IsSuggestionListOpen() const
{
    return _suggestions->isVisible();
}

void SearchBox::SetIsSuggestionListOpen(bool open)
{
    // An empty list never opens, whoever asks, so callers need not check for items first.
    if (open && _items.isEmpty())
        open = false;
    if (!open) {
        _suggestions->hide();
        return;
    }
    _suggestions->Open(_textBox, SuggestionPopup::Side::Below);
}

void SearchBox::Focus()
{
    _textBox->setFocus(Qt::OtherFocusReason);
    show();
    _textBox->selectAll();
    SetIsSuggestionListOpen(true);
}

void SearchBox::SearchBox_TextChanged()
{
    // A new edit makes an earlier submission irrelevant: its text has not been sent yet, so it may
    // ask for suggestions again.
    _submited = false;
    const quint64 task = ++_lastTask;
    _showHideControlsTks.append(task);
    // Running timers are not cancelled; each carries its number and is ignored later if a newer
    // one exists. Having this object as context drops the timer if the box is destroyed first.
    QTimer::singleShot(Debounce, this, [this, task] { DebounceElapsed(task); });
}

void SearchBox::DebounceElapsed(quint64 task)
{
    // Only the newest delay acts; the older ones end silently.
    if (_showHideControlsTks.isEmpty() || _showHideControlsTks.back() != task)
        return;
    _showHideControlsTks.clear();
    // For example, typing at 0 ms and pressing Enter at 100 ms leaves this flag set when the delay
    // ends at 200 ms, so no change is reported.
    if (_submited) {
        SetIsSuggestionListOpen(false);
        return;
    }
    try {
        emit TextChanged(_textBox->text());
    } catch (...) {
        // A failing listener does not break the box.
    }
}

// Shared end of Enter and a click on an entry. Empty text is ignored entirely, leaving the list as
// it is.
void SearchBox::SB_QuerySubmitted(const QString& queryText, const QVariant& chosen)
{
    if (queryText.isEmpty())
        return;
    // Stays set until the next edit, so a delay still pending finds it.
    _submited = true;
    SetIsSuggestionListOpen(false);
    emit Submited(SearchBoxQuerySubmittedEventArgs { queryText, chosen });
}

void SearchBox::SearchBox_SuggestionChosen(const QVariant& item)
{
    _chosen = true;
    try {
        emit SuggestionChosen(item);
    } catch (...) {
        // A failing listener does not break the box.
    }
}

// Runs in a fixed order: announce the choice, put its text into the box without markup, then
// submit that text together with the item.
void SearchBox::Suggestion_Clicked(int row)
{
    const QListWidgetItem* entry = _suggestions->item(row);
    const QVariant item = ItemAt(row);
    SearchBox_SuggestionChosen(item);
    // The chosen entry's text goes into the box first: that change must not undo the submission.
    _textBox->setText(QTextDocumentFragment::fromHtml(entry->data(RichTextRole).toString()).toPlainText());
    // Changing the text has just cleared the submitted flag and started a delay; submitting
    // afterwards sets the flag again, so that delay closes the list.
    SB_QuerySubmitted(_textBox->text(), item);
}

// Returns true for keys that are used up here. Escape with a closed list is passed on, so it keeps
// its usual meaning elsewhere.
bool SearchBox::TextBox_KeyPress(int key)
{
    switch (key) {
    case Qt::Key_Down:
        MoveHighlight(1);
        return true;
    case Qt::Key_Up:
        MoveHighlight(-1);
        return true;
    case Qt::Key_Escape:
        if (!IsSuggestionListOpen())
            return false;
        SetIsSuggestionListOpen(false);
        return true;
    default:
        return false;
    }
}

void SearchBox::MoveHighlight(int step)
{
    if (_items.isEmpty())
        return;
    SetIsSuggestionListOpen(true);
    // Arrow keys announce the newly highlighted item but leave the box's text untouched;
    // submitting still takes Enter or a click.
    SearchBox_SuggestionChosen(ItemAt(_suggestions->MoveHighlight(step)));
}

// Row -1, meaning no current row, and rows past the end give an invalid variant instead of an
// out-of-range access.
QVariant SearchBox::ItemAt(int row) const
{
    return row >= 0 && row < _items.size() ? _items.at(row) : QVariant();
}

bool SearchBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _textBox) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, _textBox, &QLineEdit::selectAll);
            break;
        case QEvent::FocusOut:
            SetIsSuggestionListOpen(false);
            emit Unfocused();
            break;
        case QEvent::KeyPress:
            // Returning true keeps a handled key from the line edit; other events continue to it
            // after the work here.
            if (TextBox_KeyPress(static_cast<QKeyEvent*>(event)->key()))
                return true;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Corvane
