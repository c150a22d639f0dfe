#pragma once

#include "Helpers/PropertyString.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Corvane::MyParser {

// The markup of element `objName`: its attributes (in list order, values escaped here), then
// its property elements, then `inlines` (markup made by this writer), then its end tag.
// Names are never taken from outside input.
QString CreateObjectString(const QString& objName, const QList<PropertyString>& props,
                           const QStringList& inlines = {});

// Shorthands for list entries.
inline PropertyString Attribute(QString name, QString value)
{
    return PropertyString{false, std::move(name), std::move(value)};
}
inline PropertyString Property(QString name, QString markup)
{
    return PropertyString{true, std::move(name), std::move(markup)};
}

} // namespace Corvane::MyParser
