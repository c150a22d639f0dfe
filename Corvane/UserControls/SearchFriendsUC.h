#pragma once

#include "ViewModels/AddFriendVM.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QFrame;
class QLabel;
class QListWidget;

namespace Corvane {

class RemoteImages;
class SearchBox;

// Finds people to befriend: the search box's debounced text goes to the friend search, and
// the users found open in a list above the box, one row each, from which a friend request is
// sent or withdrawn. Only the latest text's answer is shown; a blank text searches nothing and
// closes the list. A request the service refuses leaves the row as it was and says so.
class SearchFriendsUC : public QWidget {
    Q_OBJECT
public:
    explicit SearchFriendsUC(QWidget* parent = nullptr);
    ~SearchFriendsUC() override;

    // Forgets the results (a sign-in change: they carry the previous viewer's requests).
    void Clear();

    const QList<std::shared_ptr<AddFriendVM>>& Results() const { return _rows; }
    // The row widget of result `index` (children "LoginTB", "AddBtn", "RmvBtn"); its context menu
    // offers "SendItem" and "CancelItem".
    QWidget* Row(int index) const;

    // The row's actions as its buttons and menu entries run them.
    QCoro::Task<> Send(std::shared_ptr<AddFriendVM> row);
    QCoro::Task<> Cancel(std::shared_ptr<AddFriendVM> row);

    SearchBox* SB;
    QFrame* SuggestionsPopup;
    QFrame* SuggestionsContainer;
    QListWidget* SuggestionsList;
    QLabel* StatusTB;

    // The gap between the box and the list above it.
    static constexpr int PopupGap = 8;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> SB_TextChanged(QString text);
    QCoro::Task<> RunRequest(std::shared_ptr<AddFriendVM> row, bool send);
    void ShowResults(QList<std::shared_ptr<AddFriendVM>> rows);
    QWidget* MakeRow(const std::shared_ptr<AddFriendVM>& row);
    void PlacePopup();

    QList<std::shared_ptr<AddFriendVM>> _rows;
    RemoteImages* _images;
    // Counts searches: an answer to an older text is dropped.
    quint64 _search = 0;
};

} // namespace Corvane
