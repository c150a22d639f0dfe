#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace Platform {

class BackgroundTaskInstance;

// Keeps a background task's run open until Complete is called (once; later calls do nothing).
class BackgroundTaskDeferral {
public:
    void Complete();

private:
    friend class BackgroundTaskInstance;
    explicit BackgroundTaskDeferral(BackgroundTaskInstance* instance);

    QPointer<BackgroundTaskInstance> _instance;
    std::shared_ptr<bool> _completed = std::make_shared<bool>(false);
};

// One run of a background task in the background program: the program ends once every
// deferral taken from it has been completed.
class BackgroundTaskInstance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    BackgroundTaskDeferral GetDeferral();

signals:
    // The last open deferral was completed.
    void Completed();

private:
    friend class BackgroundTaskDeferral;
    int _open = 0;
};

} // namespace Platform
