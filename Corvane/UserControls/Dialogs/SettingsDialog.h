#pragma once

#include "Data/Theme.h"
#include "UserControls/Dialogs/QualitySetting.h"
#include "UserControls/Dialogs/ThemeColor.h"

#include "ContentDialog.h"

#include <QColor>
#include <QList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace Corvane {

class AboutUC;

// The settings of the program, each written the moment its control changes (there is no apply
// or cancel): the live-tile and notification switches, the preferred playback quality, whether
// chat stays beside the full-window player, the main theme (the desktop's, dark or light; it
// takes effect at the next start) and the accent colour (at once), with the about panel below.
// Opening the dialog writes nothing.
class SettingsDialog : public Platform::ContentDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    // The quality presets, highest first.
    static const QList<QualitySetting>& Qualities();

    // "#" and the six hexadecimal digits of the colour in capitals.
    static QString AccentText(const QColor& color);

    // The main theme the radio group shows: none for the desktop's, else Dark or Light.
    std::optional<ApplicationTheme> Theme() const;

    // The accent colours shown: "System" (the desktop's accent) first, then the palette.
    QList<ThemeColor> Colors() const { return _colors; }

    QCheckBox* LiveTileToggle;
    QCheckBox* NotiToggle;
    QComboBox* MaxQualityCBB;
    QCheckBox* ShowChatCB;
    QRadioButton* DefaultBtn;
    QRadioButton* DarkBtn;
    QRadioButton* LightBtn;
    // Says that a new main theme applies at the next start.
    QLabel* ThemeNoteTB;
    QLabel* AccentColorTB;
    QListWidget* ColorsCBB;
    ::Corvane::AboutUC* AboutUC;
    // Says when a setting could not be saved.
    QLabel* StatusTB;

private:
    void BuildContent();
    void SettingsDialog_Loaded();
    void LiveTileToggle_Toggled();
    void NotiToggle_Toggled();
    void ComboBox_SelectionChanged();
    void CheckBox_Click();
    void ThemeBtn_Click(QRadioButton* button);
    void ColorsCBB_SelectionChanged();
    void ShowColors(const ::Corvane::Theme& stored);
    // Runs one write; a store that cannot be written is told, not thrown.
    template <typename Write>
    void Save(Write write);

    QList<ThemeColor> _colors;
    std::optional<ApplicationTheme> _openedTheme;
};

} // namespace Corvane
