/*
 * Picks cheer pictures out of nested tier data, with an empty string wherever a link of the chain
 * is null.
 */
#include "ViewModels/BitActionVM.h"

namespace Corvane {

QString TierImage(const CorvaneApi::napis::Models::Tier& tier, const QString& scale)
{
    if (!tier.Images || !tier.Images->Dark || !tier.Images->Dark->Static)
        return QString();
    const auto& images = *tier.Images->Dark->Static;
    if (scale == QLatin1String("1"))
        return images.The1;
    if (scale == QLatin1String("1.5"))
        return images.The15;
    if (scale == QLatin1String("2"))
        return images.The2;
    if (scale == QLatin1String("3"))
        return images.The3;
    if (scale == QLatin1String("4"))
        return images.The4;
    // Scales are matched as exact text, so "2.0" ends here although "2" has a picture.
    return QString();
}

QString BitActionVM::Thumb() const
{
    if (!Data || Data->Tiers.isEmpty() || !Data->Tiers.front())
        return QString();
    return TierImage(*Data->Tiers.front(), QStringLiteral("2"));
}

} // namespace Corvane
