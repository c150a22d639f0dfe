#pragma once

#include <QList>
#include <QString>

namespace Corvane {

// The tooltip line of a tagged item: one "#" for the whole list, then the tags joined with
// ", " ("#English, Gaming"); no tags give "#" alone.
QString TagLine(const QList<QString>& tags);

} // namespace Corvane
