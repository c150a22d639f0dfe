/*
 * Builds one element as text in two passes over the property list: attributes go into the start
 * tag, escaped by XmlEncode, and property elements follow as nested tags ahead of the inlines.
 */
#include "Helpers/MyParser.h"

#include "Helpers/MessageParser.h"

namespace Corvane::MyParser {

QString CreateObjectString(const QString& objName, const QList<PropertyString>& props, const QStringList& inlines)
{
    QString markup;
    markup += QLatin1Char('<') + objName + QLatin1Char(' ');
    bool first = true;
    for (const PropertyString& prop : props) {
        if (prop.IsInlineProps)
            continue;
        if (!first)
            markup += QLatin1Char(' ');
        first = false;
        markup += prop.Name + QLatin1String("=\"") + MessageParser::XmlEncode(prop.Value) + QLatin1Char('"');
    }
    markup += QLatin1String(" >");
    // These values are markup already, so escaping them would turn a nested element into literal
    // text. Run with Foreground gives the tag name Run.Foreground.
    for (const PropertyString& prop : props) {
        if (!prop.IsInlineProps)
            continue;
        markup += QLatin1Char('<') + objName + QLatin1Char('.') + prop.Name + QLatin1Char('>') + prop.Value
                  + QLatin1String("</") + objName + QLatin1Char('.') + prop.Name + QLatin1Char('>');
    }
    for (const QString& inlineMarkup : inlines)
        markup += inlineMarkup;
    markup += QLatin1String("</") + objName + QLatin1Char('>');
    return markup;
}

} // namespace Corvane::MyParser
