#pragma once

#include <QString>

#include <optional>

namespace CorvaneApi {

// One quality variant of a master playlist, or the automatic entry that stands for the master
// playlist itself (Height -1).
struct StreamSource {
    double Bandwidth = 0;
    QString Quality;
    QString URL;
    std::optional<QString> Codecs;
    qint32 Height = 0;
    qint32 Width = 0;
    double FrameRate = 0;
};

} // namespace CorvaneApi
