/*
 * Keeps a video surface as the bottom child of a black widget, at the widget's size. Going full
 * window moves the element to its top-level window, leaves a placeholder behind and records the
 * old parent, geometry and window state, from which leaving restores them. Meanwhile an event
 * filter on the window follows its size and notices when it leaves full screen by other means.
 */
#include "MediaPlayerElement.h"

#include "MediaPlayer.h"

#include "MpvVideoSurface.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>

namespace Platform {

MediaPlayerElement::MediaPlayerElement(QWidget* parent) : QWidget(parent)
{
    if (MpvVideoSurface::IsSupported()) {
        surface_ = new MpvVideoSurface(this);
        surface_->setGeometry(rect());
        surface_->lower();
    }
}

MediaPlayerElement::~MediaPlayerElement()
{
    if (fullWindow_)
        LeaveFullWindow();
}

void MediaPlayerElement::SetMediaPlayer(Platform::MediaPlayer* player)
{
    player_ = player;
    if (surface_)
        surface_->SetMediaPlayer(player);
}

bool MediaPlayerElement::IsRendering() const
{
    return surface_ && surface_->IsRendering();
}

void MediaPlayerElement::SetPictureShown(bool shown)
{
    pictureShown_ = shown;
    if (surface_)
        surface_->setVisible(shown);
}

void MediaPlayerElement::paintEvent(QPaintEvent*)
{
    // Black where there is no picture; the surface covers this when it exists.
    QPainter(this).fillRect(rect(), Qt::black);
}

void MediaPlayerElement::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (surface_)
        surface_->setGeometry(rect());
}

void MediaPlayerElement::SetIsFullWindow(bool fullWindow)
{
    if (fullWindow == fullWindow_)
        return;
    if (fullWindow)
        EnterFullWindow();
    else
        LeaveFullWindow();
    // Set after the switch, so eventFilter ignores the window events that entering itself causes.
    fullWindow_ = fullWindow;
    emit IsFullWindowChanged(fullWindow);
}

void MediaPlayerElement::EnterFullWindow()
{
    QWidget* top = window();
    windowStateBefore_ = top->windowState();
    // An element that is its own window needs no move; homeParent_ then stays null, which tells
    // LeaveFullWindow to skip the way back.
    if (top != this) {
        homeParent_ = parentWidget();
        homeGeometry_ = geometry();
        // A stand-in keeps the element's place (in its layout, if it has one) meanwhile.
        placeholder_ = new QWidget(homeParent_);
        placeholder_->setSizePolicy(sizePolicy());
        placeholder_->setMinimumSize(minimumSize());
        placeholder_->setGeometry(homeGeometry_);
        // replaceWidget hands over the layout item it took out, and the caller must delete it.
        if (QLayout* layout = homeParent_->layout())
            delete layout->replaceWidget(this, placeholder_);
        placeholder_->setVisible(isVisible());
        setParent(top);
        setGeometry(top->rect());
        // setParent hides a widget, so it has to be shown again.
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
        // Null when there is no layout or the placeholder is gone; the recorded geometry is used
        // then.
        QLayoutItem* replaced = placeholder_ && layout ? layout->replaceWidget(placeholder_, this) : nullptr;
        if (replaced)
            delete replaced;
        else
            setGeometry(homeGeometry_);
        show();
    }
    delete placeholder_;
    homeParent_ = nullptr;
    // A window that was maximised returns maximised; the full screen bit is cleared even if it was
    // set before.
    top->setWindowState(windowStateBefore_ & ~Qt::WindowFullScreen);
}

bool MediaPlayerElement::eventFilter(QObject* watched, QEvent* event)
{
    // The way out is queued because it removes this filter and moves the element, which should
    // wait until the event has been delivered.
    if (fullWindow_ && watched == window()) {
        if (event->type() == QEvent::Resize && window() != this)
            setGeometry(window()->rect());
        // The window left full screen by other means (the window manager): so does the element.
        if (event->type() == QEvent::WindowStateChange && !(window()->windowState() & Qt::WindowFullScreen))
            QMetaObject::invokeMethod(this, [this] { SetIsFullWindow(false); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Platform
