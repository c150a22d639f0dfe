#pragma once

#include "RecordedRequest.h"

#include <QByteArray>
#include <QMap>

namespace CorvaneFakes::MultipartBody {

// The parts of a multipart/form-data request by their name (the boundary is read from the
// request's Content-Type, quoted or not). Empty when the body is not such a form.
QMap<QByteArray, QByteArray> Parse(const RecordedRequest& request);

} // namespace CorvaneFakes::MultipartBody
