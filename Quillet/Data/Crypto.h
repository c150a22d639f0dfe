#pragma once

#include "Json/Json.h"

#include <QString>

namespace Quillet::Data {

// A coin the maker takes donations in.
struct Crypto {
    // The receiving address.
    QString Address;
    // The coin's picture, as the document has it.
    QString Icon;
    QString Name;
    // The ticker symbol.
    QString Symbol;
};

CV_JSON_TABLE(Crypto, CV_FIELD(Address, "address"), CV_FIELD(Icon, "icon"), CV_FIELD(Name, "name"),
              CV_FIELD(Symbol, "symbol"))

} // namespace Quillet::Data
