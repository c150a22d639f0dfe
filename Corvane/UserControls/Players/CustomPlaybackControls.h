#pragma once

#include "GplData/Models/ClipNode.h"
#include "StreamSource.h"

#include <QList>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QToolButton;

namespace Corvane {

// The player's own controls over the picture: the quality list fed from the master-playlist
// variants, the live state, the picture-in-picture, theater and hide-chat buttons and the strip
// with the stream's title and viewer count.
class CustomPlaybackControls : public QWidget {
    Q_OBJECT
public:
    explicit CustomPlaybackControls(QWidget* parent = nullptr);

    bool IsLive() const { return _isLive; }
    void SetIsLive(bool live);
    // The controls of a player shown in a pop-up (the clip overlay) rather than on the page.
    bool IsPopUp() const { return _isPopUp; }
    void SetIsPopUp(bool popUp) { _isPopUp = popUp; }

    // Fills the quality list, lowest first (the automatic entry leads), and selects `playing`
    // (an index into `urls`), or nothing.
    void LoadUrls(const QList<CorvaneApi::StreamSource>& urls, std::optional<qsizetype> playing);
    // The variants in the list's order, and the selected one's index in that order.
    const QList<CorvaneApi::StreamSource>& Qualities() const { return _qualities; }
    int SelectedQuality() const;
    // The same for the renditions of a clip, lowest first.
    void LoadUrls(const QList<CorvaneApi::GplData::Models::ClipQuality>& qualities, std::optional<qsizetype> playing);
    const QList<CorvaneApi::GplData::Models::ClipQuality>& ClipQualities() const { return _clipQualities; }

    // Shows or hides the picture-in-picture button.
    void SetIsPipVisible(bool visible);

    // The strip with the title and viewer count; hidden without `showInfo`. A title left out
    // keeps the one shown.
    void UpdateSreamIfo(bool showInfo, std::optional<QString> title, qint64 viewers);

signals:
    // The viewer picked a variant of the list (also the one already selected).
    void QualityPicked(const CorvaneApi::StreamSource& variant);
    // The viewer picked a rendition of a clip's list.
    void ClipQualityPicked(const CorvaneApi::GplData::Models::ClipQuality& quality);
    void HideChatChanged(bool shown);

private:
    void PipButton_Click();

    QComboBox* _qualityList = nullptr;
    QToolButton* _pipButton = nullptr;
    QToolButton* _theaterButton = nullptr;
    QToolButton* _chatButton = nullptr;
    QLabel* _liveBadge = nullptr;
    QWidget* _infoGrid = nullptr;
    QLabel* _titleText = nullptr;
    QLabel* _viewersText = nullptr;
    QList<CorvaneApi::StreamSource> _qualities;
    QList<CorvaneApi::GplData::Models::ClipQuality> _clipQualities;
    bool _isLive = false;
    bool _isPopUp = false;
};

} // namespace Corvane
