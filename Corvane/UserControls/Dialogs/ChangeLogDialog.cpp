/*
 * Builds the page with empty sections, then fills it from a change log that is awaited. The
 * constructor lays out the widgets and starts the load, which may suspend, so the dialog can be on
 * screen before it has content. When the data arrives, releases become collapsible pairs of header
 * and text, and the two plain lists show either their lines or a caption. A flag and a signal then
 * mark the end for code that waits.
 */
#include "UserControls/Dialogs/ChangeLogDialog.h"

#include "Data/ChangeLogManager.h"

#include "SignalWaiter.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace Corvane {

ChangeLogDialog::ChangeLogDialog(QWidget* parent) : Platform::ContentDialog(parent)
{
    BuildContent();
    // Comes second because it fills widgets that BuildContent creates. The returned task is
    // dropped: a QCoro coroutine starts at once and runs on without its task object.
    ChangeLogDialog_Loaded();
}

void ChangeLogDialog::BuildContent()
{
    setWindowTitle(tr("What's new"));
    resize(560, 640);
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);

    auto heading = [content](const QString& text) {
        auto* label = new QLabel(text, content);
        QFont font = label->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.2);
        label->setFont(font);
        return label;
    };
    column->addWidget(heading(tr("Releases")));
    LogsLV = new QWidget(content);
    _logsLayout = new QVBoxLayout(LogsLV);
    _logsLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(LogsLV);

    column->addWidget(heading(tr("Coming next")));
    UpLV = new QListWidget(content);
    NoUpTB = new QLabel(tr("Nothing planned at the moment."), content);
    column->addWidget(UpLV);
    column->addWidget(NoUpTB);

    column->addWidget(heading(tr("Known bugs")));
    KnownLV = new QListWidget(content);
    NoKnownTB = new QLabel(tr("No known bugs."), content);
    column->addWidget(KnownLV);
    column->addWidget(NoKnownTB);
    column->addStretch(1);
    // Lists and captions both start hidden, so "No known bugs." is not claimed while the log is
    // still loading; ShowLines later reveals one of each pair.
    for (QListWidget* list : {UpLV, KnownLV}) {
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setWordWrap(true);
        list->hide();
    }
    NoUpTB->hide();
    NoKnownTB->hide();

    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &ChangeLogDialog::Hide);
    layout->addWidget(buttons);
}

QCoro::Task<> ChangeLogDialog::LoadingDone()
{
    // The signal has already passed once loading is over, so a late caller must get through on the
    // flag instead of waiting.
    if (!_loaded)
        co_await Platform::WaitForSignal(this, &ChangeLogDialog::Loaded);
}

QCoro::Task<> ChangeLogDialog::ChangeLogDialog_Loaded()
{
    // The dialog can be deleted while the coroutine is suspended. The guarded pointer is null
    // then, so it is checked before any member is touched.
    QPointer<ChangeLogDialog> self(this);
    const ChangeLogData logs = co_await ChangeLogManager::GetLogs();
    if (!self)
        co_return;
    _releases.clear();
    for (qsizetype i = 0; i < logs.ChangeLogs.size(); ++i)
        _releases.append(ChangeLogVM{logs.ChangeLogs[i], i == 0});
    ShowReleases();
    ShowLines(KnownLV, NoKnownTB, logs.KnownBugs);
    ShowLines(UpLV, NoUpTB, logs.Incomming);
    // Set before the signal, so code run by the signal that calls LoadingDone finds the load
    // finished.
    _loaded = true;
    emit Loaded();
}

void ChangeLogDialog::ShowReleases()
{
    for (const ChangeLogVM& release : std::as_const(_releases)) {
        auto* header = new QToolButton(LogsLV);
        header->setText(release.Date());
        header->setCheckable(true);
        header->setChecked(release.IsExpaned);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setArrowType(release.IsExpaned ? Qt::DownArrow : Qt::RightArrow);
        header->setAutoRaise(true);
        QLabel* text = release.Text(LogsLV);
        text->setVisible(release.IsExpaned);
        // Connected after setChecked, so the first arrow and visibility are set by hand above. The
        // label is the context object, which ends the connection when the label is destroyed.
        connect(header, &QToolButton::toggled, text, [header, text](bool expanded) {
            header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
            text->setVisible(expanded);
        });
        _logsLayout->addWidget(header);
        _logsLayout->addWidget(text);
        _headers.append(header);
        _texts.append(text);
    }
}

void ChangeLogDialog::ShowLines(QListWidget* list, QLabel* none, const QStringList& lines)
{
    none->setVisible(lines.isEmpty());
    list->setVisible(!lines.isEmpty());
    list->addItems(lines);
    // As tall as its lines, so the page scrolls as one.
    const int rows = list->count() > 0 ? list->sizeHintForRow(0) * list->count() : 0;
    list->setFixedHeight(rows + 2 * list->frameWidth() + 4);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace Corvane
