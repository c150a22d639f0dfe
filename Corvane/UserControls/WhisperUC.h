#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class QListView;
class QProgressBar;

namespace Corvane {

class MyCollection;

// The signed-in viewer's whisper threads, in the order the service gives them, paged by the
// list as it scrolls. It reports the total of unread messages over the loaded threads.
class WhisperUC : public QWidget {
    Q_OBJECT
public:
    explicit WhisperUC(QWidget* parent = nullptr);
    ~WhisperUC() override;

    // Loads the first page of threads; on a failure or an empty reply the list keeps its rows.
    QCoro::Task<> LoadData();

    // The loaded threads; null until the first page has been loaded.
    MyCollection* Items() const { return _items; }

    QListView* LV;
    QProgressBar* PR;

signals:
    // The total of unread messages over the loaded threads.
    void UnreadCountChanged(qint64 total);

private:
    MyCollection* _items = nullptr;
    // Counts loads, so only the newest one fills the list.
    quint64 _generation = 0;
};

} // namespace Corvane
