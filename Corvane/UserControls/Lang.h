#pragma once

#include <QString>

namespace Corvane {

// A stream language the language filter offers: its code and its name in the language itself.
struct Lang {
    QString Code;
    QString Name;
};

} // namespace Corvane
