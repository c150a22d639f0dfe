#pragma once

#include "GplData/Models/Notifications.h"
#include "ViewModels/ItemVM.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace Corvane {

// One on-site notification of the notification panel. The panel changes Data in place when
// the service reports the notification read or changed, then calls NotifyChange.
class NotificationVM : public ItemVM {
    Q_OBJECT
public:
    // The picture of a notification that has none: the application's logo.
    static inline const QString DefaultThumbnail =
        QStringLiteral("qrc:/Assets/Square44x44Logo.altform-lightunplated_targetsize-48.png");

    explicit NotificationVM(std::shared_ptr<CorvaneApi::GplData::Models::NotiNode> data = nullptr)
        : Data(std::move(data))
    {
    }

    std::shared_ptr<CorvaneApi::GplData::Models::NotiNode> Data;

    QString ItemId() const override;
    // The notification text (markdown).
    QString Body() const;
    bool Unread() const;
    // When it was created, "MM/dd/yyyy hh:mm AM" in the offset the service sent.
    QString Time() const;
    // Its picture's address, or DefaultThumbnail.
    QString Thumbnail() const;

    // Announces "Unread", then "Body".
    void NotifyChange();

    // Asks the service to delete the notification; the row leaves the list when the service
    // reports the deletion. A failed request is swallowed and the row stays.
    QCoro::Task<> RemoveBtn_Click();
};

} // namespace Corvane
