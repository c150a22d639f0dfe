/*
 * Keeps one process-wide table of named colours and brushes, built on first use from the desktop's
 * accent. Set stores the entry before it signals, so a slot that looks the key up again gets the
 * new value.
 */
#include "AppResources.h"

#include "UISettings.h"

#include <QBrush>
#include <QHash>

namespace Corvane {

namespace {

QColor systemAccent()
{
    return Platform::UISettings().GetColorValue(Platform::UIColorType::Accent);
}

QHash<QString, QVariant>& dictionary()
{
    static QHash<QString, QVariant> entries = [] {
        const QColor accent = systemAccent();
        QHash<QString, QVariant> initial;
        initial.insert(QStringLiteral("SystemAccentColor"), accent);
        // Each brush holds its own copy of the accent, so a later Set of "SystemAccentColor"
        // leaves these three unchanged; they need a Set of their own.
        for (const char* brush : {"SystemControlBackgroundAccentBrush", "SystemControlHighlightAccentBrush",
                                  "SystemControlForegroundAccentBrush"})
            initial.insert(QString::fromLatin1(brush), QBrush(accent));
        initial.insert(QStringLiteral("SystemControlForegroundBaseMediumBrush"), QBrush(QColor(0x99, 0x99, 0x99)));
        return initial;
    }();
    return entries;
}

} // namespace

AppResources& AppResources::Events()
{
    static AppResources events;
    return events;
}

QVariant AppResources::Value(const QString& key)
{
    return dictionary().value(key);
}

std::optional<QColor> AppResources::Color(const QString& key)
{
    const QVariant value = Value(key);
    // The type must match exactly, as QVariant would also convert a text to a colour. A missing
    // key matches neither type and ends as nullopt.
    if (value.metaType() == QMetaType::fromType<QColor>())
        return value.value<QColor>();
    if (value.metaType() == QMetaType::fromType<QBrush>())
        return value.value<QBrush>().color();
    return std::nullopt;
}

void AppResources::Set(const QString& key, const QVariant& value)
{
    dictionary().insert(key, value);
    emit Events().ResourceChanged(key);
}

QStringList AppResources::Keys()
{
    return dictionary().keys();
}

} // namespace Corvane
