#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>

namespace Corvane {

// The one type of every entry of the application's item lists (grids, lists, paged
// collections, search groups). Each item view model derives from ItemVM; a list holds
// ItemPtr and finds the kind with dynamic_cast (std::dynamic_pointer_cast), as MySelector
// does to pick a template. A list may hold a null ItemPtr (a discover shelf's item of a kind
// that has no view model); it gets no template and does nothing on click.
//
// Items are QObjects so that those whose state changes in place (friend rows, notifications,
// whisper threads) can say so: PropertyChanged(name) tells a bound view to re-read that value.
// An item that must leave the list that shows it (an unfriended friend, an archived thread)
// emits RemoveRequested; ItemList removes it. Items never walk the widgets around them.
class ItemVM : public QObject {
    Q_OBJECT
public:
    ItemVM() = default;
    ~ItemVM() override;

    // The id that paged lists compare to drop an item they already show; empty for an item
    // without an id, which is never taken for a repeat.
    virtual QString ItemId() const;

    void NotifyPropertyChanged(const QString& name);

signals:
    void PropertyChanged(QString name);
    void RemoveRequested();
    // The service refused an action of the row; the row is as it was, the list's owner says so.
    void ActionRefused(QString message);
};

using ItemPtr = std::shared_ptr<ItemVM>;

// Each record in its view model VM, in the records' order; a list shows items, not records.
template <class VM, class Record>
QList<ItemPtr> WrapItems(const QList<std::shared_ptr<Record>>& records)
{
    QList<ItemPtr> items;
    items.reserve(records.size());
    for (const auto& record : records)
        items.append(std::make_shared<VM>(record));
    return items;
}

} // namespace Corvane

Q_DECLARE_METATYPE(Corvane::ItemPtr)
