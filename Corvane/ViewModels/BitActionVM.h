#pragma once

#include "napis/Models/BitActions.h"

#include <QString>

#include <memory>

namespace Corvane {

// One cheer action of the cheer picker.
class BitActionVM {
public:
    explicit BitActionVM(std::shared_ptr<CorvaneApi::napis::Models::BitAction> data) : Data(std::move(data)) {}

    // The first tier's dark static picture at scale 2; empty when any part of it is missing.
    QString Thumb() const;

    std::shared_ptr<CorvaneApi::napis::Models::BitAction> Data;
};

// The dark static picture of a tier at `scale` ("1", "1.5", "2", "3" or "4"); empty when
// missing.
QString TierImage(const CorvaneApi::napis::Models::Tier& tier, const QString& scale);

} // namespace Corvane
