/*
 * Builds and updates a row with a points button, a gain badge and a claim button for one
 * CommunityVM. Bind takes over its state at once; after that a BalanceText notification refreshes
 * only the tooltip, while the short balance, the gain and the claim button change through the
 * setters. The picture is requested from the shared image loader, and again when the loader
 * reports its address. Rebinding leaves the gain badge and the claim button as they were, so the
 * caller sets them for the new channel.
 */
#include "UserControls/Chat/PointsUC.h"

#include "ImageEx.h"
#include "ViewModels/CommunityVM.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace Corvane {

namespace {

constexpr int IconSize = 16;

} // namespace

PointsUC::PointsUC(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PointsUC"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _ptsGrid = new QWidget(this);
    _ptsGrid->setObjectName(QStringLiteral("PtsGrid"));
    auto* grid = new QHBoxLayout(_ptsGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);

    _pointsBtn = new QToolButton(_ptsGrid);
    _pointsBtn->setObjectName(QStringLiteral("PointsBtn"));
    _pointsBtn->setAutoRaise(true);
    auto* inside = new QHBoxLayout(_pointsBtn);
    inside->setContentsMargins(4, 0, 4, 0);
    inside->setSpacing(4);
    _icon = new QLabel(_pointsBtn);
    _icon->setObjectName(QStringLiteral("PointsIcon"));
    _icon->setPixmap(QIcon::fromTheme(QStringLiteral("emblem-favorite")).pixmap(IconSize, IconSize));
    inside->addWidget(_icon);
    _image = new QLabel(_pointsBtn);
    _image->setObjectName(QStringLiteral("PointsImage"));
    _image->setFixedSize(IconSize, IconSize);
    _image->hide();
    inside->addWidget(_image);
    _ptsTB = new QLabel(_pointsBtn);
    _ptsTB->setObjectName(QStringLiteral("PtsTB"));
    _ptsTB->setTextFormat(Qt::PlainText);
    inside->addWidget(_ptsTB);
    _pointsBtn->setMinimumWidth(56);
    grid->addWidget(_pointsBtn);

    _gainPtsBorder = new QWidget(_ptsGrid);
    _gainPtsBorder->setObjectName(QStringLiteral("GainPtsBorder"));
    auto* gain = new QHBoxLayout(_gainPtsBorder);
    gain->setContentsMargins(4, 0, 4, 0);
    _gainPtsTB = new QLabel(_gainPtsBorder);
    _gainPtsTB->setObjectName(QStringLiteral("GainPtsTB"));
    _gainPtsTB->setTextFormat(Qt::PlainText);
    gain->addWidget(_gainPtsTB);
    _gainPtsBorder->hide();
    grid->addWidget(_gainPtsBorder);

    _claimBtn = new QToolButton(_ptsGrid);
    _claimBtn->setObjectName(QStringLiteral("ClaimBtn"));
    _claimBtn->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    _claimBtn->setText(tr("Claim bonus"));
    _claimBtn->setToolTip(tr("Claim bonus"));
    _claimBtn->setAccessibleName(tr("Claim bonus"));
    _claimBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _claimBtn->hide();
    connect(_claimBtn, &QToolButton::clicked, this, &PointsUC::ClaimClicked);
    grid->addWidget(_claimBtn);
    row->addWidget(_ptsGrid);

    // A load that finishes for an earlier channel is ignored, since its address no longer equals
    // _imageUrl. With this control as context, the connection ends when the control is destroyed.
    connect(&Platform::ImageEx::Shared(), &Platform::ImageEx::Loaded, this, [this](const QUrl& url) {
        if (url == _imageUrl)
            ShowImage();
    });
    // Runs last because it touches the widgets made above; it leaves the control hidden until an
    // enabled community is bound.
    Bind(nullptr);
}

void PointsUC::Bind(CommunityVM* community)
{
    // The QPointer is null if the community was destroyed meanwhile. Without the disconnect,
    // binding the same one twice would run the handler twice for each change.
    if (_community)
        disconnect(_community, nullptr, this, nullptr);
    _community = community;
    if (_community) {
        connect(_community, &CommunityVM::PropertyChanged, this, [this](const QString& name) {
            if (name == QLatin1String("BalanceText"))
                UpdateTooltip();
        });
    }
    UpdateBindings();
}

void PointsUC::UpdateBindings()
{
    // A missing or disabled community hides the whole control. For a missing one the labels keep
    // their old contents, unseen, until the next community overwrites them.
    const bool enabled = _community && _community->IsEnable();
    setVisible(enabled);
    _ptsGrid->setVisible(enabled);
    if (!_community)
        return;
    UpdateTooltip();
    _ptsTB->setText(_community->Balance());
    // Without points of the viewer's (signed out) there is no balance to show.
    _pointsBtn->setVisible(!_community->Balance().isEmpty());
    _icon->setVisible(_community->HasIcon());
    _image->setVisible(_community->HasImg());
    // The placeholder address of a channel without a picture is never fetched.
    _imageUrl = _community->HasImg() ? QUrl(_community->ImgSrc()) : QUrl();
    ShowImage();
}

void PointsUC::UpdateTooltip()
{
    const QString text = _community ? _community->BalanceText() : QString();
    _pointsBtn->setToolTip(text);
    _pointsBtn->setAccessibleName(text);
}

void PointsUC::ShowImage()
{
    // An empty address clears the picture, so the one of the previous channel does not stay.
    _image->setPixmap(_imageUrl.isValid() ? Platform::ImageEx::Shared().Load(_imageUrl, QSize(IconSize, IconSize))
                                          : QPixmap());
}

void PointsUC::SetBalanceText(const QString& text)
{
    _ptsTB->setText(text);
}

QString PointsUC::BalanceShown() const
{
    return _ptsTB->text();
}

void PointsUC::ShowGain(const QString& text)
{
    _gainPtsTB->setText(text);
    _gainPtsBorder->show();
}

void PointsUC::HideGain()
{
    _gainPtsBorder->hide();
}

bool PointsUC::IsGainShown() const
{
    // Tests the badge's own flag: isVisible would also be false while the control or a parent is
    // hidden.
    return !_gainPtsBorder->isHidden();
}

QString PointsUC::GainText() const
{
    return _gainPtsTB->text();
}

void PointsUC::SetClaimVisible(bool visible)
{
    _claimBtn->setVisible(visible);
}

bool PointsUC::IsClaimVisible() const
{
    // The button's own flag again, so a claim offered while the panel is hidden still counts.
    return !_claimBtn->isHidden();
}

} // namespace Corvane
