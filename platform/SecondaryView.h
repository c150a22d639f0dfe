#pragma once

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

namespace Platform {

// A window of its own beside the main window, found again by a small id: the program keeps the
// id, not the window, and asks for the window when it wants it back. The window deletes itself
// once it is closed; from then on its id finds nothing.
class SecondaryView : public QWidget {
    Q_OBJECT
public:
    // A new, hidden window with the next id.
    static SecondaryView* CreateNewView();
    // The open window of that id; null when there is none (never made, or closed).
    static SecondaryView* FromId(int id);
    // Brings the window of that id to the front; false when there is no such window.
    static bool SwitchTo(int id);

    ~SecondaryView() override;

    int Id() const { return _id; }

    // The window's one child, filling it; a content set earlier is deleted.
    void SetContent(QWidget* content);
    QWidget* Content() const { return _content; }

    // The window cannot be made smaller than this.
    void SetPreferredMinSize(const QSize& size);
    void SetTitle(const QString& title);
    // Resizes the window, kept at or above its minimum; false when nothing could change.
    bool TryResizeView(const QSize& size);
    // Shows the window and makes it the active one.
    void TryShowAsStandalone();

signals:
    // The window was closed (by the viewer or by the program) and is about to go.
    void Consolidated();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit SecondaryView(int id);

    int _id;
    QPointer<QWidget> _content;
    bool _consolidated = false;
    static inline QHash<int, QPointer<SecondaryView>> _views;
    static inline int _nextId = 1;
};

} // namespace Platform
