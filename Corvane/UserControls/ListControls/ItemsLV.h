#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractItemModel;
class QListView;
class QModelIndex;
class QVBoxLayout;

namespace Platform {
class ImageEx;
}

namespace Corvane {

class TemplateDelegate;

// The single-column list of the browsing pages (search results, categories, videos): rows of
// live and offline channels, videos and categories, each drawn by the row of its template. A
// click opens the item (see ItemNavigation). The list keeps no state of its own: its items
// source is the list view's.
class ItemsLV : public QWidget {
    Q_OBJECT
public:
    // `images` defaults to the application's shared image loader.
    explicit ItemsLV(QWidget* parent = nullptr, Platform::ImageEx* images = nullptr);
    ~ItemsLV() override;

    // A list model whose rows carry an ItemPtr (ItemList, MyCollection); not owned.
    QAbstractItemModel* ItemsSource() const;
    void SetItemsSource(QAbstractItemModel* source);

    // A widget shown above the rows; the list owns it. None removes the one shown.
    QWidget* Header() const { return _header; }
    void SetHeader(QWidget* header);

    QListView* GV() const { return _gv; }

private:
    QVBoxLayout* _layout = nullptr;
    QListView* _gv = nullptr;
    TemplateDelegate* _delegate = nullptr;
    QPointer<QWidget> _header;
};

} // namespace Corvane
