#pragma once

#include <QOpenGLWidget>
#include <QPointer>

struct mpv_render_context;

namespace Platform {

class MediaPlayer;

// The OpenGL surface inside a MediaPlayerElement: libmpv's render API draws the player's video
// into it. The render context lives with the widget's GL context: it is freed when that
// context goes (a move to another window) and made again when the widget is initialised anew
// or the player moves to a fresh libmpv core, and always freed before the player's libmpv
// handle goes, with the GL context current.
class MpvVideoSurface : public QOpenGLWidget {
public:
    explicit MpvVideoSurface(QWidget* parent = nullptr);
    ~MpvVideoSurface() override;

    void SetMediaPlayer(MediaPlayer* player);
    bool IsRendering() const { return render_ != nullptr; }

    // Whether this desktop can give the surface a GL context at all. The offscreen platform
    // of the tests cannot show one, even where it can make a context, and a QOpenGLWidget
    // shown there brings the program down.
    static bool IsSupported();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void CreateRenderContext();
    // With the widget's GL context made current, once it has one.
    void RecreateRenderContext();
    void FreeRenderContextNow();

    QPointer<MediaPlayer> player_;
    mpv_render_context* render_ = nullptr;
};

} // namespace Platform
