#pragma once

#include <QString>

namespace Corvane {

enum class LeaderboardType { Cheer = 0, Gift = 1 };

// One row of a leaderboard: rank, medal for the first three, name, score and its picture.
// The score's colour and picture follow the global cheer configuration (bits) or the
// channel's gifter badges (gifts), as Global holds them.
class LeaderboardVM {
public:
    QString Name;
    qint64 Score = 0;
    qint64 Position = 0;
    LeaderboardType Type = LeaderboardType::Cheer;

    // The score with the locale's digit groups.
    QString CountStr() const;
    // The medal picture of places 1 to 3; empty otherwise.
    QString CustomPos() const;
    bool HasCustomPos() const { return !CustomPos().isEmpty(); }
    // The colour of a bits score; empty for gifts or without a matching colour.
    QString ScoreColor() const;
    // The picture of the score; empty when there is none to show.
    QString ScoreImage() const;
    QString ScoreImage(bool darkTheme) const;
};

} // namespace Corvane
