/*
 * Joins an item's tags into one tooltip line behind a single "#".
 */
#include "ViewModels/TagLine.h"

#include <QStringList>

namespace Corvane {

QString TagLine(const QList<QString>& tags)
{
    return QLatin1Char('#') + QStringList(tags).join(QStringLiteral(", "));
}

} // namespace Corvane
