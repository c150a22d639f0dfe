#include "MainPage.h"

#include "DispatcherTimer.h"
#include "Frame.h"
#include "UserControls/Players/ClipPlayer.h"
#include "UserControls/Players/PlayerUC.h"
#include "napis/PubSub.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace Corvane {

MainPage::MainPage()
{
    setObjectName(QStringLiteral("MainPage"));
    BuildLayout();
    ClipPlayer = _clipUC;
    _setSessionTimer = new Platform::DispatcherTimer(this);
    _updatePanelTimer = new Platform::DispatcherTimer(this);
    _updatePanelTimer->SetInterval(SideListRefresh);
    _updatePanelTimer->Start();
    MFrame = _mainFrame;
    Player = _playerBorder;
}

MainPage::~MainPage() = default;

CorvaneApi::napis::PubSub* MainPage::TwitchPubSub()
{
    return _pubSub;
}

void MainPage::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _content = new QWidget(this);
    _content->setObjectName(QStringLiteral("ContentArea"));
    _content->installEventFilter(this);
    layout->addWidget(_content, 1);
    _mainFrame = new Platform::Frame(_content);
    _mainFrame->setObjectName(QStringLiteral("MainFrame"));
    _playerBorder = new PlayerUC(_content);
    _playerBorder->hide();
    _clipUC = new Corvane::ClipPlayer(_content);
}

void MainPage::LayOutContent()
{
    _mainFrame->setGeometry(_content->rect());
    _clipUC->setGeometry(_content->rect());
}

void MainPage::OnNavigatedTo(const Platform::NavigationEventArgs&) { }

void MainPage::resizeEvent(QResizeEvent* event)
{
    Platform::Page::resizeEvent(event);
}

bool MainPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _content && event->type() == QEvent::Resize)
        LayOutContent();
    return Platform::Page::eventFilter(watched, event);
}

} // namespace Corvane
