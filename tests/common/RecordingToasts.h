#pragma once

#include "TileUpdater.h"
#include "ToastNotifier.h"

#include <QDBusConnection>
#include <QList>
#include <QStringList>

#include <functional>

// Stand-ins for the application's toast notifier and tile updater that keep what they are
// given, installed for as long as they live.
class RecordingToastNotifier : public Platform::ToastNotifier {
public:
    RecordingToastNotifier() : Platform::ToastNotifier(QDBusConnection(QStringLiteral("corvane-no-bus")))
    {
        SetApplicationNotifier(this);
    }
    ~RecordingToastNotifier() override { SetApplicationNotifier(nullptr); }

    void Show(Platform::ToastContent content) override
    {
        Shown.append(std::move(content));
        if (OnShow)
            OnShow();
    }

    QList<Platform::ToastContent> Shown;
    // Called after each toast, to change the world between two toasts.
    std::function<void()> OnShow;
};

class RecordingTileUpdater : public Platform::TileUpdater {
public:
    RecordingTileUpdater() { SetApplicationUpdater(this); }
    ~RecordingTileUpdater() override { SetApplicationUpdater(nullptr); }

    // "queue on", "queue off", "clear", then "update" once per tile, in call order.
    void EnableNotificationQueue(bool enable) override { Calls.append(enable ? "queue on" : "queue off"); }
    void Clear() override { Calls.append("clear"); }
    void Update(const Platform::TileContent& tile) override
    {
        Calls.append("update");
        Tiles.append(tile);
    }

    QStringList Calls;
    QList<Platform::TileContent> Tiles;
};
