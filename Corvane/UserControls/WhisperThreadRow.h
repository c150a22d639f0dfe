#pragma once

#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QUrl;

namespace Corvane {

class MessageTB;
class RemoteImages;
class WhisperThreadVM;

// One row of the whisper thread list: the other participant's picture and name, the unread
// marker and count, and the newest message through the message control, bold while unread.
// It follows its thread's changes. Clicks pass through to the list, which opens the thread.
class WhisperThreadRow : public QWidget {
    Q_OBJECT
public:
    // `viewerLogin` is read at every refresh: the row names the participant who is not the viewer.
    WhisperThreadRow(std::shared_ptr<WhisperThreadVM> thread, const QString* viewerLogin, RemoteImages* images,
                     QWidget* parent = nullptr);

    const std::shared_ptr<WhisperThreadVM>& Thread() const { return _thread; }

    QLabel* NameTB;
    QLabel* CountTB;
    QFrame* UnreadMarker;
    MessageTB* LastMsgTB;

signals:
    // The row's height for a given width may have changed.
    void HeightChanged();

private:
    void OnPropertyChanged(const QString& name);
    void ShowState();
    void ShowPicture();
    void OnPictureLoaded(const QUrl& address);

    std::shared_ptr<WhisperThreadVM> _thread;
    const QString* _viewerLogin;
    RemoteImages* _images;
    QLabel* _picture;
};

} // namespace Corvane
