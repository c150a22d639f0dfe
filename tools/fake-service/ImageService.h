#pragma once

#include "SampleData.h"

#include <FakeHttpServer.h>

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>

namespace CorvaneFakeService {

// The pictures of the sample data, drawn when first asked for: a coloured rectangle with the
// name of what it shows. Served below one server:
//   /img/<kind>/<key>-<width>x<height>.png   avatar, preview, offline, banner (key: channel
//                                            login), boxart (category id), video (video id),
//                                            clip (clip slug), or any other kind (the key is
//                                            the label);
//   /emoticons/v1/<id>/<scale>               the service's emotes (the chat's emote codes);
//   /emote/<id>/<scale>                      the first independent emote service's emotes.
class ImageService {
public:
    ImageService(CorvaneFakes::FakeHttpServer& server, const SampleData& data);

    // The PNG image for a path of the forms above, or an empty array for any other path.
    QByteArray Image(const QString& path);

private:
    struct Look {
        QString label;
        QString caption;
        QColor colour;
    };

    Look LookOf(const QString& kind, const QString& key) const;
    static QByteArray Draw(const Look& look, int width, int height);

    const SampleData& data_;
    QHash<QString, QByteArray> drawn_;
};

} // namespace CorvaneFakeService
