#pragma once

#include "Data/MyEmote.h"
#include "ViewModels/ItemVM.h"

#include <QUrl>

namespace Corvane {

// One emote of the emote picker.
class EmVM : public ItemVM {
    Q_OBJECT
public:
    explicit EmVM(CorvaneApi::Data::MyEmote data) : Data(std::move(data)) {}

    QString ItemId() const override { return Data.Id; }

    // The picture's address; empty when the emote has none or it is no absolute address.
    QUrl Src() const;

    CorvaneApi::Data::MyEmote Data;
};

} // namespace Corvane
