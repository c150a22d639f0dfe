/*
 * Reads a channel's points settings and the viewer's balance out of the shared node. Settings and
 * Points walk its nullable links and give null at the first gap, from which the other getters take
 * their fallbacks. Setting the balance and announcing it are separate steps.
 */
#include "ViewModels/CommunityVM.h"

#include "Helpers/Converters/NumberConverter.h"
#include "Helpers/StringHelpers.h"

namespace Corvane {

CommunityVM::CommunityVM(std::shared_ptr<CommunityNode> data, QObject* parent)
    : QObject(parent), _data(std::move(data))
{
}

const CorvaneApi::GplData::Models::CommunityPointsSettings* CommunityVM::Settings() const
{
    if (!_data || !_data->Channel)
        return nullptr;
    return _data->Channel->CommunityPointsSettings.get();
}

CorvaneApi::GplData::Models::CommunityPoints* CommunityVM::Points() const
{
    if (!_data || !_data->Channel || !_data->Channel->Self)
        return nullptr;
    return _data->Channel->Self->CommunityPoints.get();
}

bool CommunityVM::IsEnable() const
{
    const auto* settings = Settings();
    return settings && settings->IsEnabled;
}

bool CommunityVM::HasImg() const
{
    const auto* settings = Settings();
    return settings && settings->Image && !settings->Image->Url.isEmpty();
}

QString CommunityVM::ImgSrc() const
{
    // HasImg has already checked the settings and the image, so neither pointer is null here.
    return HasImg() ? Settings()->Image->Url : PlaceholderImage;
}

QString CommunityVM::PointsName() const
{
    const auto* settings = Settings();
    // The test is for a null name, not an empty one: an empty, non-null name is kept and shows no
    // unit.
    return settings && !settings->Name.isNull() ? settings->Name : QStringLiteral("pts");
}

QString CommunityVM::BalanceText() const
{
    const auto* points = Points();
    if (!points)
        return QString();
    return QStringLiteral("%1 %2").arg(NumberConverter().Convert(QVariant::fromValue(points->Balance)), PointsName());
}

QString CommunityVM::Balance() const
{
    const auto* points = Points();
    return points ? StringHelpers::FormatPriceValue(points->Balance) : QString();
}

void CommunityVM::SetBalance(qint64 balance)
{
    // Writes into the shared node and announces nothing; UpdateProperties has to follow for
    // listeners to hear of the new balance.
    if (auto* points = Points())
        points->Balance = balance;
}

void CommunityVM::NotifyPropertyChanged(const QString& propertyName)
{
    emit PropertyChanged(propertyName);
}

void CommunityVM::UpdateProperties()
{
    NotifyPropertyChanged(QStringLiteral("BalanceText"));
    NotifyPropertyChanged(QStringLiteral("Balance"));
}

} // namespace Corvane
