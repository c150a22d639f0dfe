#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace Platform {

class MediaPlayer;
class MpvVideoSurface;

// Shows the video of a MediaPlayer. libmpv's render API draws it into an OpenGL surface at
// the bottom of the element, so ordinary widgets (controls, chat) can be children of the
// element and sit above the picture.
//
// Where no OpenGL context can be made (the offscreen platform of the tests, a broken driver)
// the element has no surface and stays black, and the player plays on without a picture.
class MediaPlayerElement : public QWidget {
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

    // Whether libmpv draws into the element.
    bool IsRendering() const;

    // Whether the player's picture shows. Hidden, the element is black whatever the surface
    // last drew: a new source's picture is shown from its first frame, not the old one's.
    bool IsPictureShown() const { return pictureShown_; }
    void SetPictureShown(bool shown);

signals:
    void IsFullWindowChanged(bool fullWindow);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnterFullWindow();
    void LeaveFullWindow();

    QPointer<Platform::MediaPlayer> player_;
    MpvVideoSurface* surface_ = nullptr;
    bool pictureShown_ = true;

    bool fullWindow_ = false;
    QPointer<QWidget> placeholder_; // holds the element's place while it covers the window
    QPointer<QWidget> homeParent_;
    QRect homeGeometry_;
    Qt::WindowStates windowStateBefore_;
};

} // namespace Platform
