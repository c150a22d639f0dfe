/*
 * Converts the text element of tile and toast payloads to and from XML, with helpers for walking a
 * payload. Reading moves the caller's reader forward, and a reader error is thrown only by
 * CheckWellFormed, so a loop that NextChild ends should be followed by that check: false can also
 * mean malformed XML.
 */
#include "AdaptiveXml.h"

#include <stdexcept>
#include <string>

namespace Platform::AdaptiveXml {

void WriteText(QXmlStreamWriter& writer, const AdaptiveText& text)
{
    writer.writeStartElement(QStringLiteral("text"));
    if (!text.HintStyle.isEmpty())
        writer.writeAttribute(QStringLiteral("hint-style"), text.HintStyle);
    if (text.HintWrap)
        writer.writeAttribute(QStringLiteral("hint-wrap"), QStringLiteral("true"));
    if (text.HintMaxLines > 0)
        writer.writeAttribute(QStringLiteral("hint-maxLines"), QString::number(text.HintMaxLines));
    writer.writeCharacters(text.Text);
    writer.writeEndElement();
}

AdaptiveText ReadText(QXmlStreamReader& reader)
{
    AdaptiveText text;
    // Taken before readElementText, which moves the reader off the start tag that holds them.
    const QXmlStreamAttributes attributes = reader.attributes();
    text.HintStyle = attributes.value(QStringLiteral("hint-style")).toString();
    text.HintWrap = attributes.value(QStringLiteral("hint-wrap")) == QLatin1String("true");
    // A missing or non-numeric value becomes 0, which WriteText leaves out.
    text.HintMaxLines = attributes.value(QStringLiteral("hint-maxLines")).toInt();
    text.Text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    return text;
}

bool NextChild(QXmlStreamReader& reader)
{
    // A child must be read to its end or skipped before the next call, which would otherwise
    // descend into it.
    return reader.readNextStartElement();
}

void Expect(QXmlStreamReader& reader, const QString& name, const char* what)
{
    if (reader.name() != name)
        throw std::invalid_argument(std::string(what) + ": expected <" + name.toStdString() + ">");
}

void CheckWellFormed(const QXmlStreamReader& reader, const char* what)
{
    if (reader.hasError())
        throw std::invalid_argument(std::string(what) + ": " + reader.errorString().toStdString());
}

} // namespace Platform::AdaptiveXml
