#pragma once

#include "ViewModels/ChangeLogVM.h"

#include "ContentDialog.h"

#include <QList>

#include <qcoro/qcorotask.h>

class QLabel;
class QListWidget;
class QToolButton;
class QVBoxLayout;

namespace Corvane {

// What is new: the releases of the packaged change log (the newest expanded), the changes to
// come and the known bugs, each list with a caption of its own when it is empty.
class ChangeLogDialog : public Platform::ContentDialog {
    Q_OBJECT
public:
    explicit ChangeLogDialog(QWidget* parent = nullptr);

    // Completes when the change log is shown, for the tests.
    QCoro::Task<> LoadingDone();

    // One per release, in file order.
    QList<ChangeLogVM> Releases() const { return _releases; }
    // The expander of each release, in file order.
    QList<QToolButton*> ReleaseHeaders() const { return _headers; }
    QList<QLabel*> ReleaseTexts() const { return _texts; }

    QWidget* LogsLV;
    QListWidget* KnownLV;
    QLabel* NoKnownTB;
    QListWidget* UpLV;
    QLabel* NoUpTB;

signals:
    void Loaded();

private:
    void BuildContent();
    QCoro::Task<> ChangeLogDialog_Loaded();
    void ShowReleases();
    static void ShowLines(QListWidget* list, QLabel* none, const QStringList& lines);

    QVBoxLayout* _logsLayout = nullptr;
    QList<ChangeLogVM> _releases;
    QList<QToolButton*> _headers;
    QList<QLabel*> _texts;
    bool _loaded = false;
};

} // namespace Corvane
