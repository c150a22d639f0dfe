/*
 * Builds the settings page, loads the stored values into it, and writes a value back as soon as
 * the user changes its control. The constructor first creates and connects the controls, then
 * fills them with their signals blocked, so that loading is not mistaken for a change. Handlers
 * read the new state from the controls and pass their write to Save, which turns an exception into
 * a status text. List rows double as indexes: a quality row into Qualities() and a swatch row into
 * _colors, where entry 0 is the desktop's accent.
 */
#include "UserControls/Dialogs/SettingsDialog.h"

#include "Data/ThemeManager.h"
#include "UserControls/AboutUC.h"

#include "Settings.h"
#include "UISettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Corvane {

namespace {

using Shared::Settings;

constexpr int SwatchSize = 32;

// Paints the accent as a rounded square on a transparent ground. The margin of 2 on each side
// leaves 28 of the 32 pixels for the square.
QIcon swatch(const QString& accent)
{
    QPixmap pixmap(SwatchSize, SwatchSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(accent));
    painter.drawRoundedRect(QRectF(2, 2, SwatchSize - 4, SwatchSize - 4), 4, 4);
    return QIcon(pixmap);
}

// A missing value reads as false, so a switch that was never stored shows as off.
bool storedFlag(const QString& key)
{
    return Settings::GetValueAs<bool>(key).value_or(false);
}

} // namespace

const QList<QualitySetting>& SettingsDialog::Qualities()
{
    // The order matters beyond display: the combo box is filled from this list, and its row number
    // is used to look the preset up again. Being static, the list outlives the reference returned.
    static const QList<QualitySetting> qualities{
        {QStringLiteral("1080p60"), 1080, 60}, {QStringLiteral("1080p"), 1080, 30}, {QStringLiteral("720p60"), 720, 60},
        {QStringLiteral("720p"), 720, 30},     {QStringLiteral("480p"), 480, 30},   {QStringLiteral("360p"), 360, 30},
        {QStringLiteral("240p"), 240, 30},     {QStringLiteral("144p"), 144, 30},
    };
    return qualities;
}

QString SettingsDialog::AccentText(const QColor& color)
{
    // HexArgb yields "#aarrggbb", and the last six digits drop the alpha: "#ff0078d4" becomes
    // "#0078D4".
    return QLatin1Char('#') + color.name(QColor::HexArgb).right(6).toUpper();
}

SettingsDialog::SettingsDialog(QWidget* parent) : Platform::ContentDialog(parent)
{
    BuildContent();
    SettingsDialog_Loaded();
}

void SettingsDialog::BuildContent()
{
    setWindowTitle(tr("Settings"));
    resize(560, 720);
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);

    auto* general = new QGroupBox(tr("General"), content);
    auto* form = new QVBoxLayout(general);
    LiveTileToggle = new QCheckBox(tr("Live tile: show followed live channels on the tray tile"), general);
    NotiToggle = new QCheckBox(tr("Notifications: tell me when followed channels go live"), general);
    form->addWidget(LiveTileToggle);
    form->addWidget(NotiToggle);
    layout->addWidget(general);

    auto* playback = new QGroupBox(tr("Playback"), content);
    auto* playbackForm = new QFormLayout(playback);
    MaxQualityCBB = new QComboBox(playback);
    // Shown while the current index is -1, which is how the loader presents a stored pair that
    // matches no preset, or no stored pair.
    MaxQualityCBB->setPlaceholderText(tr("Automatic"));
    for (const QualitySetting& quality : Qualities())
        MaxQualityCBB->addItem(quality.Name);
    playbackForm->addRow(tr("Preferred quality"), MaxQualityCBB);
    ShowChatCB = new QCheckBox(tr("Show chat beside the full-window player"), playback);
    playbackForm->addRow(ShowChatCB);
    layout->addWidget(playback);

    auto* theme = new QGroupBox(tr("Theme"), content);
    auto* themeColumn = new QVBoxLayout(theme);
    DefaultBtn = new QRadioButton(tr("Use the desktop's setting"), theme);
    DarkBtn = new QRadioButton(tr("Dark"), theme);
    LightBtn = new QRadioButton(tr("Light"), theme);
    // The group makes the three buttons exclusive, which Theme() relies on when it takes "neither
    // default nor dark" to mean light.
    auto* group = new QButtonGroup(theme);
    for (QRadioButton* button : {DefaultBtn, DarkBtn, LightBtn}) {
        group->addButton(button);
        themeColumn->addWidget(button);
    }
    ThemeNoteTB = new QLabel(tr("The new theme applies the next time Corvane starts."), theme);
    ThemeNoteTB->setWordWrap(true);
    ThemeNoteTB->hide();
    themeColumn->addWidget(ThemeNoteTB);
    AccentColorTB = new QLabel(tr("Accent colour"), theme);
    themeColumn->addWidget(AccentColorTB);
    ColorsCBB = new QListWidget(theme);
    ColorsCBB->setViewMode(QListView::IconMode);
    ColorsCBB->setIconSize(QSize(SwatchSize, SwatchSize));
    ColorsCBB->setGridSize(QSize(SwatchSize + 36, SwatchSize + 28));
    ColorsCBB->setResizeMode(QListView::Adjust);
    ColorsCBB->setMovement(QListView::Static);
    ColorsCBB->setSelectionMode(QAbstractItemView::SingleSelection);
    // Room for two rows of swatches: 2 * (32 + 28) + 8 = 128 pixels.
    ColorsCBB->setMinimumHeight(2 * (SwatchSize + 28) + 8);
    themeColumn->addWidget(ColorsCBB);
    layout->addWidget(theme);

    auto* about = new QGroupBox(tr("About"), content);
    auto* aboutColumn = new QVBoxLayout(about);
    // The member of the same name hides the class inside this method, so the type has to be
    // written with its full qualification.
    AboutUC = new ::Corvane::AboutUC(about);
    AboutUC->CD = this;
    // Queued, so the text is laid out before the page scrolls to it.
    connect(AboutUC, &AboutUC::StatusShown, scroll, [scroll, this] { scroll->ensureWidgetVisible(AboutUC->StatusTB); },
            Qt::QueuedConnection);
    aboutColumn->addWidget(AboutUC);
    layout->addWidget(about);
    layout->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    StatusTB = new QLabel(this);
    StatusTB->setWordWrap(true);
    StatusTB->hide();
    outer->addWidget(StatusTB);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::Hide);
    outer->addWidget(buttons);

    // The toggled signal also fires when code calls setChecked, whereas clicked fires for a click
    // only. The loader therefore has to block signals, at least for the two switches, the combo
    // box and the colour list.
    connect(LiveTileToggle, &QCheckBox::toggled, this, &SettingsDialog::LiveTileToggle_Toggled);
    connect(NotiToggle, &QCheckBox::toggled, this, &SettingsDialog::NotiToggle_Toggled);
    connect(MaxQualityCBB, &QComboBox::currentIndexChanged, this, &SettingsDialog::ComboBox_SelectionChanged);
    connect(ShowChatCB, &QCheckBox::clicked, this, &SettingsDialog::CheckBox_Click);
    for (QRadioButton* button : {DefaultBtn, DarkBtn, LightBtn})
        connect(button, &QRadioButton::clicked, this, [this, button] { ThemeBtn_Click(button); });
    connect(ColorsCBB, &QListWidget::currentRowChanged, this, &SettingsDialog::ColorsCBB_SelectionChanged);
    // A click beside the swatches clears the selection but not the stored accent: the chosen
    // swatch stays marked.
    connect(ColorsCBB, &QListWidget::itemSelectionChanged, this, [this] {
        QListWidgetItem* current = ColorsCBB->currentItem();
        if (current && ColorsCBB->selectedItems().isEmpty()) {
            // Selecting the item again would emit itemSelectionChanged and enter this handler a
            // second time.
            const QSignalBlocker quiet(ColorsCBB);
            current->setSelected(true);
        }
    });
}

// Shows what is stored with every control's signals blocked, so opening writes nothing.
void SettingsDialog::SettingsDialog_Loaded()
{
    const QList<QWidget*> controls{LiveTileToggle, NotiToggle, MaxQualityCBB, ShowChatCB,
                                   DefaultBtn,     DarkBtn,    LightBtn,      ColorsCBB};
    // A QSignalBlocker cannot be copied, so the list holds shared pointers. The blockers last
    // until this method returns, which covers the selection made in ShowColors as well.
    QList<std::shared_ptr<QSignalBlocker>> quiet;
    for (QWidget* control : controls)
        quiet.append(std::make_shared<QSignalBlocker>(control));

    LiveTileToggle->setChecked(storedFlag(Settings::LiveTileKey));
    NotiToggle->setChecked(storedFlag(Settings::NotiKey));

    const auto quality = Settings::GetValueAs<qint32>(Settings::QualityKey);
    const auto fps = Settings::GetValueAs<qint32>(Settings::FPSKey);
    int selected = -1;
    for (int i = 0; i < Qualities().size(); ++i) {
        // Both values must match, and an empty optional equals no number. A stored 720 with 30
        // selects row 3, "720p"; 720 without a stored frame rate selects nothing.
        if (quality == Qualities()[i].Resolution && fps == Qualities()[i].FPS) {
            selected = i;
            break;
        }
    }
    MaxQualityCBB->setCurrentIndex(selected);
    ShowChatCB->setChecked(storedFlag(Settings::ShowChatKey));

    const ::Corvane::Theme stored = ThemeManager::CurrentTheme();
    // Kept as the theme to compare with, so that ThemeBtn_Click can tell whether the choice
    // differs from the one found on opening.
    _openedTheme = stored.MainTheme;
    DarkBtn->setChecked(stored.MainTheme == ApplicationTheme::Dark);
    LightBtn->setChecked(stored.MainTheme == ApplicationTheme::Light);
    DefaultBtn->setChecked(!stored.MainTheme);
    ShowColors(stored);
}

void SettingsDialog::ShowColors(const ::Corvane::Theme& stored)
{
    _colors.clear();
    // Must stay the first entry: the handlers treat row 0 as "follow the desktop" and pass that on
    // as a flag. The colour is read when the list is filled.
    _colors.append({tr("System"), AccentText(Platform::UISettings().GetColorValue(Platform::UIColorType::Accent))});
    _colors.append(ThemeColor::Palette());
    ColorsCBB->clear();
    for (const ThemeColor& colour : std::as_const(_colors)) {
        auto* item = new QListWidgetItem(swatch(colour.AccentColor), colour.Name, ColorsCBB);
        item->setToolTip(QStringLiteral("%1 (%2)").arg(colour.Name, colour.AccentColor));
    }
    // "System" stands for whatever the desktop's accent is, so it is chosen by the flag alone;
    // a fixed colour is found among the palette's entries in any letter case.
    int selected = stored.IsDefaultAccentColor ? 0 : -1;
    // Starts at 1 to pass over "System", whose colour may happen to equal the stored one. A stored
    // "#ff8c00" finds a palette entry "#FF8C00"; without a match the row stays -1 and no swatch is
    // chosen.
    for (int i = 1; selected < 0 && i < _colors.size(); ++i) {
        if (_colors[i].AccentColor.compare(stored.AccentColor, Qt::CaseInsensitive) == 0)
            selected = i;
    }
    ColorsCBB->setCurrentRow(selected);
}

std::optional<ApplicationTheme> SettingsDialog::Theme() const
{
    if (DefaultBtn->isChecked())
        return std::nullopt;
    return DarkBtn->isChecked() ? ApplicationTheme::Dark : ApplicationTheme::Light;
}

// Runs the write before returning, so callers may capture their locals by reference. Only
// exceptions derived from std::exception are caught.
template <typename Write>
void SettingsDialog::Save(Write write)
{
    try {
        write();
    } catch (const std::exception&) {
        StatusTB->setText(tr("The setting could not be saved: the settings file cannot be written."));
        StatusTB->show();
    }
}

void SettingsDialog::LiveTileToggle_Toggled()
{
    Save([this] { Settings::SetValue(Settings::LiveTileKey, LiveTileToggle->isChecked()); });
}

void SettingsDialog::NotiToggle_Toggled()
{
    Save([this] { Settings::SetValue(Settings::NotiKey, NotiToggle->isChecked()); });
}

void SettingsDialog::ComboBox_SelectionChanged()
{
    const int index = MaxQualityCBB->currentIndex();
    // The index is -1 when the box has no selection, and there is no preset to store then.
    if (index < 0 || index >= Qualities().size())
        return;
    // Height and frame rate are stored as two values, because the loader needs the pair to tell
    // "1080p60" from "1080p".
    const QualitySetting quality = Qualities()[index];
    Save([quality] {
        Settings::SetValue(Settings::QualityKey, quality.Resolution);
        Settings::SetValue(Settings::FPSKey, quality.FPS);
    });
}

void SettingsDialog::CheckBox_Click()
{
    Save([this] { Settings::SetValue(Settings::ShowChatKey, ShowChatCB->checkState() == Qt::Checked); });
}

// With no colour chosen (a stored accent the palette lacks) the stored accent is kept.
void SettingsDialog::ThemeBtn_Click(QRadioButton* button)
{
    // Theme() reads the buttons, so the clicked one has to be checked before it is called below.
    button->setChecked(true);
    const int index = ColorsCBB->currentRow();
    const bool chosen = index >= 0 && index < _colors.size();
    const QString accent = chosen ? _colors[index].AccentColor : ThemeManager::CurrentTheme().AccentColor;
    const std::optional<ApplicationTheme> mainTheme = Theme();
    // The accent goes along with the main theme, since one call updates both. The flag is set only
    // for the "System" row; an accent kept from the store for lack of a chosen row is passed as a
    // fixed colour.
    Save([&] { ThemeManager::UpdateTheme(mainTheme, 0, accent, chosen && index == 0); });
    // Follows the difference, not the click: opened with dark, a click on light shows the note and
    // a click back on dark hides it.
    ThemeNoteTB->setVisible(mainTheme != _openedTheme);
}

void SettingsDialog::ColorsCBB_SelectionChanged()
{
    const int index = ColorsCBB->currentRow();
    // Row -1 means that no swatch is current, so the stored accent is left alone.
    if (index < 0 || index >= _colors.size())
        return;
    const QString accent = _colors[index].AccentColor;
    // Passed on from the radio buttons, so that choosing a colour keeps the main theme they show.
    const std::optional<ApplicationTheme> mainTheme = Theme();
    Save([&] { ThemeManager::UpdateTheme(mainTheme, 0, accent, index == 0); });
}

} // namespace Corvane
