/*
 * Joins a line edit and a popup list, and turns typing, keys and clicks into signals. The owner
 * hears of typed text and answers with suggestions, which open the popup while the text has focus.
 * Highlighting or clicking one is announced first, and a submission then carries the text as it
 * stands after the owner has reacted.
 */
#include "UserControls/Chat/ChatSuggestBox.h"

#include "UserControls/SuggestionPopup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace Corvane {

namespace {
constexpr int VisibleRows = 6;
}

ChatSuggestBox::ChatSuggestBox(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _textBox = new QLineEdit(this);
    _textBox->setObjectName(QStringLiteral("TextBox"));
    // The filter sees the arrow keys and Escape before the line edit does.
    _textBox->installEventFilter(this);
    layout->addWidget(_textBox);
    setFocusProxy(_textBox);

    _list = new SuggestionPopup(VisibleRows, this);

    connect(_textBox, &QLineEdit::textChanged, this, &ChatSuggestBox::TextChanged);
    connect(_textBox, &QLineEdit::returnPressed, this, [this] {
        // The row is read before the list closes, since a closed list counts as no choice and
        // Enter then submits the text alone.
        const int row = IsSuggestionListOpen() ? _list->currentRow() : -1;
        const QVariant chosen = row >= 0 && row < _suggestions.size() ? QVariant(_suggestions.at(row)) : QVariant();
        SetIsSuggestionListOpen(false);
        emit QuerySubmitted(_textBox->text(), chosen);
    });
    connect(_list, &SuggestionPopup::EntryClicked, this, &ChatSuggestBox::Suggestion_Clicked);
}

QString ChatSuggestBox::Text() const
{
    return _textBox->text();
}

void ChatSuggestBox::SetText(const QString& text)
{
    _textBox->setText(text);
}

QString ChatSuggestBox::PlaceholderText() const
{
    return _textBox->placeholderText();
}

void ChatSuggestBox::SetPlaceholderText(const QString& text)
{
    _textBox->setPlaceholderText(text);
}

void ChatSuggestBox::SetSuggestions(const QStringList& suggestions)
{
    _suggestions = suggestions;
    _list->clear();
    _list->addItems(_suggestions);
    _list->setCurrentRow(-1);
    // Suggestions that arrive after the focus has left are stored but do not pop up.
    SetIsSuggestionListOpen(!_suggestions.isEmpty() && _textBox->hasFocus());
}

bool ChatSuggestBox::IsSuggestionListOpen() const
{
    return _list->isVisible();
}

void ChatSuggestBox::SetIsSuggestionListOpen(bool open)
{
    if (!open || _suggestions.isEmpty()) {
        _list->hide();
        return;
    }
    // The list opens above the box: the send box sits at the bottom of the panel.
    _list->Open(_textBox, SuggestionPopup::Side::Above);
}

void ChatSuggestBox::FocusText()
{
    _textBox->setFocus(Qt::OtherFocusReason);
    _textBox->deselect();
    _textBox->end(false);
}

void ChatSuggestBox::MoveHighlight(int step)
{
    if (_suggestions.isEmpty())
        return;
    SetIsSuggestionListOpen(true);
    // The popup's return value is used as an index without a check, so the popup must hold exactly
    // the rows of _suggestions.
    emit SuggestionChosen(_suggestions.at(_list->MoveHighlight(step)));
}

void ChatSuggestBox::Suggestion_Clicked(int row)
{
    if (row < 0 || row >= _suggestions.size())
        return;
    // A copy, because a slot of SuggestionChosen may replace _suggestions before the second signal
    // is sent.
    const QString chosen = _suggestions.at(row);
    emit SuggestionChosen(chosen);
    SetIsSuggestionListOpen(false);
    emit QuerySubmitted(_textBox->text(), chosen);
}

bool ChatSuggestBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _textBox) {
        if (event->type() == QEvent::FocusOut) {
            SetIsSuggestionListOpen(false);
        } else if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Down:
                MoveHighlight(1);
                return true;
            case Qt::Key_Up:
                MoveHighlight(-1);
                return true;
            case Qt::Key_Escape:
                // Escape is swallowed only when it closes the list; otherwise it goes on to its
                // usual handling.
                if (IsSuggestionListOpen()) {
                    SetIsSuggestionListOpen(false);
                    return true;
                }
                break;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Corvane
