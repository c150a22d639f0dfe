#pragma once

#include <QMetaType>
#include <QString>

namespace Corvane {

// What the channel page is opened on.
struct ChannelViewParameter {
    QString Login;
};

} // namespace Corvane

Q_DECLARE_METATYPE(Corvane::ChannelViewParameter)
