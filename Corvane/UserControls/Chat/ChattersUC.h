#pragma once

#include "GplData/ChattersResponse.h"
#include "ViewModels/GroupList.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QListWidget;
class QProgressBar;

namespace Corvane {

class SearchBox;

// Who is in the channel's chat, grouped by role, with a filter of the names. The list is
// fetched each time the control is shown, except when the same channel was shown less than
// five seconds before; another channel always loads, and the newest load wins.
class ChattersUC : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 ReloadAfterMs = 5000;

    explicit ChattersUC(QWidget* parent = nullptr);

    QString ChannelLogin() const { return _channelLogin; }
    void SetChannelLogin(const QString& login) { _channelLogin = login; }

    // The groups of a reply, in the order of the roles, each titled, empty roles left out.
    static QList<GroupList> RoleGroups(const CorvaneApi::GplData::ChattersResponse& reply);
    // The groups with only the names that contain `query` (any letter case); groups without
    // a match are left out. An empty query keeps everything.
    static QList<GroupList> Filter(const QList<GroupList>& groups, const QString& query);

    // The showing of the control: loads under the rule above.
    QCoro::Task<> ChattersUC_Loaded();
    void SearchTB_TextChanged_1(const QString& text);

    const QList<GroupList>& Chatters() const { return _chatters; }
    const QList<GroupList>& ShownGroups() const { return _shown; }
    bool IsLoading() const;
    QString StatusText() const;
    SearchBox* SearchTB() const { return _searchTB; }
    QListWidget* LV() const { return _lv; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> LoadData();
    void Show(QList<GroupList> groups);
    void SetStatus(const QString& text);

    QString _channelLogin;
    QList<GroupList> _chatters;
    QList<GroupList> _shown;
    // The last showing (monotonic) and the channel it showed.
    std::optional<qint64> _loadedTime;
    QString _loadedChannel;
    quint64 _generation = 0;

    SearchBox* _searchTB = nullptr;
    QListWidget* _lv = nullptr;
    QProgressBar* _pr = nullptr;
    QLabel* _statusTB = nullptr;
};

} // namespace Corvane
