/*
 * Cuts a form body at each boundary delimiter and maps every part's name to its bytes. boundaryOf
 * reads the delimiter from the Content-Type and nameOf the name from the part's own headers;
 * without a boundary the result is empty.
 */
#include "MultipartBody.h"

namespace CorvaneFakes::MultipartBody {

namespace {

QByteArray boundaryOf(const QByteArray& contentType)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return {};
    for (QByteArray parameter : contentType.split(';')) {
        parameter = parameter.trimmed();
        // Lower case serves the comparison only; the boundary itself keeps its letter case, which
        // must match the body.
        if (parameter.toLower().startsWith("boundary="))
            return parameter.mid(9).replace('"', "");
    }
    return {};
}

QByteArray nameOf(const QByteArray& headers)
{
    const QByteArray marker = "name=\"";
    const qsizetype start = headers.indexOf(marker);
    if (start < 0)
        return {};
    const qsizetype end = headers.indexOf('"', start + marker.size());
    return end < 0 ? QByteArray() : headers.mid(start + marker.size(), end - start - marker.size());
}

} // namespace

QMap<QByteArray, QByteArray> Parse(const RecordedRequest& request)
{
    QMap<QByteArray, QByteArray> parts;
    const QByteArray boundary = boundaryOf(request.Header("Content-Type"));
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = request.body.indexOf(delimiter);
    while (at >= 0) {
        const qsizetype start = at + delimiter.size();
        // "--" right after a delimiter marks the end of the form.
        if (request.body.mid(start, 2) == "--")
            break;
        const qsizetype next = request.body.indexOf(delimiter, start);
        if (next < 0)
            break;
        const QByteArray part = request.body.mid(start, next - start);
        const qsizetype split = part.indexOf("\r\n\r\n");
        if (split >= 0) {
            QByteArray value = part.mid(split + 4);
            // This line end belongs to the following delimiter, not to the value.
            if (value.endsWith("\r\n"))
                value.chop(2);
            // A repeated name keeps its last value.
            parts.insert(nameOf(part.left(split)), value);
        }
        at = next;
    }
    return parts;
}

} // namespace CorvaneFakes::MultipartBody
