/*
 * Remembers which notifications were announced and shows a toast for new ones. The ids are a JSON
 * array kept as text under NotiLsKey, and both changes to it run inside Settings::UpdateValue, so
 * reading, deciding and writing are one locked step across processes. A toast is shown only after
 * RecordAnnounced reports its id as new.
 */
#include "ToastManager.h"

#include "Settings.h"
#include "ToastNotifier.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace Corvane::Shared::ToastManager {

namespace {

using Json = nlohmann::ordered_json;

// The ids of a stored list, or nullopt when it is not a JSON array of texts.
std::optional<QStringList> Parse(const std::optional<SettingValue>& stored)
{
    const QString* text = stored ? std::get_if<QString>(&*stored) : nullptr;
    if (!text)
        return std::nullopt;
    // With exceptions switched off, broken text gives a discarded value, which is not an array and
    // so ends in nullopt below.
    const Json json = Json::parse(text->toStdString(), nullptr, false);
    if (!json.is_array())
        return std::nullopt;
    QStringList ids;
    for (const Json& id : json) {
        // One entry of another kind voids the whole list: ["a",1] gives nullopt, not "a" alone.
        if (!id.is_string())
            return std::nullopt;
        ids.append(QString::fromStdString(id.get<std::string>()));
    }
    return ids;
}

SettingValue Stored(const QStringList& ids)
{
    Json json = Json::array();
    for (const QString& id : ids)
        json.push_back(id.toStdString());
    return QString::fromStdString(json.dump());
}

} // namespace

Platform::ToastContent ToastContentOf(const CorvaneApi::GplData::Models::NotiNode& notification)
{
    Platform::ToastContent content;
    content.Texts.append({notification.BodyMd.isEmpty() ? notification.Body : notification.BodyMd});
    if (!notification.ThumbnailUrl.isEmpty()) {
        // The logo stays unset without a thumbnail, as does the circle flag that goes with it.
        content.AppLogo = QUrl(notification.ThumbnailUrl);
        content.CircleLogo = true;
    }
    return content;
}

void GenerateToastContent(const CorvaneApi::GplData::Models::NotiNode& notification)
{
    try {
        // Recording comes before showing, so two processes cannot both show the same id. The price
        // is that a toast whose Show throws is not tried again while its id stays in the list.
        if (RecordAnnounced(notification.Id))
            Platform::ToastNotifier::CreateToastNotifier().Show(ToastContentOf(notification));
    } catch (const std::exception&) {
        // A toast that cannot be recorded or shown is dropped; the caller goes on.
    }
}

QStringList Announced()
{
    // An absent or unreadable list reads as nothing announced.
    return Parse(Settings::GetValue(Settings::NotiLsKey)).value_or(QStringList());
}

bool RecordAnnounced(const QString& id)
{
    bool added = false;
    Settings::UpdateValue(Settings::NotiLsKey, [&](const std::optional<SettingValue>& stored) -> std::optional<SettingValue> {
        QStringList ids = Parse(stored).value_or(QStringList());
        // Returning nullopt leaves the store unwritten and added false, so the caller learns that
        // the id was there already. An unreadable list is started over with this id.
        if (ids.contains(id))
            return std::nullopt;
        ids.append(id);
        added = true;
        return Stored(ids);
    });
    return added;
}

void PruneAnnounced(const QStringList& keep)
{
    Settings::UpdateValue(Settings::NotiLsKey, [&](const std::optional<SettingValue>& stored) -> std::optional<SettingValue> {
        const std::optional<QStringList> ids = Parse(stored);
        QStringList kept;
        for (const QString& id : ids.value_or(QStringList())) {
            // Stored order is kept: with "a" and "b" stored and "b" and "c" to keep, just "b"
            // remains.
            if (keep.contains(id))
                kept.append(id);
        }
        // An unchanged list is not written again. The test for ids matters when the stored value
        // is unreadable or absent: kept is empty then too, but "[]" has to be written in its
        // place.
        if (ids && kept == *ids)
            return std::nullopt;
        return Stored(kept);
    });
}

} // namespace Corvane::Shared::ToastManager
