#pragma once

#include <QOpenGLWidget>
#include <QPointer>
#include <QRect>

struct mpv_render_context;

namespace Platform {

class MediaPlayer;

// Shows the video of a MediaPlayer, drawn by libmpv's render API into this OpenGL widget, so
// ordinary widgets (controls, chat) can be its children and sit above the picture.
//
// Where no OpenGL context can be made (the offscreen platform of the tests, a broken driver)
// the element stays black and the player plays on without a picture. The render context lives
// with the widget's GL context: it is freed when that context goes (a move to another window)
// and made again when the widget is initialised anew, and always freed before the player's
// libmpv handle.
class MediaPlayerElement : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit MediaPlayerElement(QWidget* parent = nullptr);
    ~MediaPlayerElement() override;

    Platform::MediaPlayer* MediaPlayer() const { return player_; }
    // The player whose video the element shows; null shows nothing. The element does not
    // own the player.
    void SetMediaPlayer(Platform::MediaPlayer* player);

    // Full window: the element covers its whole window, and the window goes full screen.
    // Leaving puts the element back where it was and the window back in its former state.
    bool IsFullWindow() const { return fullWindow_; }
    void SetIsFullWindow(bool fullWindow);

    // Whether libmpv draws into the element (a render context exists).
    bool IsRendering() const { return render_ != nullptr; }

signals:
    void IsFullWindowChanged(bool fullWindow);

protected:
    void initializeGL() override;
    void paintGL() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateRenderContext();
    void FreeRenderContext();
    void EnterFullWindow();
    void LeaveFullWindow();

    QPointer<Platform::MediaPlayer> player_;
    mpv_render_context* render_ = nullptr;

    bool fullWindow_ = false;
    QPointer<QWidget> placeholder_; // holds the element's place while it covers the window
    QPointer<QWidget> homeParent_;
    QRect homeGeometry_;
    Qt::WindowStates windowStateBefore_;
};

} // namespace Platform
