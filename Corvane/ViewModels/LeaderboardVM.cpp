/*
 * Works out what a leaderboard row shows from its type, position and score. Colours and pictures
 * are looked up in the tables Global holds at the time of the call, so the same row can give a
 * different result once those are loaded or replaced. Each lookup sorts a copy of the thresholds
 * from high to low and takes the first one the score reaches. A missing table or a score below
 * every threshold gives an empty string.
 */
#include "ViewModels/LeaderboardVM.h"

#include "Config/AppConfig.h"
#include "Data/Global.h"
#include "Helpers/Converters/NumberConverter.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>

namespace Corvane {

namespace {

const char* const CheerMedals[] = {
    "/assets/BitsBadge-Gold_36-e5df272f17fd541e5acd.png",
    "/assets/BitsBadge-Silver_36-94263c8fe35b34920793.png",
    "/assets/BitsBadge-Bronze_36-dd20e3851c5a5fff5a39.png",
};
const char* const GiftMedals[] = {
    "/assets/GiftBadge-Gold_36-95a1d905aec717abc9b3.png",
    "/assets/GiftBadge-Silver_36-3c828b0fbe79e3caa087.png",
    "/assets/GiftBadge-Bronze_36-cb90a834abc7154e39f8.png",
};

// Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
bool DarkPalette()
{
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace

QString LeaderboardVM::CountStr() const
{
    return NumberConverter().Convert(QVariant::fromValue(Score));
}

QString LeaderboardVM::CustomPos() const
{
    // The medal arrays have three entries and are indexed by Position - 1, so this test also keeps
    // the index within 0 to 2.
    if (Position < 1 || Position > 3)
        return QString();
    const char* const* medals = Type == LeaderboardType::Cheer ? CheerMedals : GiftMedals;
    return Shared::AppConfig::Text("service.staticRoot") + QString::fromLatin1(medals[Position - 1]);
}

QString LeaderboardVM::ScoreColor() const
{
    const auto& config = Global::GlobalCheerConfig;
    if (Type != LeaderboardType::Cheer || !config || !config->DisplayConfig)
        return QString();
    // Sorted as a copy, so the shared configuration keeps its order. With thresholds 1, 100 and
    // 1000, a score of 250 skips 1000 and takes the colour of 100.
    auto colors = config->DisplayConfig->Colors;
    std::stable_sort(colors.begin(), colors.end(), [](const auto& a, const auto& b) { return a.Bits > b.Bits; });
    for (const auto& color : colors) {
        if (color.Bits <= Score)
            return color.ColorColor;
    }
    return QString();
}

QString LeaderboardVM::ScoreImage() const
{
    return ScoreImage(DarkPalette());
}

// Gifts use the channel's "sub-gifter" badges, whose version is the threshold; bits use the tiers
// of the "cheer" node in the first group of the global configuration.
QString LeaderboardVM::ScoreImage(bool darkTheme) const
{
    if (Type == LeaderboardType::Gift) {
        if (!Global::ChannelBadges)
            return QString();
        QList<std::pair<double, QString>> gifters;
        for (const auto& badge : *Global::ChannelBadges) {
            bool ok = false;
            const double version = badge ? badge->Version.toDouble(&ok) : 0;
            // A null badge leaves ok false, so it is skipped before SetId is read; so is a version
            // that is not a number.
            if (ok && badge->SetId == QLatin1String("sub-gifter"))
                gifters.append({ version, badge->Image1X });
        }
        std::stable_sort(gifters.begin(), gifters.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [version, image] : gifters) {
            if (version <= static_cast<double>(Score))
                return image;
        }
        return QString();
    }
    const auto& config = Global::GlobalCheerConfig;
    if (!config || config->Groups.isEmpty())
        return QString();
    const auto& group = config->Groups.front();
    const auto node = std::find_if(group.Nodes.begin(), group.Nodes.end(),
                                   [](const auto& n) { return n.Id.toLower() == QLatin1String("cheer"); });
    if (node == group.Nodes.end())
        return QString();
    auto tiers = node->Tiers;
    std::stable_sort(tiers.begin(), tiers.end(), [](const auto& a, const auto& b) { return a.Bits > b.Bits; });
    const auto tier = std::find_if(tiers.begin(), tiers.end(), [this](const auto& t) { return t.Bits <= Score; });
    if (tier == tiers.end())
        return QString();
    // The replacements run one after another over the same text. The prefix is lowercased and the
    // matching is case-sensitive, so an inserted prefix cannot be mistaken for a later
    // placeholder. A score of 250 with tiers 1, 100 and 1000 puts "100" in place of TIER.
    return QString(group.TemplateUrl)
        .replace(QStringLiteral("PREFIX"), node->Prefix.toLower())
        .replace(QStringLiteral("BACKGROUND"), darkTheme ? QStringLiteral("dark") : QStringLiteral("light"))
        .replace(QStringLiteral("ANIMATION"), QStringLiteral("static"))
        .replace(QStringLiteral("TIER"), QString::number(tier->Bits))
        .replace(QStringLiteral("SCALE"), QStringLiteral("1"))
        .replace(QStringLiteral("EXTENSION"), QStringLiteral("png"));
}

} // namespace Corvane
