#pragma once

#include <QString>

namespace Corvane {

// One attribute or property element of a markup element. An attribute's value is plain text,
// escaped by the writer; a property element's value is markup the writer made.
struct PropertyString {
    bool IsInlineProps = false;
    QString Name;
    QString Value;
};

} // namespace Corvane
