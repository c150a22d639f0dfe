#pragma once

#include "Data/MTag.h"

#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QHBoxLayout;

namespace Corvane {

class SearchBox;

// The tag filter of the browse page and the category page: a search box that offers tags, and
// the chosen tags as chips, each with a remove button. Choosing or removing a tag raises
// TagsChanged with the ids of the tags chosen now; a tag already chosen is not added again.
//
// The offered tags come from the service: the category tags (an empty search in the category
// scope) for a category list, the service's top tags for a live list, and what the search box's
// text finds as the viewer types. A reply that a newer one has overtaken is dropped, and a
// failed one leaves the offered tags as they were.
class BrowserFilterUC : public QWidget {
    Q_OBJECT
public:
    explicit BrowserFilterUC(QWidget* parent = nullptr);

    // Empties the chosen tags at once (without TagsChanged), then loads the tags to offer for a
    // category list (`isCate`) or a live list. Never fails.
    QCoro::Task<> LoadData(bool isCate);

    // The ids of the chosen tags, in the order chosen.
    QStringList CurrentTags() const;
    const QList<CorvaneApi::Data::MTag>& Items() const { return _items; }
    bool IsCate() const { return _isCate; }

    SearchBox* SB() const { return _sb; }
    QWidget* LV() const { return _lv; }

    // Removes the chosen tag with that id and raises TagsChanged with the tags that remain.
    void RemoveTagBtn_Click(const QString& tagId);

signals:
    void TagsChanged(const QStringList& tags);

private:
    QCoro::Task<> SB_TextChanged(QString text);
    void SB_SuggestionChosen(const QVariant& item);
    void ShowSuggestions(const QList<CorvaneApi::Data::MTag>& tags);
    void RebuildChips();

    SearchBox* _sb = nullptr;
    QWidget* _lv = nullptr;
    QHBoxLayout* _chips = nullptr;
    QList<CorvaneApi::Data::MTag> _items;
    bool _isCate = false;
    // Every suggestion request takes the next number; only the newest one's reply is shown.
    quint64 _suggestionGeneration = 0;
};

} // namespace Corvane

Q_DECLARE_METATYPE(CorvaneApi::Data::MTag)
