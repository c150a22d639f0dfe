#pragma once

#include "Data/MyEmoteSet.h"
#include "Emotes/BttvEmotesRes.h"
#include "Emotes/FfzChanelEmoteRes.h"
#include "Emotes/FfzEmoteRes.h"
#include "ViewModels/GroupList.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QLabel;
class QListView;
class QListWidget;
class QModelIndex;
class QStackedWidget;
class QToolButton;

namespace Corvane {

class EmVM;
class GroupedItemList;
class SearchBox;

// The emote picker of the chat panel and of a whisper conversation: the channel's
// subscription emotes, the viewer's own sets and the two independent emote services' emotes,
// in titled groups, with a jump list of the groups and a search by code. A click on a usable
// emote raises EmoteChosen with a text its code matches; the host puts it into its send box.
class EmotesUC : public QWidget {
    Q_OBJECT
public:
    explicit EmotesUC(QWidget* parent = nullptr);

    // The service's groups: the channel's subscription emotes (when a channel is given, as
    // the first group), then the viewer's sets. A failure leaves the previous groups, says so
    // in the picker and reaches the caller; a load that a later one overtook ends quietly.
    QCoro::Task<> LoadData(QString channelLogin);

    // Appends the groups of the two independent emote services ("BTTV", "FFZ"); each is
    // added when its service's global list is there, whatever became of the other.
    void LoadCustomEmotes(std::shared_ptr<CorvaneApi::Emotes::BttvEmotesRes> channelBttvEmotes,
                          std::shared_ptr<CorvaneApi::Emotes::BttvEmotesRes> globalBttvEmotes,
                          std::shared_ptr<CorvaneApi::Emotes::FfzChanelEmoteRes> channelFfzEmotes,
                          std::shared_ptr<CorvaneApi::Emotes::FfzEmoteRes> globalFfzEmotes);

    // The service's groups in their order: the channel's set first (titled with the channel's
    // display name), then the viewer's sets by id, descending as text, without the channel's
    // own set (recognised by its owner's login or id).
    static QList<GroupList> ServiceGroups(const QList<std::shared_ptr<CorvaneApi::Data::MyEmoteSet>>& sets,
                                          const std::shared_ptr<CorvaneApi::Data::MyEmoteSet>& channelSet);
    // The groups of the two independent emote services, each only with its global list.
    static QList<GroupList> CustomGroups(const std::shared_ptr<CorvaneApi::Emotes::BttvEmotesRes>& channelBttvEmotes,
                                         const std::shared_ptr<CorvaneApi::Emotes::BttvEmotesRes>& globalBttvEmotes,
                                         const std::shared_ptr<CorvaneApi::Emotes::FfzChanelEmoteRes>& channelFfzEmotes,
                                         const std::shared_ptr<CorvaneApi::Emotes::FfzEmoteRes>& globalFfzEmotes);

    // The groups of the last load, and the groups shown now (filtered while a search runs).
    const QList<GroupList>& Groups() const { return _emotes; }
    const QList<GroupList>& ShownGroups() const;

    // What a click on the emote does: nothing for a locked emote or a code that cannot be
    // generated, else EmoteChosen with the text.
    void GV_ItemClick(const EmVM& item);
    void SearchTB_TextChanged(const QString& text);
    // Shows the group at `group` of the shown groups in the emote grid.
    void JumpToGroup(int group);

    SearchBox* SearchTB() const { return _searchTB; }
    QListView* GV() const { return _gv; }
    QListWidget* SelectCateLV() const { return _selectCateLV; }
    QString StatusText() const;

signals:
    void EmoteChosen(const QString& text);

private:
    void ShowGroups();
    void SetStatus(const QString& text);
    void ShowJumpList(bool on);
    void GV_Clicked(const QModelIndex& index);

    QList<GroupList> _emotes;
    // How many of _emotes are the service's groups; the independent services' follow.
    qsizetype _serviceGroups = 0;
    QList<GroupList> _shown;
    QString _query;
    quint64 _generation = 0;

    SearchBox* _searchTB = nullptr;
    QToolButton* _jumpBtn = nullptr;
    QStackedWidget* _sZoom = nullptr;
    QListView* _gv = nullptr;
    GroupedItemList* _emotesCVS = nullptr;
    QListWidget* _selectCateLV = nullptr;
    QLabel* _statusTB = nullptr;
};

} // namespace Corvane
