#pragma once

#include "GplData/Models/CommunityNode.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Corvane {

// The viewer's channel points in one channel, for the chat panel's points area. Every value
// is read afresh from Data; UpdateProperties tells the view that the balance changed.
class CommunityVM : public QObject {
    Q_OBJECT
public:
    using CommunityNode = CorvaneApi::GplData::Models::CommunityNode;

    explicit CommunityVM(std::shared_ptr<CommunityNode> data, QObject* parent = nullptr);

    const std::shared_ptr<CommunityNode>& Data() const { return _data; }

    bool IsEnable() const;
    // The channel has a picture of its own for its points; otherwise the default icon shows.
    bool HasImg() const;
    bool HasIcon() const { return !HasImg(); }
    // The channel's picture; without one a placeholder that is never fetched.
    QString ImgSrc() const;
    QString PointsName() const;
    // "1234 pts" in full, for the tooltip; empty without points.
    QString BalanceText() const;
    // The balance in short form (12.3K); empty without points.
    QString Balance() const;

    // The stored balance, when there are points; used as a gain is shown.
    void SetBalance(qint64 balance);

    void NotifyPropertyChanged(const QString& propertyName);
    void UpdateProperties();

    static inline const QString PlaceholderImage = QStringLiteral("https://localhost/");

signals:
    void PropertyChanged(QString name);

private:
    const CorvaneApi::GplData::Models::CommunityPointsSettings* Settings() const;
    CorvaneApi::GplData::Models::CommunityPoints* Points() const;

    std::shared_ptr<CommunityNode> _data;
};

} // namespace Corvane
