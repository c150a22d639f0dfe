/*
 * Keeps an indicator widget, drawn over a horizontal list, aligned with the selected item.
 * Selection changes and clicks both pass through MenuLV_SelectionChanged, which tells listeners
 * first and then slides the indicator through SyncIndicator. Scrolling, resizing and relayout call
 * PlaceIndicator without animation, so the indicator sticks to its item. The list's own selection
 * is the only record of what is selected; nothing is cached beside it.
 */
#include "TabMenu.h"

#include "AppResources.h"

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace Corvane {

namespace {

const QString AccentBrush = QStringLiteral("SystemControlBackgroundAccentBrush");
constexpr int IndicatorHeight = 3;
constexpr int SlideMs = 150;

} // namespace

TabMenu::TabMenu(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _menuLV = new QListWidget(this);
    _menuLV->setObjectName(QStringLiteral("MenuLV"));
    _menuLV->setFlow(QListView::LeftToRight);
    _menuLV->setWrapping(false);
    _menuLV->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _menuLV->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _menuLV->setFrameShape(QFrame::NoFrame);
    _menuLV->setSpacing(4);
    _menuLV->setSelectionMode(QAbstractItemView::SingleSelection);
    _menuLV->setUniformItemSizes(false);
    // Layout requests go to the viewport, and eventFilter needs them to notice that items may have
    // moved.
    _menuLV->viewport()->installEventFilter(this);
    layout->addWidget(_menuLV);

    _selectionIndicator = new QWidget(this);
    _selectionIndicator->setObjectName(QStringLiteral("SelectionIndicator"));
    _selectionIndicator->setAttribute(Qt::WA_StyledBackground);
    _selectionIndicator->setStyleSheet(QStringLiteral("background: palette(text);"));
    // Stays hidden until SyncIndicator first finds a selected entry; PlaceIndicator does nothing
    // before that.
    _selectionIndicator->hide();
    _indicatorAnimation = new QPropertyAnimation(_selectionIndicator, "geometry", this);
    _indicatorAnimation->setDuration(SlideMs);
    _indicatorAnimation->setEasingCurve(QEasingCurve::OutCubic);

    connect(_menuLV, &QListWidget::itemSelectionChanged, this, &TabMenu::MenuLV_SelectionChanged);
    // itemClicked also reports a click on the entry already selected, which changes no selection.
    // A click that does change it runs the handler twice.
    connect(_menuLV, &QListWidget::itemClicked, this, &TabMenu::MenuLV_SelectionChanged);
    connect(_menuLV->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceIndicator(false); });
}

int TabMenu::SelectedIndex() const
{
    const QList<QListWidgetItem*> selected = _menuLV->selectedItems();
    return selected.isEmpty() ? -1 : _menuLV->row(selected.front());
}

// An index outside the list clears the selection. Selecting a new entry emits SelectionChanged
// before the scrolling below starts.
void TabMenu::SetSelectedIndex(int index)
{
    if (index < 0 || index >= _menuLV->count()) {
        _menuLV->clearSelection();
        return;
    }
    QListWidgetItem* item = _menuLV->item(index);
    _menuLV->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    _menuLV->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

QStringList TabMenu::Items() const
{
    QStringList items;
    for (int i = 0; i < _menuLV->count(); ++i)
        items << _menuLV->item(i)->text();
    return items;
}

void TabMenu::SetItems(const QStringList& items)
{
    _menuLV->clear();
    _menuLV->addItems(items);
    // A row hint of 20 gives 20 + 2 * 4 + 3 = 31: the spacing above and below the entry plus a
    // strip for the indicator.
    _menuLV->setFixedHeight(_menuLV->sizeHintForRow(0) + 2 * _menuLV->spacing() + IndicatorHeight);
}

void TabMenu::SetAccentIndicator(bool accent)
{
    // Works one way: false does nothing, and a second true is ignored so that the connection below
    // is made just once.
    if (!accent || _accent)
        return;
    _accent = true;
    PaintAccent();
    // A new accent colour reaches the indicator at once.
    connect(&AppResources::Events(), &AppResources::ResourceChanged, this, [this](const QString& key) {
        if (key == AccentBrush)
            PaintAccent();
    });
}

void TabMenu::PaintAccent()
{
    // Falls back to the palette's highlight colour when the resource has no value.
    const QColor color = AppResources::Color(AccentBrush).value_or(QApplication::palette().color(QPalette::Highlight));
    _selectionIndicator->setStyleSheet(QStringLiteral("background: %1;").arg(color.name()));
}

void TabMenu::MenuLV_SelectionChanged()
{
    emit SelectionChanged();
    SyncIndicator();
}

void TabMenu::SyncIndicator()
{
    if (_menuLV->selectedItems().isEmpty())
        return;
    // Must come before PlaceIndicator, which skips a hidden indicator. Raising it keeps the list
    // from covering it.
    _selectionIndicator->show();
    _selectionIndicator->raise();
    PlaceIndicator(true);
    QTimer::singleShot(ResyncDelayMs, this, [this] { PlaceIndicator(true); });
}

void TabMenu::PlaceIndicator(bool animated)
{
    const QList<QListWidgetItem*> selected = _menuLV->selectedItems();
    if (selected.isEmpty() || !_selectionIndicator->isVisibleTo(this))
        return;
    // The item's rectangle is in viewport coordinates, which already follow the scrolling.
    const QRect item = _menuLV->visualItemRect(selected.front());
    const QPoint origin = _menuLV->viewport()->mapTo(this, item.topLeft());
    // The indicator lies along the bottom edge of this widget: at a height of 31 it starts at y 28
    // and takes the item's x and width.
    const QRect target(origin.x(), height() - IndicatorHeight, item.width(), IndicatorHeight);
    // A slide still running would overwrite a geometry set directly. The next slide starts from
    // wherever this one stopped, so quick changes of selection do not jump.
    _indicatorAnimation->stop();
    if (!animated || _selectionIndicator->geometry().width() <= 0) {
        _selectionIndicator->setGeometry(target);
        return;
    }
    _indicatorAnimation->setStartValue(_selectionIndicator->geometry());
    _indicatorAnimation->setEndValue(target);
    _indicatorAnimation->start();
}

void TabMenu::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceIndicator(false);
}

bool TabMenu::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the viewport handles the event; the zero timer defers placing until
    // control is back in the event loop.
    if (watched == _menuLV->viewport() && event->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, [this] { PlaceIndicator(false); });
    return QWidget::eventFilter(watched, event);
}

} // namespace Corvane
