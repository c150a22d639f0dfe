#include "UserControls/Chat/ChatSuggestBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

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
    _textBox->installEventFilter(this);
    layout->addWidget(_textBox);
    setFocusProxy(_textBox);

    // A window of its own that never takes the focus, so typing goes on in the box.
    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("SuggestionList"));
    _list->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    _list->setAttribute(Qt::WA_ShowWithoutActivating);
    _list->setFocusPolicy(Qt::NoFocus);
    _list->hide();

    connect(_textBox, &QLineEdit::textChanged, this, &ChatSuggestBox::TextChanged);
    connect(_textBox, &QLineEdit::returnPressed, this, [this] {
        const int row = IsSuggestionListOpen() ? _list->currentRow() : -1;
        const QVariant chosen = row >= 0 && row < _suggestions.size() ? QVariant(_suggestions.at(row)) : QVariant();
        SetIsSuggestionListOpen(false);
        emit QuerySubmitted(_textBox->text(), chosen);
    });
    connect(_list, &QListWidget::itemClicked, this, &ChatSuggestBox::Suggestion_Clicked);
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
    PlaceList();
    _list->show();
    _list->raise();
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
    const int count = static_cast<int>(_suggestions.size());
    int row = _list->currentRow() + step;
    row = row < 0 ? count - 1 : row % count;
    _list->setCurrentRow(row);
    emit SuggestionChosen(_suggestions.at(row));
}

void ChatSuggestBox::Suggestion_Clicked(QListWidgetItem* item)
{
    const int row = _list->row(item);
    if (row < 0 || row >= _suggestions.size())
        return;
    const QString chosen = _suggestions.at(row);
    emit SuggestionChosen(chosen);
    SetIsSuggestionListOpen(false);
    emit QuerySubmitted(_textBox->text(), chosen);
}

void ChatSuggestBox::PlaceList()
{
    const int rows = std::min(VisibleRows, static_cast<int>(_suggestions.size()));
    int height = 2 * _list->frameWidth();
    for (int row = 0; row < rows; ++row)
        height += _list->sizeHintForRow(row);
    // The list opens above the box: the send box sits at the bottom of the panel.
    const QPoint topLeft = _textBox->mapToGlobal(QPoint(0, -height));
    _list->setGeometry(QRect(topLeft, QSize(_textBox->width(), height)));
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
