#pragma once

#include <QWidget>

namespace Corvane {

// The application's single player control. It floats over the main page's content frame: the
// player page lays it out over its own player area, and elsewhere it shrinks into the mini
// player. It carries the main window's full-window mode and tells when the window enters or
// leaves its compact overlay (picture-in-picture); playback joins it with the media element.
class PlayerUC : public QWidget {
    Q_OBJECT
public:
    explicit PlayerUC(QWidget* parent = nullptr);

    // The media element's full-window mode: the application's main window fills the screen.
    bool IsFullWindow() const;
    void SetIsFullWindow(bool value);

signals:
    // The main window entered (true) or left (false) its compact overlay.
    void PiPModeChanged(bool on);
};

} // namespace Corvane
