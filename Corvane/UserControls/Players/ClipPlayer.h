#pragma once

#include "Data/Clip.h"

#include <QString>
#include <QUrl>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QPushButton;

namespace Corvane {

class PlayerUC;

// The clip overlay of the main page, over the content frame: a dimmed backdrop and a panel that
// plays a clip in a player of its own (the application's player keeps playing underneath) with
// the clip's title, broadcaster, game, creator, view count and date, and its web link to copy
// or share. A click on the backdrop or the close button hides it and stops the clip.
class ClipPlayer : public QWidget {
    Q_OBJECT
public:
    explicit ClipPlayer(QWidget* parent = nullptr);

    // Shows the overlay with `clip` at once, asks the service for its renditions and plays the
    // one the quality setting picks. A failed request propagates once the overlay is showing,
    // with nothing playing. A Show overtaken by a later Show or by closing ends quietly when its
    // reply comes, whatever the reply.
    QCoro::Task<> Show(CorvaneApi::Data::Clip clip);

    // Tells the viewer in the overlay's status line what went wrong; a new Show clears it.
    void ShowFailure(const QString& text);

    // The clip shown last; none before the first Show.
    const std::optional<CorvaneApi::Data::Clip>& ShownClip() const { return _clip; }
    // The clip's page on the service's web site: <web root>/<broadcaster>/clip/<slug>.
    static QUrl WebLink(const CorvaneApi::Data::Clip& clip);
    PlayerUC* Player() const { return _player; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildPanel();
    void UpdateBindings();
    void ShowStatus(const QString& text);
    void CloseBtn_Click();
    void Grid_Tapped();
    void CopyBtn_Click();
    void ShareBtn_Click();
    void Player_SizeChanged();

    std::optional<CorvaneApi::Data::Clip> _clip;
    // Bumped by every Show and by closing: a reply for an older one is dropped.
    quint64 _generation = 0;

    QWidget* _backdrop = nullptr;
    QWidget* _panel = nullptr;
    PlayerUC* _player = nullptr;
    QLabel* _titleTB = nullptr;
    QLabel* _broadcasterTB = nullptr;
    QLabel* _gameTB = nullptr;
    QLabel* _creatorTB = nullptr;
    QLabel* _viewCountTB = nullptr;
    QLabel* _dateTB = nullptr;
    QLabel* _copyTB = nullptr;
    QLabel* _statusTB = nullptr;
    QPushButton* _copyBtn = nullptr;
    QPushButton* _shareBtn = nullptr;
    QPushButton* _closeBtn = nullptr;
};

} // namespace Corvane
