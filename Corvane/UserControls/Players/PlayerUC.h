#pragma once

#include <QWidget>

namespace Corvane {

// The application's single player control. It floats over the main page's content frame: the
// player page lays it out over its own player area, and elsewhere it shrinks into the mini
// player. It will hold the media element; for now it carries the window's full-window mode and
// tells whether compact-overlay (picture-in-picture) mode is on.
class PlayerUC : public QWidget {
    Q_OBJECT
public:
    explicit PlayerUC(QWidget* parent = nullptr);

    // The media element's full-window mode: the application's window fills the screen.
    bool IsFullWindow() const;
    void SetIsFullWindow(bool value);

signals:
    // Compact-overlay mode was entered (true) or left (false).
    void PiPModeChanged(bool on);
};

} // namespace Corvane
