#pragma once

#include <QStringList>
#include <QUrl>

namespace Corvane {

// An address on the service's web site: the configured web root followed by the segments,
// each percent-encoded so that it stays one segment of the path whatever it holds. A root
// written with a trailing slash joins with one slash all the same.
QUrl ServiceWebLink(const QStringList& segments);

} // namespace Corvane
