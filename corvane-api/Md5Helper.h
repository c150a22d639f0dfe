#pragma once

#include <QString>

namespace CorvaneApi::Md5Helper {

// The MD5 digest of the UTF-8 bytes of `input`, as 32 lower-case hexadecimal digits.
QString HashString(const QString& input);

} // namespace CorvaneApi::Md5Helper
