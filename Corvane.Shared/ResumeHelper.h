#pragma once

#include <QString>

// Where playback of a recorded video stopped, one value per video in the settings store.
namespace Corvane::Shared::ResumeHelper {

// Stores `position` under "resume-key_<video_id>" as decimal text in the C locale ("0.25"),
// whatever the user's number format, so the value reads back the same under every locale.
void UpdateResume(const QString& video_id, double position);

// The stored position; 0 when it is absent, not text, or not a finite number.
double GetResumePosition(const QString& video_id);

} // namespace Corvane::Shared::ResumeHelper
