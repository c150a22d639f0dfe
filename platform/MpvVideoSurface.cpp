#include "MpvVideoSurface.h"

#include "MediaPlayer.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <mpv/client.h>
#include <mpv/render_gl.h>

namespace Platform {
namespace {

void* GetProcAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

} // namespace

MpvVideoSurface::MpvVideoSurface(QWidget* parent) : QOpenGLWidget(parent) {}

MpvVideoSurface::~MpvVideoSurface()
{
    FreeRenderContextNow();
    if (context())
        disconnect(context(), nullptr, this, nullptr);
}

bool MpvVideoSurface::IsSupported()
{
    static const bool supported = [] {
        // These platforms may make a GL context (the offscreen one does when a display is
        // around) but cannot show an OpenGL widget.
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return false;
        QOpenGLContext context;
        QOffscreenSurface surface;
        surface.create();
        const bool current = context.create() && surface.isValid() && context.makeCurrent(&surface);
        if (current)
            context.doneCurrent();
        return current;
    }();
    return supported;
}

void MpvVideoSurface::SetMediaPlayer(MediaPlayer* player)
{
    if (player == player_)
        return;
    if (player_)
        disconnect(player_, nullptr, this, nullptr);
    FreeRenderContextNow();
    player_ = player;
    if (!player)
        return;
    // The render context must go before the player's libmpv handle does.
    connect(
        player, &MediaPlayer::Terminating, this,
        [this] {
            FreeRenderContextNow();
            player_ = nullptr;
        },
        Qt::DirectConnection);
    connect(player, &MediaPlayer::CoreRetiring, this, &MpvVideoSurface::FreeRenderContextNow, Qt::DirectConnection);
    connect(player, &MediaPlayer::CoreReady, this, &MpvVideoSurface::RecreateRenderContext, Qt::DirectConnection);
    RecreateRenderContext();
}

void MpvVideoSurface::RecreateRenderContext()
{
    if (!isValid())
        return;
    makeCurrent();
    CreateRenderContext();
    doneCurrent();
    update();
}

void MpvVideoSurface::initializeGL()
{
    // The GL context goes when the widget moves to another window; libmpv's GL objects go
    // with it, while it is still current.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MpvVideoSurface::FreeRenderContextNow,
            Qt::DirectConnection);
    CreateRenderContext();
}

void MpvVideoSurface::paintGL()
{
    if (!render_) {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), static_cast<int>(width() * ratio),
                       static_cast<int>(height() * ratio), 0};
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(render_, params);
}

void MpvVideoSurface::CreateRenderContext()
{
    if (render_ || !player_ || !player_->handle_ || !QOpenGLContext::currentContext())
        return;
    mpv_opengl_init_params gl{&GetProcAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&render_, player_->handle_, params) < 0) {
        render_ = nullptr;
        return;
    }
    // Called on libmpv's render thread: it only asks for a repaint on the UI thread.
    mpv_render_context_set_update_callback(
        render_,
        [](void* surface) {
            QMetaObject::invokeMethod(static_cast<MpvVideoSurface*>(surface), qOverload<>(&QWidget::update),
                                      Qt::QueuedConnection);
        },
        this);
    player_->VideoOutputReady();
}

// Frees the render context with this widget's GL context current, as libmpv requires.
void MpvVideoSurface::FreeRenderContextNow()
{
    if (!render_)
        return;
    makeCurrent();
    mpv_render_context_free(render_);
    render_ = nullptr;
    doneCurrent();
}

} // namespace Platform
