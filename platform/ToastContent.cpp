/*
 * Converts toast payloads to XML and back, with the texts and the logo inside one binding. FromXml
 * follows the nesting downwards, from toast to visual to binding, and takes only the first
 * binding. As the reader moves only forwards, each element's attributes are read before its
 * children.
 */
#include "ToastContent.h"

#include "AdaptiveXml.h"

#include <stdexcept>

namespace Platform {

namespace {
constexpr const char* What = "not a toast payload";
}

QString ToastContent::GetXml() const
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartElement(QStringLiteral("toast"));
    // Without launch arguments both attributes are left out, and reading gives an empty Launch
    // again.
    if (!Launch.isEmpty()) {
        writer.writeAttribute(QStringLiteral("launch"), Launch);
        writer.writeAttribute(QStringLiteral("activationType"), QStringLiteral("foreground"));
    }
    writer.writeStartElement(QStringLiteral("visual"));
    writer.writeStartElement(QStringLiteral("binding"));
    writer.writeAttribute(QStringLiteral("template"), QStringLiteral("ToastGeneric"));
    for (const AdaptiveText& text : Texts)
        AdaptiveXml::WriteText(writer, text);
    // The crop is an attribute of the image, so CircleLogo is written only together with a logo.
    if (AppLogo) {
        writer.writeStartElement(QStringLiteral("image"));
        writer.writeAttribute(QStringLiteral("placement"), QStringLiteral("appLogoOverride"));
        writer.writeAttribute(QStringLiteral("src"), AppLogo->toString(QUrl::FullyEncoded));
        if (CircleLogo)
            writer.writeAttribute(QStringLiteral("hint-crop"), QStringLiteral("circle"));
        writer.writeEndElement();
    }
    // Closes binding, visual and toast, which are all still open here.
    writer.writeEndDocument();
    return xml;
}

ToastContent ToastContent::FromXml(const QString& xml)
{
    using namespace AdaptiveXml;
    QXmlStreamReader reader(xml);
    ToastContent content;
    if (!NextChild(reader))
        CheckWellFormed(reader, What);
    Expect(reader, QStringLiteral("toast"), What);
    content.Launch = reader.attributes().value(QStringLiteral("launch")).toString();
    // NextChild finds nothing for an empty toast as well as for one that breaks off here; both end
    // in this exception.
    if (!NextChild(reader))
        throw std::invalid_argument("a toast payload without <visual>");
    Expect(reader, QStringLiteral("visual"), What);
    if (!NextChild(reader))
        throw std::invalid_argument("a toast payload without <binding>");
    Expect(reader, QStringLiteral("binding"), What);
    while (NextChild(reader)) {
        if (reader.name() == QLatin1String("text")) {
            content.Texts.append(ReadText(reader));
        } else if (reader.name() == QLatin1String("image")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            content.AppLogo = QUrl(attributes.value(QStringLiteral("src")).toString(), QUrl::StrictMode);
            // Anything but "circle", including a missing attribute, means an uncropped logo. A
            // later image replaces both the logo and this flag.
            content.CircleLogo = attributes.value(QStringLiteral("hint-crop")) == QLatin1String("circle");
            reader.skipCurrentElement();
        } else {
            // Skipping the whole element keeps a text nested inside an unknown one out of Texts.
            reader.skipCurrentElement();
        }
    }
    // A parse error ends the loop just as the closing tag does, so a toast cut off within its
    // binding is caught only here.
    CheckWellFormed(reader, What);
    return content;
}

} // namespace Platform
