#pragma once

#include <QString>
#include <QTextDocument>

namespace Corvane {

// Markdown from the service shown as text: HTML in it stays literal text, and images it names
// are not fetched (a remote image would tell its server who reads the text and when).
class MarkdownDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit MarkdownDocument(const QString& markdown, QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace Corvane
