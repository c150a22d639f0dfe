/*
 * Builds and switches a page's load status line, whose three states differ only in which of two
 * widgets show. The struct holds plain pointers, so copies of it drive the same widgets.
 */
#include "Views/StatusLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace Corvane {

StatusLine MakeStatusLine(QWidget* parent)
{
    StatusLine line;
    line.Text = new QLabel(parent);
    line.Text->setObjectName(QStringLiteral("StatusTB"));
    line.Text->setTextFormat(Qt::PlainText);
    line.Text->hide();
    line.Retry = new QPushButton(QObject::tr("Try again"), parent);
    line.Retry->setObjectName(QStringLiteral("RetryBtn"));
    line.Retry->hide();
    // The layout has no parent yet, so the caller must add it to its own.
    line.Layout = new QHBoxLayout();
    line.Layout->addWidget(line.Text, 1);
    line.Layout->addWidget(line.Retry);
    return line;
}

void StatusLine::ShowLoading() const
{
    Text->setText(QObject::tr("Loading…"));
    Text->show();
    Retry->hide();
}

void StatusLine::ShowFailure(const QString& message) const
{
    Text->setText(message);
    Text->show();
    Retry->show();
}

void StatusLine::Hide() const
{
    Text->hide();
    Retry->hide();
}

} // namespace Corvane
