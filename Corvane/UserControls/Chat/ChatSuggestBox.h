#pragma once

#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "UserControls/SuggestionPopup.h"

class QLineEdit;

namespace Corvane {

// The chat's send box: a line of text with a list of plain-text suggestions under it. Unlike
// the search box it never writes a chosen suggestion into its own text: the owner applies the
// choice itself. Every change of the text is reported at once.
class ChatSuggestBox : public QWidget {
    Q_OBJECT
public:
    explicit ChatSuggestBox(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);

    QString PlaceholderText() const;
    void SetPlaceholderText(const QString& text);

    // The suggestions offered; an empty list offers none and closes the list.
    QStringList Suggestions() const { return _suggestions; }
    void SetSuggestions(const QStringList& suggestions);

    bool IsSuggestionListOpen() const;
    void SetIsSuggestionListOpen(bool open);

    // Gives the text keyboard focus, the cursor at the end.
    void FocusText();

    QLineEdit* TextBox() const { return _textBox; }
    QListWidget* SuggestionList() const { return _list; }

signals:
    // Enter in the box, or a suggestion clicked; `chosen` is the suggestion picked (a text), or
    // invalid when none is.
    void QuerySubmitted(const QString& text, const QVariant& chosen);
    void TextChanged(const QString& text);
    // A suggestion was highlighted with the arrow keys or clicked.
    void SuggestionChosen(const QString& suggestion);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MoveHighlight(int step);
    void Suggestion_Clicked(int row);

    QLineEdit* _textBox = nullptr;
    SuggestionPopup* _list = nullptr;
    QStringList _suggestions;
};

} // namespace Corvane
