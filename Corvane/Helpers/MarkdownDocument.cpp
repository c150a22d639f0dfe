#include "MarkdownDocument.h"

#include <QUrl>

namespace Corvane {

MarkdownDocument::MarkdownDocument(const QString& markdown, QObject* parent)
    : QTextDocument(parent)
{
    setMarkdown(markdown, QTextDocument::MarkdownNoHTML);
}

QVariant MarkdownDocument::loadResource(int type, const QUrl& name)
{
    // Only pictures packaged with the program are drawn.
    if (type == QTextDocument::ImageResource && name.scheme() != QLatin1String("qrc"))
        return {};
    return QTextDocument::loadResource(type, name);
}

} // namespace Corvane
