/*
 * Keeps the live tile's payloads in a JSON file shared between processes. Each change goes through
 * Modify, which locks, reads, changes and writes back, so no copy of the queue is held in memory.
 * StoredTiles reads without the lock and relies on the file being replaced in one step.
 */
#include "TileUpdater.h"

#include "ApplicationData.h"
#include "PrivateFile.h"

#include <QFile>
#include <QLockFile>

#include <nlohmann/json.hpp>

#include <exception>

namespace Platform {

namespace {

using Json = nlohmann::ordered_json;

constexpr int LockWaitMs = 10'000;

// Not owned: whoever sets an updater keeps it alive until it is replaced or reset with nullptr.
TileUpdater*& Override()
{
    static TileUpdater* updater = nullptr;
    return updater;
}

struct Queue {
    bool Enabled = false;
    QStringList Tiles; // payloads as XML, oldest first
};

Queue Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The last argument but one is no callback and the last turns exceptions off: broken JSON
    // gives a discarded value, which is not an object and so reads as an empty queue that is off.
    const Json json = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    Queue queue;
    if (!json.is_object())
        return queue;
    if (const auto enabled = json.find("queue"); enabled != json.end() && enabled->is_boolean())
        queue.Enabled = enabled->get<bool>();
    if (const auto tiles = json.find("tiles"); tiles != json.end() && tiles->is_array()) {
        for (const Json& tile : *tiles) {
            // Types are checked before get, which throws on a mismatch; an entry that is not a
            // string is dropped alone.
            if (tile.is_string())
                queue.Tiles.append(QString::fromStdString(tile.get<std::string>()));
        }
    }
    return queue;
}

void Write(const QString& path, const Queue& queue)
{
    Json tiles = Json::array();
    for (const QString& tile : queue.Tiles)
        tiles.push_back(tile.toStdString());
    const Json json{{"queue", queue.Enabled}, {"tiles", tiles}};
    PrivateFile::WriteAtomically(path, QByteArray::fromStdString(json.dump(1) + "\n"));
}

// Runs `change` on the queue read afresh under its lock, then stores it.
template <typename Change>
void Modify(Change change)
{
    const QString path = TileUpdater::StoredQueuePath();
    // The lock has its own file because the queue file is itself replaced. It is held from reading
    // to writing; otherwise two processes could start from the same queue and one would lose its
    // tile. The destructor releases it, also when a step throws.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs))
        throw StorageError("the live tile's queue stays locked by another process");
    Queue queue = Read(path);
    change(queue);
    Write(path, queue);
}

} // namespace

TileUpdater& TileUpdater::CreateTileUpdaterForApplication()
{
    static TileUpdater stored;
    return Override() ? *Override() : stored;
}

void TileUpdater::SetApplicationUpdater(TileUpdater* updater)
{
    Override() = updater;
}

void TileUpdater::EnableNotificationQueue(bool enable)
{
    // Tiles already stored stay; after switching the queue off they remain until the next Update.
    Modify([enable](Queue& queue) { queue.Enabled = enable; });
}

void TileUpdater::Clear()
{
    Modify([](Queue& queue) { queue.Tiles.clear(); });
}

void TileUpdater::Update(const TileContent& tile)
{
    // The XML is built before the lock is taken, which keeps the locked time short.
    const QString xml = tile.GetXml();
    Modify([&xml](Queue& queue) {
        if (!queue.Enabled)
            queue.Tiles.clear();
        queue.Tiles.append(xml);
        // Seven stored tiles and a new one make eight, so the oldest goes. The loop also trims a
        // file that held more: ten and one lose four.
        while (queue.Tiles.size() > QueueCapacity)
            queue.Tiles.removeFirst();
    });
}

QList<TileContent> TileUpdater::StoredTiles()
{
    QList<TileContent> tiles;
    for (const QString& xml : Read(StoredQueuePath()).Tiles) {
        try {
            tiles.append(TileContent::FromXml(xml));
        } catch (const std::exception&) {
            // A damaged entry is left out; the others still show.
        }
    }
    return tiles;
}

QString TileUpdater::StoredQueuePath()
{
    return ApplicationData::LocalFolder() + QStringLiteral("/live-tile.json");
}

} // namespace Platform
