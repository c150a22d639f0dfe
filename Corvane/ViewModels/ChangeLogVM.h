#pragma once

#include "Data/ChangeLogData.h"

#include <QString>

#include <memory>

class QLabel;
class QTextDocument;
class QWidget;

namespace Corvane {

// One release of the change-log dialog.
class ChangeLogVM {
public:
    ChangeLog Data;
    // Whether the release starts expanded.
    bool IsExpaned = false;

    // The release date as "dd MMMM yyyy" in the user's language.
    QString Date() const;

    // The release's changes: for each group its heading on a line, then one "- " line per
    // change in the secondary text colour ("SystemControlForegroundBaseMediumBrush"), then an
    // empty line. Built anew on every call.
    std::unique_ptr<QTextDocument> TextDocument() const;
    // The same as a selectable, word-wrapped label with a top margin of 8.
    QLabel* Text(QWidget* parent) const;
};

} // namespace Corvane
