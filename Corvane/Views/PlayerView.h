#pragma once

#include "Page.h"

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;

namespace Corvane {

// What the player page is opened on: a channel's live stream, or one of its recorded videos.
struct PlayerViewParameter {
    QString Login;
    bool IsLive = true;
    std::optional<QString> VideoId; // only for a recorded video (IsLive false)
};

// Where the single player shows: in full on the player page, as the mini player over another
// page, or nowhere.
enum class PlayerVisibilityStates { Maximized = 0, Minmized = 1, Closed = 2 };

// The static events of the player page.
class PlayerViewEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void TheaterModeChanged(bool on);
};

// The player page: hosts the application's single player (MainPage::Player) over its player
// area. The page is kept by the frame, so the channel it shows survives leaving it; arriving
// with no parameter shows the same channel again.
class PlayerView : public Platform::Page {
    Q_OBJECT
public:
    PlayerView();
    ~PlayerView() override;

    static inline PlayerVisibilityStates PlayerState = PlayerVisibilityStates::Closed;
    // The player page that exists, if any.
    static inline QPointer<PlayerView> Self;
    static PlayerViewEvents& Events();

    // Lays the player out as the mini player over the current page; unless `temp`, the
    // player's state becomes Minmized first.
    void Minimize(bool temp);
    // Lays the player out in full over this page's player area.
    QCoro::Task<> Maximize(bool reload);

    const PlayerViewParameter& Parameter() const { return _parameter; }

protected:
    void OnNavigatedTo(const Platform::NavigationEventArgs& e) override;
    void OnNavigatedFrom(const Platform::NavigationEventArgs& e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOutMaximized();

    PlayerViewParameter _parameter;
    QWidget* _playerArea = nullptr;
    QLabel* _channelText = nullptr;
};

} // namespace Corvane

Q_DECLARE_METATYPE(Corvane::PlayerViewParameter)
