/*
 * Joins text parts into one multipart body, writing each as boundary line, headers, blank line and
 * value.
 */
#include "napis/MultipartFormData.h"

#include <QUuid>

namespace CorvaneApi::napis::MultipartFormData {

HttpContent Build(const QList<std::pair<QString, QString>>& parts)
{
    const QByteArray boundary = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QByteArray body;
    for (const auto& [name, value] : parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Type: text/plain; charset=utf-8\r\n";
        body += "Content-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n\r\n";
        body += value.toUtf8() + "\r\n";
    }
    // The two trailing hyphens end the body; for an empty list this line is all it holds.
    body += "--" + boundary + "--\r\n";
    return {body, "multipart/form-data; boundary=\"" + boundary + "\"", false};
}

} // namespace CorvaneApi::napis::MultipartFormData
