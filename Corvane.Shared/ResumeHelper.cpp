/*
 * Keeps each video's position as text under a key derived from its id, so a new position replaces
 * the old one.
 */
#include "ResumeHelper.h"

#include "Settings.h"

#include <QLocale>

#include <cmath>

namespace Corvane::Shared::ResumeHelper {

namespace {

QString keyOf(const QString& video_id)
{
    return Settings::ResumeKey + QLatin1Char('_') + video_id;
}

} // namespace

void UpdateResume(const QString& video_id, double position)
{
    // The shortest digits that read back as the same double are written.
    Settings::SetValue(keyOf(video_id), QString::number(position, 'g', QLocale::FloatingPointShortest));
}

double GetResumePosition(const QString& video_id)
{
    const auto text = Settings::GetValueAs<QString>(keyOf(video_id));
    if (!text)
        return 0;
    bool ok = false;
    const double position = text->toDouble(&ok);
    return ok && std::isfinite(position) ? position : 0;
}

} // namespace Corvane::Shared::ResumeHelper
