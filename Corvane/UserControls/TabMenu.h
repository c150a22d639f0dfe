#pragma once

#include <QStringList>
#include <QWidget>

class QListWidget;
class QPropertyAnimation;

namespace Corvane {

// A horizontal menu of entries with a selection indicator that slides under the selected entry
// and stretches to its width.
class TabMenu : public QWidget {
    Q_OBJECT
public:
    explicit TabMenu(QWidget* parent = nullptr);

    // The selected entry, -1 for none. Setting it selects the entry and scrolls it into view.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);

    // The menu entries, shown as plain text.
    QStringList Items() const;
    void SetItems(const QStringList& items);

    // Paints the indicator with the application's accent brush, and again whenever it changes.
    void SetAccentIndicator(bool accent);

    QListWidget* List() const { return _menuLV; }
    QWidget* Indicator() const { return _selectionIndicator; }

    // How long the indicator waits before it is placed a second time, after the menu's layout
    // has settled.
    static constexpr int ResyncDelayMs = 100;

signals:
    // The selection changed, or an entry was clicked (the selected one too); read
    // SelectedIndex.
    void SelectionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MenuLV_SelectionChanged();
    // Moves the indicator under the selected entry now and once more after ResyncDelayMs.
    void SyncIndicator();
    void PlaceIndicator(bool animated);
    void PaintAccent();

    QListWidget* _menuLV = nullptr;
    QWidget* _selectionIndicator = nullptr;
    QPropertyAnimation* _indicatorAnimation = nullptr;
    bool _accent = false;
};

} // namespace Corvane
