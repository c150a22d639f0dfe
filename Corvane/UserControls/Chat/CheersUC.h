#pragma once

#include "ViewModels/BitActionVM.h"
#include "napis/Models/BitsBalance.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QListWidget;

namespace Corvane {

// The cheer picker of the chat panel: the channel's cheer actions, the viewer's bits balance
// and the tiers of the chosen action. A click on a tier raises CheerSelected with the text to
// send, the prefix followed by the amount ("Cheer100").
class CheersUC : public QWidget {
    Q_OBJECT
public:
    explicit CheersUC(QWidget* parent = nullptr);

    QString ChannelId() const { return _channelId; }
    // Another channel loads its actions (when signed in); the same one again does nothing.
    void SetChannelId(const QString& channelId);

    // Loads the actions and the balance of the channel; the newest load wins. Signed out, or
    // when the actions fail, the picker is emptied; a failed balance shows none.
    QCoro::Task<> CheerBtn_ChannelIdChanged();
    void CheersGV_SelectionChanged();
    // `row` is the row of the tier grid.
    void TierGV_ItemClick(int row);

    static QString CheerText(const QString& prefix, qint64 minBits);

    const QList<BitActionVM>& Actions() const { return _actions; }
    const std::optional<CorvaneApi::napis::Models::BitsBalance>& Balace() const { return balace; }
    QListWidget* CheersGV() const { return _cheersGV; }
    QListWidget* TierGV() const { return _tierGV; }
    QString BalanceShown() const;
    QString StatusText() const;

signals:
    void CheerSelected(const QString& text);
    void ChannelIdChanged();

private:
    void Clear();
    void ShowActions();
    void ShowBalance();
    void ShowImages();
    void SetStatus(const QString& text);

    QString _channelId;
    QList<BitActionVM> _actions;
    std::optional<CorvaneApi::napis::Models::BitsBalance> balace;
    quint64 _generation = 0;

    QListWidget* _cheersGV = nullptr;
    QListWidget* _tierGV = nullptr;
    QLabel* _balanceTB = nullptr;
    QLabel* _statusTB = nullptr;
};

} // namespace Corvane
