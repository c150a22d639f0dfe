/*
 * Parses paragraph markup in one strict forward pass and gives either a complete model or nothing.
 * Small value parsers turn attribute text into numbers, colours and margins, refusing whatever is
 * out of form or range. The reader descends element by element over one shared XML stream, each
 * method filling the object its caller passes in. A false result travels straight up to Read,
 * which drops the half-filled model. The stream cannot go back, so a method that stops short of
 * its own end element, or reads past it, would mislead its caller.
 */
#include "MarkupLoader.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>

namespace Platform::MarkupLoader {

namespace {

// Largest size or margin a picture may have; the renderer writes far smaller ones.
constexpr double MaxExtent = 4096;

// Both bounds are allowed values. NaN compares false with either bound, so only the finite test
// keeps it out.
std::optional<double> Number(QStringView text, double low, double high)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

// Takes 0 to MaxExtent inclusive. A fraction such as "12.5" or a number too large for int fails in
// toInt and gives nullopt.
std::optional<int> WholeNumber(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > MaxExtent)
        return std::nullopt;
    return value;
}

// Lets Color convert its digits without an error flag. Empty text passes here, so the caller has
// to check the length.
bool IsHex(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

// "#RRGGBB" or "#AARRGGBB", nothing else.
std::optional<QColor> Color(QStringView text)
{
    // The size test must come first, because front() needs text that is not empty.
    if ((text.size() != 7 && text.size() != 9) || text.front() != u'#' || !IsHex(text.mid(1)))
        return std::nullopt;
    // At most eight digits are left, which fit 32 bits. "#FF8000" gets full alpha added, while
    // "#80FF0000" is red with alpha 128 of 255.
    const uint value = text.mid(1).toUInt(nullptr, 16);
    if (text.size() == 7)
        return QColor::fromRgb(0xFF000000u | value);
    return QColor::fromRgba(value);
}

// The order is left, top, right, bottom: "0,0,4,-6" gives right 4 and bottom -6. Exactly four
// numbers are needed, so the short forms with one or two are refused. Negative values are allowed,
// down to -MaxExtent.
std::optional<QMarginsF> Margin(QStringView text)
{
    const QList<QStringView> parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        const auto value = Number(parts[i], -MaxExtent, MaxExtent);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return QMarginsF(values[0], values[1], values[2], values[3]);
}

// A recursive reader over the stream: every method stands on the start of its element and
// leaves the stream on that element's end, or returns false.
class Reader {
public:
    explicit Reader(const QString& markup) : _xml(markup) {}

    std::optional<ParagraphModel> Read()
    {
        ParagraphModel model;
        // The tests run left to right and each moves or inspects the stream, so their order
        // matters.
        if (!NextElement() || !Is(u"Paragraph") || !ReadParagraph(model))
            return std::nullopt;
        // Only the end of the document may follow.
        while (!_xml.atEnd()) {
            const auto token = _xml.readNext();
            if (token == QXmlStreamReader::EndDocument)
                break;
            // Blank text after the paragraph passes; a comment, a processing instruction or a
            // second element is not blank text and ends the read.
            if (token == QXmlStreamReader::Invalid || !IsBlank())
                return std::nullopt;
        }
        // atEnd is also true after an error, so leaving the loop does not by itself prove the
        // document well formed.
        if (_xml.hasError())
            return std::nullopt;
        return model;
    }

private:
    // Moves to the next start or end element, passing over blank text; false on anything else.
    bool Next()
    {
        while (!_xml.atEnd()) {
            switch (_xml.readNext()) {
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                return true;
            // This continue belongs to the while loop, not the switch: it reads the next token.
            case QXmlStreamReader::StartDocument:
                continue;
            case QXmlStreamReader::Characters:
                if (IsBlank())
                    continue;
                return false;
            // Comments, processing instructions, document types, the end of the document and XML
            // errors all arrive here.
            default:
                return false;
            }
        }
        return false;
    }

    // The token is consumed even when the answer is false, so callers give up instead of trying
    // something else.
    bool NextElement() { return Next() && _xml.isStartElement(); }

    // Blank CDATA counts as content, so it is refused where plain white space passes.
    bool IsBlank() const { return _xml.isCharacters() && !_xml.isCDATA() && _xml.isWhitespace(); }

    bool Is(QStringView name) const
    {
        // Compares the resolved namespace, so the prefix used in the markup makes no difference,
        // but an element outside the namespace never matches.
        return _xml.namespaceUri() == QLatin1String(PresentationNamespace) && _xml.name() == name;
    }

    // The element's attributes, each of which must be unprefixed and one of `allowed`.
    std::optional<QXmlStreamAttributes> Attributes(std::initializer_list<QStringView> allowed) const
    {
        // These belong to the current start element, so callers fetch them before moving on.
        // Namespace declarations are not among them. The result may be an empty list that still
        // counts as success: !Attributes({}) is true only when an attribute was found.
        const QXmlStreamAttributes attributes = _xml.attributes();
        for (const QXmlStreamAttribute& attribute : attributes) {
            if (!attribute.namespaceUri().isEmpty()
                || std::find(allowed.begin(), allowed.end(), attribute.name()) == allowed.end())
                return std::nullopt;
        }
        return attributes;
    }

    bool ReadParagraph(ParagraphModel& model)
    {
        const auto attributes = Attributes({u"Foreground"});
        if (!attributes)
            return false;
        // Testing for presence separates a missing colour, which leaves the optional unset, from a
        // malformed one, which rejects the paragraph.
        if (attributes->hasAttribute(QLatin1String("Foreground"))) {
            model.Foreground = Color(attributes->value(QLatin1String("Foreground")));
            if (!model.Foreground)
                return false;
        }
        // Each child method consumes its child's end element, so an end element seen here is the
        // paragraph's own.
        while (Next()) {
            if (_xml.isEndElement())
                return true;
            if (Is(u"Run")) {
                TextRun run;
                if (!ReadRun(run))
                    return false;
                model.Inlines.append(std::move(run));
            } else if (Is(u"Hyperlink")) {
                Hyperlink link;
                if (!ReadHyperlink(link))
                    return false;
                model.Inlines.append(std::move(link));
            } else if (Is(u"InlineUIContainer")) {
                InlineImage image;
                if (!ReadContainer(image))
                    return false;
                model.Inlines.append(std::move(image));
            } else {
                return false;
            }
        }
        // Reached when Next fails, for instance on stray text or broken XML.
        return false;
    }

    bool ReadRun(TextRun& run)
    {
        const auto attributes = Attributes({u"Text", u"FontWeight", u"FontStyle", u"Foreground"});
        if (!attributes)
            return false;
        // A missing Text is not an error; it gives an empty run.
        run.Text = attributes->value(QLatin1String("Text")).toString();
        // Only these two words are known: "Normal" is refused here, though FontStyle below accepts
        // it.
        if (attributes->hasAttribute(QLatin1String("FontWeight"))) {
            const QStringView weight = attributes->value(QLatin1String("FontWeight"));
            if (weight == u"SemiBold")
                run.Weight = QFont::DemiBold;
            else if (weight == u"Bold")
                run.Weight = QFont::Bold;
            else
                return false;
        }
        if (attributes->hasAttribute(QLatin1String("FontStyle"))) {
            const QStringView style = attributes->value(QLatin1String("FontStyle"));
            if (style == u"Normal")
                run.Style = QFont::StyleNormal;
            else if (style == u"Italic")
                run.Style = QFont::StyleItalic;
            else
                return false;
        }
        if (attributes->hasAttribute(QLatin1String("Foreground"))) {
            run.Foreground = Color(attributes->value(QLatin1String("Foreground")));
            if (!run.Foreground)
                return false;
        }
        bool brushSeen = false;
        while (Next()) {
            if (_xml.isEndElement())
                return true;
            // The colour as a property element: one brush, given once, not beside the attribute.
            if (!Is(u"Run.Foreground") || brushSeen || run.Foreground || !Attributes({}) || !ReadBrush(run))
                return false;
            brushSeen = true;
        }
        return false;
    }

    // Stands on Run.Foreground; reads its one SolidColorBrush.
    bool ReadBrush(TextRun& run)
    {
        if (!NextElement() || !Is(u"SolidColorBrush"))
            return false;
        const auto attributes = Attributes({u"Color", u"Opacity"});
        if (!attributes || !attributes->hasAttribute(QLatin1String("Color")))
            return false;
        run.Foreground = Color(attributes->value(QLatin1String("Color")));
        if (!run.Foreground)
            return false;
        if (attributes->hasAttribute(QLatin1String("Opacity"))) {
            // Opacity stays apart from the colour's own alpha; the two are multiplied when the
            // document is built.
            const auto opacity = Number(attributes->value(QLatin1String("Opacity")), 0, 1);
            if (!opacity)
                return false;
            run.Opacity = *opacity;
        }
        // The brush is empty, and it is the property element's only child.
        return Next() && _xml.isEndElement() && Next() && _xml.isEndElement();
    }

    bool ReadHyperlink(Hyperlink& link)
    {
        const auto attributes = Attributes({u"NavigateUri"});
        if (!attributes || !attributes->hasAttribute(QLatin1String("NavigateUri")))
            return false;
        link.NavigateUri = attributes->value(QLatin1String("NavigateUri")).toString();
        // A link without runs is accepted. Anything but a Run inside it is refused, so links
        // cannot nest.
        while (Next()) {
            if (_xml.isEndElement())
                return true;
            TextRun run;
            if (!Is(u"Run") || !ReadRun(run))
                return false;
            link.Runs.append(std::move(run));
        }
        return false;
    }

    // InlineUIContainer > InlineUIContainer.Child > Image, each holding exactly the next one.
    bool ReadContainer(InlineImage& image)
    {
        // Each NextElement moves the stream one level down, so Attributes must check an element
        // before the next step leaves it.
        if (!Attributes({}) || !NextElement() || !Is(u"InlineUIContainer.Child") || !Attributes({}))
            return false;
        if (!NextElement() || !Is(u"Image") || !ReadImage(image))
            return false;
        // ReadImage has consumed the image's end, so the two ends expected here are those of the
        // Child element and the container.
        return Next() && _xml.isEndElement() && Next() && _xml.isEndElement();
    }

    bool ReadImage(InlineImage& image)
    {
        const auto attributes =
            Attributes({u"Height", u"Width", u"Margin", u"Stretch", u"ToolTipService.ToolTip"});
        // Height is required because the width may be derived from it; 0 is allowed.
        if (!attributes || !attributes->hasAttribute(QLatin1String("Height")))
            return false;
        const auto height = Number(attributes->value(QLatin1String("Height")), 0, MaxExtent);
        if (!height)
            return false;
        image.Height = *height;
        if (attributes->hasAttribute(QLatin1String("Width"))) {
            // The attribute is known to be present, so an empty result can only mean a bad value.
            image.Width = Number(attributes->value(QLatin1String("Width")), 0, MaxExtent);
            if (!image.Width)
                return false;
        }
        if (attributes->hasAttribute(QLatin1String("Margin"))) {
            const auto margin = Margin(attributes->value(QLatin1String("Margin")));
            if (!margin)
                return false;
            image.Margin = *margin;
        }
        if (attributes->hasAttribute(QLatin1String("Stretch"))) {
            if (attributes->value(QLatin1String("Stretch")) != u"Uniform")
                return false;
            image.StretchUniform = true;
        }
        image.ToolTip = attributes->value(QLatin1String("ToolTipService.ToolTip")).toString();
        bool sourceSeen = false;
        while (Next()) {
            // An Image that closes without a source is refused.
            if (_xml.isEndElement())
                return sourceSeen;
            if (!Is(u"Image.Source") || sourceSeen || !Attributes({}) || !ReadBitmap(image))
                return false;
            sourceSeen = true;
        }
        return false;
    }

    // Stands on Image.Source; reads its one BitmapImage.
    bool ReadBitmap(InlineImage& image)
    {
        if (!NextElement() || !Is(u"BitmapImage"))
            return false;
        const auto attributes =
            Attributes({u"UriSource", u"DecodePixelWidth", u"DecodePixelHeight", u"CreateOptions", u"AutoPlay"});
        if (!attributes || !attributes->hasAttribute(QLatin1String("UriSource")))
            return false;
        image.Source = attributes->value(QLatin1String("UriSource")).toString();
        // Both sizes follow one rule. The slot points at the image's own field, so the parsed
        // value is stored first and then tested there: "4096" passes, "4097" and "-1" do not.
        for (const auto& [name, slot] : {std::pair{QLatin1String("DecodePixelWidth"), &image.DecodePixelWidth},
                                         std::pair{QLatin1String("DecodePixelHeight"), &image.DecodePixelHeight}}) {
            if (attributes->hasAttribute(name)) {
                *slot = WholeNumber(attributes->value(name));
                if (!*slot)
                    return false;
            }
        }
        // The option is only checked, not stored: it may be absent or "None".
        if (attributes->hasAttribute(QLatin1String("CreateOptions"))
            && attributes->value(QLatin1String("CreateOptions")) != u"None")
            return false;
        if (attributes->hasAttribute(QLatin1String("AutoPlay"))) {
            const QStringView play = attributes->value(QLatin1String("AutoPlay"));
            // Case matters, so "true" is refused. Without the attribute, AutoPlay keeps the value
            // the model gave it.
            if (play != u"True" && play != u"False")
                return false;
            image.AutoPlay = play == u"True";
        }
        // The first end closes BitmapImage, which must be empty, and the second closes
        // Image.Source, so a second bitmap is refused.
        return Next() && _xml.isEndElement() && Next() && _xml.isEndElement();
    }

    QXmlStreamReader _xml;
};

} // namespace

std::optional<ParagraphModel> Load(const QString& markup)
{
    // A fresh Reader for each call, since its stream can be run through only once.
    return Reader(markup).Read();
}

} // namespace Platform::MarkupLoader
