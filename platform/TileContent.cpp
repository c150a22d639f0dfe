/*
 * Converts tile payloads to XML and back. Writing and reading mirror each other: a value left out
 * when writing is the default that reading gives for a missing attribute, so both sides must
 * change together. Reading walks the elements with a single forward reader, and each child must be
 * consumed to its end before the next is asked for.
 */
#include "TileContent.h"

#include "AdaptiveXml.h"

#include <stdexcept>

namespace Platform {

namespace {

constexpr const char* What = "not a tile payload";

// The stream writer accepts attributes only directly after the start tag, so they come before the
// image and the texts. An overlay of 0 and an empty branding are left out.
void WriteBinding(QXmlStreamWriter& writer, const TileContent::Binding& binding)
{
    writer.writeStartElement(QStringLiteral("binding"));
    writer.writeAttribute(QStringLiteral("template"), binding.Template);
    if (!binding.Branding.isEmpty())
        writer.writeAttribute(QStringLiteral("branding"), binding.Branding);
    if (binding.BackgroundImage) {
        writer.writeStartElement(QStringLiteral("image"));
        writer.writeAttribute(QStringLiteral("placement"), QStringLiteral("background"));
        // Full encoding matches the strict parsing in ReadBinding: a space is written as %20 and
        // read back as the same URL.
        writer.writeAttribute(QStringLiteral("src"), binding.BackgroundImage->toString(QUrl::FullyEncoded));
        if (binding.HintOverlay > 0)
            writer.writeAttribute(QStringLiteral("hint-overlay"), QString::number(binding.HintOverlay));
        writer.writeEndElement();
    }
    for (const AdaptiveText& text : binding.Texts)
        AdaptiveXml::WriteText(writer, text);
    writer.writeEndElement();
}

TileContent::Binding ReadBinding(QXmlStreamReader& reader)
{
    TileContent::Binding binding;
    // The attributes belong to the reader's current element, so they are read before NextChild
    // moves on.
    binding.Template = reader.attributes().value(QStringLiteral("template")).toString();
    binding.Branding = reader.attributes().value(QStringLiteral("branding")).toString();
    while (AdaptiveXml::NextChild(reader)) {
        if (reader.name() == QLatin1String("text")) {
            binding.Texts.append(AdaptiveXml::ReadText(reader));
        } else if (reader.name() == QLatin1String("image")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            binding.BackgroundImage = QUrl(attributes.value(QStringLiteral("src")).toString(), QUrl::StrictMode);
            // A missing or non-numeric overlay gives 0. With several images the last one wins.
            binding.HintOverlay = attributes.value(QStringLiteral("hint-overlay")).toInt();
            reader.skipCurrentElement();
        } else {
            // Unknown elements are skipped whole, so their children are not taken for the
            // binding's own.
            reader.skipCurrentElement();
        }
    }
    return binding;
}

} // namespace

QString TileContent::GetXml() const
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartElement(QStringLiteral("tile"));
    writer.writeStartElement(QStringLiteral("visual"));
    for (const Binding& binding : Bindings)
        WriteBinding(writer, binding);
    // Closes the elements still open, here visual and tile.
    writer.writeEndDocument();
    return xml;
}

TileContent TileContent::FromXml(const QString& xml)
{
    using namespace AdaptiveXml;
    QXmlStreamReader reader(xml);
    TileContent content;
    // Without a root element, the check for a parse error comes before the look at the element's
    // name.
    if (!NextChild(reader))
        CheckWellFormed(reader, What);
    Expect(reader, QStringLiteral("tile"), What);
    if (!NextChild(reader))
        throw std::invalid_argument("a tile payload without <visual>");
    Expect(reader, QStringLiteral("visual"), What);
    while (NextChild(reader)) {
        Expect(reader, QStringLiteral("binding"), What);
        content.Bindings.append(ReadBinding(reader));
    }
    // The loop also ends when the XML breaks off; without this check a truncated payload would
    // pass with the bindings read so far.
    CheckWellFormed(reader, What);
    return content;
}

} // namespace Platform
