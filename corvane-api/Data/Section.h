#pragma once

#include "Data/ParsedNode.h"

#include <QList>
#include <QString>

namespace CorvaneApi::Data {

// One shelf of the discover page. ThumbWidth is the wanted width of the item thumbnails.
struct Section {
    QString Title;
    double ThumbWidth = 0;
    QList<ParsedNode> Items;
};

} // namespace CorvaneApi::Data
