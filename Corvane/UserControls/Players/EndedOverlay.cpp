/*
 * Lays out a translucent sheet holding a text and a replay button, and passes the button's click
 * on as ReplayRequested; seeking and hiding are left to the receiver.
 */
#include "UserControls/Players/EndedOverlay.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Corvane {

EndedOverlay::EndedOverlay(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EndedOverlay"));
    // Without this attribute a QWidget subclass does not paint its style sheet background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#EndedOverlay { background: rgba(0, 0, 0, 150); } #EndedOverlay QLabel { color: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    _text = new QLabel(tr("The video has ended."), this);
    _text->setObjectName(QStringLiteral("EndedTB"));
    _text->setTextFormat(Qt::PlainText);
    _text->setAlignment(Qt::AlignCenter);
    layout->addWidget(_text);
    _replayBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("media-playback-start")), tr("Watch again"), this);
    _replayBtn->setObjectName(QStringLiteral("ReplayBtn"));
    layout->addWidget(_replayBtn, 0, Qt::AlignCenter);
    layout->addStretch(1);
    connect(_replayBtn, &QPushButton::clicked, this, &EndedOverlay::ReplayRequested);
    // An explicit hide keeps it hidden when the parent is shown.
    hide();
}

} // namespace Corvane
