/*
 * Runs each search and each friend request as a coroutine on the widget. SB_TextChanged takes the
 * box's text, awaits the hits and hands them to ShowResults, which replaces _rows and has MakeRow
 * build a widget for each entry. Buttons and context menu lead through Send or Cancel to
 * RunRequest, which changes no widget itself: the view model reports a change and the row's
 * buttons follow. The widget may be destroyed or searched again during an await, so code after one
 * checks a QPointer, and then the _search counter or _rows, before it touches anything.
 */
#include "UserControls/SearchFriendsUC.h"

#include "ApiHelpers.h"
#include "GqlFriends.h"
#include "Helpers/RemoteImages.h"
#include "UserControls/SearchBox.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace Corvane {

namespace {

// Key under which MakeRow stores a row's view model on its widget and eventFilter finds it again.
const char* const RowProperty = "corvaneFriendRow";

} // namespace

SearchFriendsUC::SearchFriendsUC(QWidget* parent) : QWidget(parent), _images(new RemoteImages(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    StatusTB = new QLabel(this);
    StatusTB->setObjectName(QStringLiteral("StatusTB"));
    StatusTB->setTextFormat(Qt::PlainText);
    StatusTB->hide();
    layout->addWidget(StatusTB);
    SB = new SearchBox(this);
    SB->setObjectName(QStringLiteral("SB"));
    SB->SetPlackeholderText(tr("Find friends"));
    layout->addWidget(SB);

    // A window of its own, so the list can stand above the box outside the page's layout; it
    // takes no focus, so typing goes on in the box.
    SuggestionsPopup = new QFrame(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    SuggestionsPopup->setObjectName(QStringLiteral("SuggestionsPopup"));
    SuggestionsPopup->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* popupLayout = new QVBoxLayout(SuggestionsPopup);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    SuggestionsContainer = new QFrame(SuggestionsPopup);
    SuggestionsContainer->setObjectName(QStringLiteral("SuggestionsContainer"));
    SuggestionsContainer->setFrameShape(QFrame::StyledPanel);
    popupLayout->addWidget(SuggestionsContainer);
    auto* containerLayout = new QVBoxLayout(SuggestionsContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    SuggestionsList = new QListWidget(SuggestionsContainer);
    SuggestionsList->setObjectName(QStringLiteral("SuggestionsList"));
    containerLayout->addWidget(SuggestionsList);

    connect(SB, &SearchBox::TextChanged, this, [this](const QString& text) { SB_TextChanged(text); });
    // The popup is a separate window that no layout moves along, so eventFilter watches the box
    // and places the popup again when the box moves or changes size.
    SB->installEventFilter(this);
}

SearchFriendsUC::~SearchFriendsUC() = default;

// Raising _search makes an answer still under way stale, so it cannot fill the list again after
// this call. The text in the box stays.
void SearchFriendsUC::Clear()
{
    ++_search;
    _rows.clear();
    SuggestionsList->clear();
    SuggestionsPopup->hide();
    StatusTB->hide();
}

// Null for an index outside the list, and also for the "Nobody found" entry, which is a plain text
// item without a widget.
QWidget* SearchFriendsUC::Row(int index) const
{
    QListWidgetItem* item = SuggestionsList->item(index);
    return item ? SuggestionsList->itemWidget(item) : nullptr;
}

QCoro::Task<> SearchFriendsUC::SB_TextChanged(QString text)
{
    QPointer<SearchFriendsUC> self(this);
    // The number is taken before the blank check, so clearing the box also outdates a running
    // search. If "an" gets 1 and "ann" gets 2, the answer for "an" finds 1 != 2 and is dropped,
    // whichever arrives first.
    const quint64 search = ++_search;
    const QString query = text.trimmed();
    if (query.isEmpty()) {
        SuggestionsPopup->hide();
        co_return;
    }
    // A failed call can resume here after the widget is gone, so the handler must not touch
    // members.
    try {
        const auto hits =
            co_await CorvaneApi::Gql::Friends::SearchFriends(query, Shared::ApiHelpers::ClientID().value_or(QString()));
        // The order matters: _search is a member and may be read only once self is known to be
        // alive.
        if (!self || search != _search)
            co_return;
        QList<std::shared_ptr<AddFriendVM>> rows;
        for (const auto& hit : hits) {
            if (hit)
                rows.append(std::make_shared<AddFriendVM>(hit));
        }
        ShowResults(std::move(rows));
    } catch (const std::exception&) {
        // The earlier results stay as they were.
    }
}

void SearchFriendsUC::ShowResults(QList<std::shared_ptr<AddFriendVM>> rows)
{
    SuggestionsList->clear();
    _rows = std::move(rows);
    StatusTB->hide();
    for (const auto& row : std::as_const(_rows)) {
        auto* item = new QListWidgetItem(SuggestionsList);
        QWidget* widget = MakeRow(row);
        // Without this hint the list would size the entry for its empty text and not for the
        // widget laid over it.
        item->setSizeHint(widget->sizeHint());
        SuggestionsList->setItemWidget(item, widget);
    }
    if (_rows.isEmpty())
        SuggestionsList->addItem(tr("Nobody found"));
    // The popup's height is worked out from the entries, so this has to follow the filling of the
    // list.
    PlacePopup();
    SuggestionsPopup->show();
}

QWidget* SearchFriendsUC::MakeRow(const std::shared_ptr<AddFriendVM>& row)
{
    auto* widget = new QWidget(SuggestionsList);
    // Stored as ItemPtr because eventFilter reads the property back as exactly that type; the
    // property also shares ownership of the view model.
    widget->setProperty(RowProperty, QVariant::fromValue(static_cast<ItemPtr>(row)));
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    auto* layout = new QHBoxLayout(widget);

    auto* picture = new QLabel(widget);
    picture->setFixedSize(32, 32);
    picture->setScaledContents(true);
    const QUrl address(row->Data->ProfileImage);
    const auto show = [this, picture, address] {
        const QPixmap image = _images->Get(address);
        if (!image.isNull())
            picture->setPixmap(image);
    };
    // Connected before the first show(), so a picture that arrives later is still noticed. With
    // the label as context, the connection ends when the row is deleted.
    connect(_images, &RemoteImages::Loaded, picture, [show, address](const QUrl& loaded) {
        if (loaded == address)
            show();
    });
    show();
    layout->addWidget(picture);

    auto* login = new QLabel(row->Data->Login, widget);
    login->setObjectName(QStringLiteral("LoginTB"));
    login->setTextFormat(Qt::PlainText);
    layout->addWidget(login, 1);

    auto* add = new QPushButton(tr("Add"), widget);
    add->setObjectName(QStringLiteral("AddBtn"));
    auto* remove = new QPushButton(tr("Cancel request"), widget);
    remove->setObjectName(QStringLiteral("RmvBtn"));
    layout->addWidget(add);
    layout->addWidget(remove);
    // The lambdas hold the view model weakly. The one connected to its own PropertyChanged would
    // otherwise keep its sender alive for as long as the row widget exists.
    const std::weak_ptr<AddFriendVM> weak = row;
    connect(add, &QPushButton::clicked, this, [this, weak] {
        if (auto vm = weak.lock())
            Send(vm);
    });
    connect(remove, &QPushButton::clicked, this, [this, weak] {
        if (auto vm = weak.lock())
            Cancel(vm);
    });
    const auto sync = [add, remove, weak] {
        if (auto vm = weak.lock()) {
            add->setVisible(vm->AddBtnVisible());
            remove->setVisible(vm->RmvBtnVisible());
        }
    };
    connect(row.get(), &ItemVM::PropertyChanged, widget, sync);
    // PropertyChanged tells only of later changes, so the first state is set by hand.
    sync();
    return widget;
}

QCoro::Task<> SearchFriendsUC::Send(std::shared_ptr<AddFriendVM> row)
{
    co_await RunRequest(std::move(row), true);
}

QCoro::Task<> SearchFriendsUC::Cancel(std::shared_ptr<AddFriendVM> row)
{
    co_await RunRequest(std::move(row), false);
}

// Takes the row by value, so it outlives the await even if a new search drops it from _rows. The
// outcome is read from Sended(): after a send, true == true means success and ends quietly, while
// false != true leads to the message. For a withdrawal, send is false and the test works the other
// way round. A row no longer listed gets no message.
QCoro::Task<> SearchFriendsUC::RunRequest(std::shared_ptr<AddFriendVM> row, bool send)
{
    if (!row || !row->Data)
        co_return;
    QPointer<SearchFriendsUC> self(this);
    if (send)
        co_await row->AddBtn_Click();
    else
        co_await row->RmvBtn_Click();
    // The row changes only once the service confirmed; a row left as it was was refused.
    if (!self || row->Sended() == send || !_rows.contains(row))
        co_return;
    StatusTB->setText(send ? tr("The friend request to %1 could not be sent.").arg(row->Data->Login)
                           : tr("The friend request to %1 could not be withdrawn.").arg(row->Data->Login));
    StatusTB->show();
}

bool SearchFriendsUC::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SB) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            PlacePopup();
        // False lets the box handle its own event as usual; the filter only listens.
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    const auto item = widget ? widget->property(RowProperty).value<ItemPtr>() : nullptr;
    auto row = std::dynamic_pointer_cast<AddFriendVM>(item);
    if (!row)
        return false;
    switch (event->type()) {
    // A desktop pointer is a mouse: hover shows the button that fits the row.
    case QEvent::Enter: row->Grid_PointerEntered(true); break;
    case QEvent::Leave: row->Grid_PointerExited(true); break;
    case QEvent::ContextMenu: {
        // Without a parent: a new search may delete the row while the menu is open.
        QMenu menu;
        QAction* sendItem = menu.addAction(tr("Send friend request"));
        sendItem->setObjectName(QStringLiteral("SendItem"));
        sendItem->setVisible(row->SendItemVisible());
        QAction* cancelItem = menu.addAction(tr("Cancel friend request"));
        cancelItem->setObjectName(QStringLiteral("CancelItem"));
        cancelItem->setVisible(row->CancelItemVisible());
        // exec() runs its own event loop until the menu closes, and the shared pointer in row
        // keeps the view model alive meanwhile. A dismissed menu returns null, which matches
        // neither entry.
        const QAction* chosen = menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        if (chosen == sendItem)
            Send(row);
        else if (chosen == cancelItem)
            Cancel(row);
        return true;
    }
    default: break;
    }
    return false;
}

void SearchFriendsUC::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlacePopup();
}

void SearchFriendsUC::hideEvent(QHideEvent* event)
{
    // The list is a window of its own: it must not stay over the page that replaced this one.
    SuggestionsPopup->hide();
    QWidget::hideEvent(event);
}

void SearchFriendsUC::PlacePopup()
{
    // The list takes the box's width and opens upwards, PopupGap pixels clear of it.
    SuggestionsContainer->setFixedWidth(SB->width());
    // The first row's height stands for all, and at most ten rows count; further ones scroll.
    // Three rows of 40 with a frame of 1 give 3 * 40 + 2 = 122. An empty list is sized as one row
    // of 32.
    const int rows = qMax(1, SuggestionsList->count());
    const int rowHeight = SuggestionsList->count() > 0 ? SuggestionsList->sizeHintForRow(0) : 32;
    const int height = qMin(rows, 10) * qMax(rowHeight, 1) + 2 * SuggestionsList->frameWidth();
    SuggestionsPopup->resize(SB->width(), height);
    // A top-level window is moved in screen coordinates, hence the mapping. With the box at y 600
    // and a height of 122, the popup's top is 600 - 122 - 8 = 470.
    const QPoint topLeft = SB->mapToGlobal(QPoint(0, 0));
    SuggestionsPopup->move(topLeft.x(), topLeft.y() - height - PopupGap);
}

} // namespace Corvane
