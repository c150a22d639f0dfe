#pragma once

#include "GplData/Models/UserNode.h"
#include "ViewModels/LeaderboardVM.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QListWidget;
class QProgressBar;
class QStackedWidget;
class QToolButton;

namespace Corvane {

// The channel's two leaderboards of the current period: the top cheerers and the top
// gift-subscription givers, with medals for the first three, each score's colour and
// picture, and the time left. Loaded when shown: another channel at once, the same channel
// again no sooner than five minutes after its last load; the newest load wins.
class LeaderboardUC : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 ReloadAfterMs = 5 * 60 * 1000;

    explicit LeaderboardUC(QWidget* parent = nullptr);

    QString ChannelId() const { return _channelId; }
    void SetChannelId(const QString& channelId) { _channelId = channelId; }

    // "less than a minute", "2 minutes", "24 hours", "1 month", "3 years".
    static QString ConvertSeconds(qint64 s);
    // "Weekly", "Monthly", "Annually" for week, month and year (any letter case); none else.
    static std::optional<QString> PeriodName(const QString& timePeriod);

    QCoro::Task<> LeaderboardUC_Loaded();
    void UpdateUIs();
    void PreviousBtn_Click();
    void NextBtn_Click();

    // What the control shows, for its tests.
    int SelectedPage() const { return _page; }
    bool IsPageEnabled(int page) const;
    const QList<LeaderboardVM>& Cheers() const { return _cheers; }
    const QList<LeaderboardVM>& Gifts() const { return _gifts; }
    QString PeriodText() const { return _period; }
    QString BoardNoun() const { return _noun; }
    QString RemainTime() const { return _remain; }
    bool IsNoLeaderboardShown() const;
    bool IsLoading() const;
    QString StatusText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> LoadData(quint64 generation);
    void SelectPage(int page);
    void ShowRows(QListWidget* list, const QList<LeaderboardVM>& rows);
    void ShowPictures();
    void SetStatus(const QString& text);

    QString _channelId;
    QString _initedChannel;
    std::optional<qint64> _lastLoaded;
    QString _loadingChannel;
    bool _loading = false;
    quint64 _generation = 0;
    std::shared_ptr<CorvaneApi::GplData::Models::UserNode> leaderBoard;
    QList<LeaderboardVM> _cheers;
    QList<LeaderboardVM> _gifts;
    int _page = 0;
    QString _period;
    QString _noun;
    QString _remain;
    // The pictures shown, to redraw once they arrive.
    QList<std::pair<QLabel*, QUrl>> _pictures;

    QProgressBar* _loadPR = nullptr;
    QWidget* _pv = nullptr;
    QLabel* _noLeaderboard = nullptr;
    QToolButton* _previousBtn = nullptr;
    QToolButton* _nextBtn = nullptr;
    QLabel* _titleTB = nullptr;
    QLabel* _remainTB = nullptr;
    QStackedWidget* _pivotC = nullptr;
    QListWidget* _cheersLV = nullptr;
    QListWidget* _giftsLV = nullptr;
    QLabel* _statusTB = nullptr;
};

} // namespace Corvane
