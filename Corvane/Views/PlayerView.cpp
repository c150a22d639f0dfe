#include "PlayerView.h"

#include "MainPage.h"
#include "UserControls/Players/PlayerUC.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace Corvane {

namespace {

// The mini player's size and its distance from the content frame's bottom-right corner.
constexpr int MiniPlayerWidth = 320;
constexpr int MiniPlayerMargin = 12;

} // namespace

PlayerView::PlayerView()
{
    setObjectName(QStringLiteral("PlayerView"));
    SetNavigationCacheMode(Platform::NavigationCacheMode::Required);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _playerArea = new QWidget(this);
    _playerArea->setObjectName(QStringLiteral("PlayerPlaceholder"));
    _playerArea->setMinimumHeight(180);
    _playerArea->installEventFilter(this);
    layout->addWidget(_playerArea, 1);

    _channelText = new QLabel(this);
    _channelText->setObjectName(QStringLiteral("ChannelNameTB"));
    _channelText->setTextFormat(Qt::PlainText);
    layout->addWidget(_channelText);

    Self = this;
}

PlayerView::~PlayerView() = default;

PlayerViewEvents& PlayerView::Events()
{
    static PlayerViewEvents events;
    return events;
}

void PlayerView::OnNavigatedTo(const Platform::NavigationEventArgs& e)
{
    Self = this;
    if (e.Parameter.canConvert<PlayerViewParameter>()) {
        _parameter = e.Parameter.value<PlayerViewParameter>();
        _channelText->setText(_parameter.Login);
    }
    Maximize(false);
}

void PlayerView::OnNavigatedFrom(const Platform::NavigationEventArgs&)
{
    if (PlayerState == PlayerVisibilityStates::Maximized)
        Minimize(false);
}

void PlayerView::Minimize(bool temp)
{
    if (!temp)
        PlayerState = PlayerVisibilityStates::Minmized;
    PlayerUC* player = MainPage::Player;
    if (!player || !player->parentWidget())
        return;
    const QSize area = player->parentWidget()->size();
    const int width = std::min(MiniPlayerWidth, std::max(1, area.width() / 2));
    const int height = width * 9 / 16;
    player->setGeometry(
        area.width() - width - MiniPlayerMargin, area.height() - height - MiniPlayerMargin, width, height);
    player->show();
    player->raise();
}

QCoro::Task<> PlayerView::Maximize(bool)
{
    PlayerState = PlayerVisibilityStates::Maximized;
    LayOutMaximized();
    co_return;
}

void PlayerView::LayOutMaximized()
{
    PlayerUC* player = MainPage::Player;
    if (!player || !player->parentWidget() || PlayerState != PlayerVisibilityStates::Maximized)
        return;
    if (!player->parentWidget()->isAncestorOf(_playerArea)) {
        // Not shown by the main page's frame (yet): nothing to lay the player over.
        return;
    }
    const QPoint origin = _playerArea->mapTo(player->parentWidget(), QPoint(0, 0));
    player->setGeometry(QRect(origin, _playerArea->size()));
    player->show();
    player->raise();
}

bool PlayerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _playerArea) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
            LayOutMaximized();
            break;
        default:
            break;
        }
    }
    return Platform::Page::eventFilter(watched, event);
}

} // namespace Corvane
