#include "CustomPlaybackControls.h"

#include "ApplicationView.h"
#include "Data/Global.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace Corvane {

namespace {

QToolButton* Button(QWidget* parent, const QString& name, const QString& text, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setCheckable(checkable);
    return button;
}

QLabel* PlainLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Fills `list` with the names of `items` lowest first (equal heights keep their order), keeps
// them in that order in `ordered`, and selects the one at `playing` of `items`, or nothing.
template <typename Item, typename Height, typename Name>
void FillQualityList(QComboBox* list, const QList<Item>& items, QList<Item>& ordered, std::optional<qsizetype> playing,
    Height height, Name name)
{
    QList<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(
        order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return height(items[a]) < height(items[b]); });
    ordered.clear();
    list->clear();
    int selected = -1;
    for (qsizetype index : order) {
        if (playing && index == *playing)
            selected = static_cast<int>(ordered.size());
        ordered.push_back(items[index]);
        list->addItem(name(items[index]));
    }
    list->setCurrentIndex(selected);
}

} // namespace

CustomPlaybackControls::CustomPlaybackControls(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomTC"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    _infoGrid = new QWidget(this);
    _infoGrid->setObjectName(QStringLiteral("InfoGrid"));
    auto* info = new QHBoxLayout(_infoGrid);
    info->setContentsMargins(0, 0, 0, 0);
    _titleText = PlainLabel(_infoGrid, QStringLiteral("TitleTB"));
    _viewersText = PlainLabel(_infoGrid, QStringLiteral("ViewersTB"));
    info->addWidget(_titleText, 1);
    info->addWidget(_viewersText);
    _infoGrid->hide();
    layout->addWidget(_infoGrid);
    layout->addStretch(1);

    auto* bar = new QHBoxLayout;
    _liveBadge = PlainLabel(this, QStringLiteral("LiveBadge"));
    _liveBadge->setText(tr("LIVE"));
    _liveBadge->hide();
    bar->addWidget(_liveBadge);
    bar->addStretch(1);

    _qualityList = new QComboBox(this);
    _qualityList->setObjectName(QStringLiteral("QualityGV"));
    // Activated, not index-changed: a pick of the entry already selected still applies it.
    connect(_qualityList, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < _qualities.size())
            emit QualityPicked(_qualities[index]);
        else if (index >= 0 && index < _clipQualities.size())
            emit ClipQualityPicked(_clipQualities[index]);
    });
    bar->addWidget(_qualityList);

    _chatButton = Button(this, QStringLiteral("ChatButton"), tr("Chat"), true);
    _chatButton->setChecked(true);
    connect(_chatButton, &QToolButton::toggled, this, &CustomPlaybackControls::HideChatChanged);
    bar->addWidget(_chatButton);

    _theaterButton = Button(this, QStringLiteral("TheaterModeButton"), tr("Theater"), false);
    connect(_theaterButton, &QToolButton::clicked, this, [] { Global::UpdatePCTheaterMode(); });
    bar->addWidget(_theaterButton);

    _pipButton = Button(this, QStringLiteral("PipButton"), tr("Picture in picture"), false);
    _pipButton->setVisible(Platform::ApplicationView::GetForCurrentView().IsViewModeSupported(
        Platform::ApplicationViewMode::CompactOverlay));
    connect(_pipButton, &QToolButton::clicked, this, &CustomPlaybackControls::PipButton_Click);
    bar->addWidget(_pipButton);
    layout->addLayout(bar);
}

void CustomPlaybackControls::SetIsLive(bool live)
{
    _isLive = live;
    _liveBadge->setVisible(live);
}

void CustomPlaybackControls::LoadUrls(const QList<CorvaneApi::StreamSource>& urls, std::optional<qsizetype> playing)
{
    _clipQualities.clear();
    FillQualityList(
        _qualityList, urls, _qualities, playing, [](const CorvaneApi::StreamSource& s) { return qint64(s.Height); },
        [](const CorvaneApi::StreamSource& s) { return s.Quality; });
}

void CustomPlaybackControls::LoadUrls(
    const QList<CorvaneApi::GplData::Models::ClipQuality>& qualities, std::optional<qsizetype> playing)
{
    using CorvaneApi::GplData::Models::ClipQuality;
    _qualities.clear();
    FillQualityList(
        _qualityList, qualities, _clipQualities, playing, [](const ClipQuality& q) { return q.Quality; },
        [](const ClipQuality& q) {
            // Named as the stream variants are: the height, then the frame rate where it is known.
            QString name = QString::number(q.Quality) + u'p';
            if (q.FrameRate > 0)
                name += QString::number(q.FrameRate);
            return name;
        });
}

void CustomPlaybackControls::SetIsPipVisible(bool visible)
{
    _pipButton->setVisible(visible);
}

int CustomPlaybackControls::SelectedQuality() const
{
    return _qualityList->currentIndex();
}

void CustomPlaybackControls::UpdateSreamIfo(bool showInfo, std::optional<QString> title, qint64 viewers)
{
    _infoGrid->setVisible(showInfo);
    if (!showInfo)
        return;
    if (title)
        _titleText->setText(*title);
    _viewersText->setText(QLocale().toString(viewers));
}

void CustomPlaybackControls::PipButton_Click()
{
    auto& view = Platform::ApplicationView::GetForCurrentView();
    const bool entering = view.ViewMode() == Platform::ApplicationViewMode::Default;
    _theaterButton->setVisible(!entering);
    _chatButton->setVisible(!entering);
    view.TryEnterViewModeAsync(
        entering ? Platform::ApplicationViewMode::CompactOverlay : Platform::ApplicationViewMode::Default);
}

} // namespace Corvane
