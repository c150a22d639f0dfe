#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QLabel;
class QToolButton;

namespace Corvane {

class CommunityVM;

// The chat panel's channel-points area: the balance (short form, the full text as tooltip)
// beside the channel's points picture or the default icon, the "+N" badge of a gain and the
// bonus claim button. It only shows; the chat panel drives the gains and the claim.
class PointsUC : public QWidget {
    Q_OBJECT
public:
    explicit PointsUC(QWidget* parent = nullptr);

    // Shows `community` and follows its change notifications; null shows nothing.
    void Bind(CommunityVM* community);

    void SetBalanceText(const QString& text);
    QString BalanceShown() const;
    void ShowGain(const QString& text);
    void HideGain();
    bool IsGainShown() const;
    QString GainText() const;
    void SetClaimVisible(bool visible);
    bool IsClaimVisible() const;
    QToolButton* ClaimBtn() const { return _claimBtn; }

signals:
    void ClaimClicked();

private:
    void UpdateBindings();
    void UpdateTooltip();
    void ShowImage();

    QPointer<CommunityVM> _community;
    QWidget* _ptsGrid = nullptr;
    QToolButton* _pointsBtn = nullptr;
    QLabel* _icon = nullptr;
    QLabel* _image = nullptr;
    QLabel* _ptsTB = nullptr;
    QWidget* _gainPtsBorder = nullptr;
    QLabel* _gainPtsTB = nullptr;
    QToolButton* _claimBtn = nullptr;
    QUrl _imageUrl;
};

} // namespace Corvane
