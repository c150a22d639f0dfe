#include "MediaPlayerElement.h"

#include "MediaPlayer.h"

#include <QEvent>
#include <QLayout>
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

MediaPlayerElement::MediaPlayerElement(QWidget* parent) : QOpenGLWidget(parent) {}

MediaPlayerElement::~MediaPlayerElement()
{
    if (fullWindow_)
        LeaveFullWindow();
    if (render_) {
        makeCurrent();
        FreeRenderContext();
        doneCurrent();
    }
}

void MediaPlayerElement::SetMediaPlayer(Platform::MediaPlayer* player)
{
    if (player == player_)
        return;
    if (player_)
        disconnect(player_, nullptr, this, nullptr);
    if (render_) {
        makeCurrent();
        FreeRenderContext();
        doneCurrent();
    }
    player_ = player;
    if (!player)
        return;
    // The render context must go before the player's libmpv handle does.
    connect(
        player, &MediaPlayer::Terminating, this,
        [this] {
            if (render_) {
                makeCurrent();
                FreeRenderContext();
                doneCurrent();
            }
            player_ = nullptr;
        },
        Qt::DirectConnection);
    if (isValid()) {
        makeCurrent();
        CreateRenderContext();
        doneCurrent();
        update();
    }
}

void MediaPlayerElement::initializeGL()
{
    // The GL context goes when the widget moves to another window; libmpv's GL objects go
    // with it, while it is still current.
    connect(
        context(), &QOpenGLContext::aboutToBeDestroyed, this,
        [this] {
            if (!render_)
                return;
            makeCurrent();
            FreeRenderContext();
            doneCurrent();
        },
        Qt::DirectConnection);
    CreateRenderContext();
}

void MediaPlayerElement::paintGL()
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

void MediaPlayerElement::CreateRenderContext()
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
        [](void* context) {
            auto* element = static_cast<MediaPlayerElement*>(context);
            QMetaObject::invokeMethod(element, qOverload<>(&QWidget::update), Qt::QueuedConnection);
        },
        this);
    player_->VideoOutputReady();
}

void MediaPlayerElement::FreeRenderContext()
{
    if (!render_)
        return;
    mpv_render_context_free(render_);
    render_ = nullptr;
}

void MediaPlayerElement::SetIsFullWindow(bool fullWindow)
{
    if (fullWindow == fullWindow_)
        return;
    if (fullWindow)
        EnterFullWindow();
    else
        LeaveFullWindow();
    fullWindow_ = fullWindow;
    emit IsFullWindowChanged(fullWindow);
}

void MediaPlayerElement::EnterFullWindow()
{
    QWidget* top = window();
    windowStateBefore_ = top->windowState();
    if (top != this) {
        homeParent_ = parentWidget();
        homeGeometry_ = geometry();
        // A stand-in keeps the element's place (in its layout, if it has one) meanwhile.
        placeholder_ = new QWidget(homeParent_);
        placeholder_->setSizePolicy(sizePolicy());
        placeholder_->setMinimumSize(minimumSize());
        placeholder_->setGeometry(homeGeometry_);
        if (QLayout* layout = homeParent_->layout())
            delete layout->replaceWidget(this, placeholder_);
        placeholder_->setVisible(isVisible());
        setParent(top);
        setGeometry(top->rect());
        show();
        raise();
    }
    top->installEventFilter(this);
    top->setWindowState(windowStateBefore_ | Qt::WindowFullScreen);
}

void MediaPlayerElement::LeaveFullWindow()
{
    QWidget* top = window();
    top->removeEventFilter(this);
    if (homeParent_) {
        setParent(homeParent_);
        QLayout* layout = homeParent_->layout();
        QLayoutItem* replaced = placeholder_ && layout ? layout->replaceWidget(placeholder_, this) : nullptr;
        if (replaced)
            delete replaced;
        else
            setGeometry(homeGeometry_);
        show();
    }
    delete placeholder_;
    homeParent_ = nullptr;
    top->setWindowState(windowStateBefore_ & ~Qt::WindowFullScreen);
}

bool MediaPlayerElement::eventFilter(QObject* watched, QEvent* event)
{
    if (fullWindow_ && watched == window()) {
        if (event->type() == QEvent::Resize && window() != this)
            setGeometry(window()->rect());
        // The window left full screen by other means (the window manager): so does the element.
        if (event->type() == QEvent::WindowStateChange && !(window()->windowState() & Qt::WindowFullScreen))
            QMetaObject::invokeMethod(this, [this] { SetIsFullWindow(false); }, Qt::QueuedConnection);
    }
    return QOpenGLWidget::eventFilter(watched, event);
}

} // namespace Platform
