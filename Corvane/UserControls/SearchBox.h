#pragma once

#include <QList>
#include <QSize>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include "UserControls/SuggestionPopup.h"

#include <chrono>
#include <functional>

class QLineEdit;

namespace Corvane {

// What a submission carries: the text in the box and, when the viewer picked an entry of the
// suggestion list, that entry.
struct SearchBoxQuerySubmittedEventArgs {
    QString QueryText;
    QVariant ChosenSuggestion; // invalid when no suggestion was chosen
};

// A search field with a suggestion list. Raw text changes become one TextChanged 200 ms after
// the last of them; a submission made within those 200 ms closes the list instead, so the
// suggestions of a query already sent are not asked for.
class SearchBox : public QWidget {
    Q_OBJECT
public:
    // The rich text that shows one entry of the suggestion list.
    using ItemSelector = std::function<QString(const QVariant& item)>;
    // The picture beside an entry: its address and size, and whether a verified mark follows
    // the text. An entry without an address shows none.
    struct EntryPicture {
        QUrl Address;
        QSize Size;
        bool Verified = false;
    };
    using PictureSelector = std::function<EntryPicture(const QVariant& item)>;

    static constexpr std::chrono::milliseconds Debounce { 200 };

    explicit SearchBox(QWidget* parent = nullptr);

    QString PlackeholderText() const;
    void SetPlackeholderText(const QString& text);

    // The entries of the suggestion list; each is shown through the selector.
    QVariantList ItemsSource() const { return _items; }
    void SetItemsSource(const QVariantList& items);

    // Without a selector an entry shows its text form, as plain text.
    ItemSelector Selector() const { return _selector; }
    void SetSelector(ItemSelector selector);
    void SetPictureSelector(PictureSelector selector);

    QString Text() const;
    void SetText(const QString& text);

    bool IsSuggestionListOpen() const;
    void SetIsSuggestionListOpen(bool open);

    // Gives the box keyboard focus, shows the control, selects its text and opens the list.
    void Focus();

    QLineEdit* TextBox() const { return _textBox; }
    QListWidget* SuggestionList() const { return _suggestions; }

signals:
    void Submited(const Corvane::SearchBoxQuerySubmittedEventArgs& e);
    void SuggestionChosen(const QVariant& item);
    // The debounced change, with the box's text.
    void TextChanged(const QString& text);
    void Unfocused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SearchBox_TextChanged();
    void DebounceElapsed(quint64 task);
    void SB_QuerySubmitted(const QString& queryText, const QVariant& chosen);
    void SearchBox_SuggestionChosen(const QVariant& item);
    void Suggestion_Clicked(int row);
    bool TextBox_KeyPress(int key);
    void MoveHighlight(int step);
    QVariant ItemAt(int row) const;

    QLineEdit* _textBox = nullptr;
    SuggestionPopup* _suggestions = nullptr;
    QVariantList _items;
    ItemSelector _selector;
    PictureSelector _pictureSelector;

    // The pending debounce delays, newest last.
    QList<quint64> _showHideControlsTks;
    quint64 _lastTask = 0;
    bool _submited = false;
    bool _chosen = false;
};

} // namespace Corvane
