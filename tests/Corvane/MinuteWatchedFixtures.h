#pragma once

#include "RecordedRequest.h"

#include <QByteArray>
#include <QList>
#include <nlohmann/json.hpp>

#include <optional>

// The minute-watched event a collector received: the raw JSON text and the names of the
// form fields it came in. Nothing when the body is not one Base64 "data" field of JSON.
struct ReceivedMinute {
    QList<QByteArray> fields;
    QByteArray text;
    nlohmann::ordered_json json;
};

inline std::optional<ReceivedMinute> ReadMinute(const CorvaneFakes::RecordedRequest& request)
{
    ReceivedMinute minute;
    QByteArray data;
    for (const QByteArray& pair : request.body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = pair.left(equals);
        minute.fields << name;
        if (name == "data") {
            QByteArray value = pair.mid(equals + 1);
            value.replace('+', ' ');
            data = QByteArray::fromPercentEncoding(value);
        }
    }
    const auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    minute.text = *decoded;
    minute.json = nlohmann::ordered_json::parse(minute.text.toStdString(), nullptr, false);
    if (minute.json.is_discarded())
        return std::nullopt;
    return minute;
}
