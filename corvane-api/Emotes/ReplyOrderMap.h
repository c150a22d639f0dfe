#pragma once

#include "Json/Json.h"

#include <QList>
#include <QString>

#include <utility>

namespace CorvaneApi::Emotes {

// A JSON object read as a map that keeps the members in the order of the reply. The chat takes
// the first image address of an emote and walks emote sets in this order, so a sorted map would
// pick a different entry. A key that comes twice keeps its first place and its last value.
template <class T>
class ReplyOrderMap {
public:
    using Entry = std::pair<QString, T>;

    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }
    qsizetype Size() const { return entries_.size(); }
    bool IsEmpty() const { return entries_.isEmpty(); }

    // The value under `key`, or a default value when the map has none.
    T Value(const QString& key) const
    {
        for (const auto& entry : entries_) {
            if (entry.first == key)
                return entry.second;
        }
        return T{};
    }

    void Insert(const QString& key, T value)
    {
        for (auto& entry : entries_) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        entries_.push_back({key, std::move(value)});
    }

    void Clear() { entries_.clear(); }

private:
    QList<Entry> entries_;
};

// Found by the JSON layer through argument-dependent lookup; same rules as its QMap members.
template <class T>
void ReadValue(const Json::Value& j, ReplyOrderMap<T>& out)
{
    out.Clear();
    if (j.is_null())
        return;
    if (!j.is_object())
        Json::detail::Fail("expected an object, got " + Json::detail::Describe(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        T v{};
        Json::Read(it.value(), v);
        out.Insert(QString::fromStdString(it.key()), std::move(v));
    }
}

template <class T>
void WriteValue(Json::Value& j, const ReplyOrderMap<T>& map)
{
    j = Json::Value::object();
    for (const auto& [key, value] : map)
        Json::Write(j[key.toStdString()], value);
}

} // namespace CorvaneApi::Emotes
