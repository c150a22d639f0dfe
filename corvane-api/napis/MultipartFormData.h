#pragma once

#include "HttpContent.h"

#include <QList>
#include <QString>

#include <utility>

namespace CorvaneApi::napis::MultipartFormData {

// A multipart/form-data body of text parts in the given order, each labelled
// "text/plain; charset=utf-8" with its name in quotation marks; the boundary is a new GUID in
// its 36-character form.
HttpContent Build(const QList<std::pair<QString, QString>>& parts);

} // namespace CorvaneApi::napis::MultipartFormData
