#pragma once

#include "AdaptiveText.h"

#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// What the tile and toast payloads share in their XML form.
namespace Platform::AdaptiveXml {

void WriteText(QXmlStreamWriter& writer, const AdaptiveText& text);
// Reads the <text> element the reader stands on, up to its end.
AdaptiveText ReadText(QXmlStreamReader& reader);

// Moves to the next start element inside the current one; false at its end.
bool NextChild(QXmlStreamReader& reader);
// Throws std::invalid_argument naming `what` unless the reader stands on an element `name`.
void Expect(QXmlStreamReader& reader, const QString& name, const char* what);
// Throws std::invalid_argument when the reader met malformed XML.
void CheckWellFormed(const QXmlStreamReader& reader, const char* what);

} // namespace Platform::AdaptiveXml
