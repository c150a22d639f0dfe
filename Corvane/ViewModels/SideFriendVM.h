#pragma once

#include "GplData/CurrentUser.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <memory>

namespace Corvane {

// An online friend in the side pane, with the friend's presence as text and as a colour.
// The friend record is shared with the page's friend list, so a presence change made through
// either is seen by both.
class SideFriendVM : public QObject {
    Q_OBJECT
public:
    explicit SideFriendVM(std::shared_ptr<CorvaneApi::GplData::FriendNode> data, QObject* parent = nullptr);

    std::shared_ptr<CorvaneApi::GplData::FriendNode> Data;

    // "watching " and the channel's display name while the friend is not offline and watches
    // something; otherwise the availability as received.
    QString Availability() const;
    // GreenYellow online, DarkOrange away, Gray offline or anything else.
    QColor StatusColor() const;

    // Tells the views that the presence changed.
    void UpdateBindings();

signals:
    void PropertyChanged(const QString& propertyName);
};

} // namespace Corvane
