#include "WhisperUC.h"

#include "ApiHelpers.h"
#include "Data/Global.h"
#include "Data/MyCollection.h"
#include "GqlWhishpers.h"
#include "UserControls/WhisperRowDelegate.h"
#include "ViewModels/WhisperThreadVM.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

namespace Corvane {

using namespace CorvaneApi::GplData::Models;
using Json = nlohmann::ordered_json;

namespace {

QString clientId()
{
    return Shared::ApiHelpers::ClientID().value_or(QString());
}

std::shared_ptr<WhisperThreadVM> threadAt(const MyCollection* items, int row)
{
    return items ? std::dynamic_pointer_cast<WhisperThreadVM>(items->At(row)) : nullptr;
}

// A member read as text: the service sends some ids as numbers.
QString textOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return {};
    if (found->is_string())
        return QString::fromStdString(found->get<std::string>());
    return QString::fromStdString(found->dump());
}

// The whisper of a publish-subscribe notification as a thread message. Throws for members of
// the wrong type.
std::shared_ptr<ThreadMessage> messageOf(const Json& notification, const Json& emotes)
{
    auto message = std::make_shared<ThreadMessage>();
    message->Id = textOf(notification, "message_id");
    message->Content = std::make_shared<Content>();
    message->Content->ContentContent = textOf(notification, "body");
    for (const Json& emote : emotes) {
        WhisperEmote item;
        item.Id = textOf(emote, "id");
        item.EmoteId = item.Id;
        item.From = emote.at("start").get<qint64>();
        item.To = emote.at("end").get<qint64>();
        message->Content->Emotes.append(item);
    }
    message->SentAt = QDateTime::fromSecsSinceEpoch(notification.at("sent_ts").get<qint64>(), QTimeZone::utc());
    message->From = std::make_shared<From>();
    message->From->Id = textOf(notification, "from_id");
    return message;
}

} // namespace

WhisperUC::WhisperUC(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout();
    header->addWidget(new QLabel(tr("Whispers"), this), 1);
    MarkReadBtn = new QPushButton(tr("Mark all as read"), this);
    header->addWidget(MarkReadBtn);
    layout->addLayout(header);
    PR = new QProgressBar(this);
    PR->setRange(0, 0);
    PR->setTextVisible(false);
    PR->hide();
    LV = new QListView(this);
    LV->setItemDelegate(new WhisperRowDelegate(&ViewerLogin, LV));
    LV->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(PR);
    layout->addWidget(LV, 1);

    connect(MarkReadBtn, &QPushButton::clicked, this, [this] { MarkReadBtn_Click(); });
    connect(LV, &QWidget::customContextMenuRequested, this, &WhisperUC::ShowRowMenu);
    connect(&Global::Events(), &Global::WhisperReceived, this, &WhisperUC::Global_WhisperReceived);
    // Conversations may mark a thread read from elsewhere: the row is touched here, later.
    connect(&Global::Events(), &Global::ThreadMarkedAsRead, this, &WhisperUC::Global_ThreadMarkedAsRead,
            Qt::QueuedConnection);
}

WhisperUC::~WhisperUC() = default;

QCoro::Task<> WhisperUC::LoadData()
{
    QPointer<WhisperUC> self(this);
    const quint64 generation = ++_generation;
    PR->show();
    try {
        const auto page = co_await CorvaneApi::Gql::Whishpers::GetThreads(clientId(), std::nullopt);
        if (!self || generation != _generation)
            co_return;
        if (page && !page->Edges.isEmpty()) {
            QList<ItemPtr> rows;
            qint64 total = 0;
            for (const auto& edge : page->Edges) {
                if (!edge.Node)
                    continue;
                rows.append(std::make_shared<WhisperThreadVM>(edge.Node));
                total += edge.Node->UnreadMessagesCount;
            }
            // The threads stand newest first: the last one's cursor asks for the older ones.
            auto* items = new MyCollection(rows, WhisperThreadsParams{page->Edges.last().Cursor},
                                           MyCollectionType::WhisperThreads, false, this);
            MyCollection* old = _items;
            _items = items;
            LV->setModel(items);
            if (old)
                old->deleteLater();
            if (total > 0)
                emit UnreadCountChanged(total);
        }
    } catch (const std::exception&) {
        // The list keeps the rows it showed.
    }
    if (self && generation == _generation)
        PR->hide();
}

qint64 WhisperUC::UnreadTotal() const
{
    qint64 total = 0;
    for (int row = 0; _items && row < _items->Count(); ++row) {
        const auto thread = threadAt(_items, row);
        if (thread && thread->Data)
            total += thread->Data->UnreadMessagesCount;
    }
    return total;
}

void WhisperUC::Global_WhisperReceived(const Json& notification)
{
    try {
        if (!notification.is_object())
            return;
        const QString id = textOf(notification, "thread_id");
        int index = -1;
        std::shared_ptr<WhisperThreadVM> thread;
        for (int row = 0; _items && row < _items->Count() && !thread; ++row) {
            auto candidate = threadAt(_items, row);
            if (candidate && candidate->Data && candidate->Data->Id == id) {
                thread = std::move(candidate);
                index = row;
            }
        }
        if (!thread)
            return;
        const auto tags = notification.find("tags");
        if (tags == notification.end() || !tags->is_object() || !tags->contains("emotes"))
            return;
        const auto message = messageOf(notification, tags->at("emotes"));

        WhisperThread& data = *thread->Data;
        ++data.UnreadMessagesCount;
        if (!data.Messages)
            data.Messages = std::make_shared<Messages>();
        MessageEdge edge;
        edge.Node = message;
        data.Messages->Edges.insert(0, edge);
        thread->NotifyChanges();
        emit UnreadCountChanged(UnreadTotal());
        _items->Move(index, 0);
    } catch (const std::exception&) {
        // A notification that does not read as a whisper changes nothing.
    }
}

void WhisperUC::Global_ThreadMarkedAsRead(const QString& threadId)
{
    for (int row = 0; _items && row < _items->Count(); ++row) {
        const auto thread = threadAt(_items, row);
        if (thread && thread->Data && thread->Data->Id == threadId) {
            thread->Data->UnreadMessagesCount = 0;
            thread->NotifyChanges();
            emit UnreadCountChanged(UnreadTotal());
            return;
        }
    }
}

QCoro::Task<> WhisperUC::MarkReadBtn_Click()
{
    QPointer<WhisperUC> self(this);
    try {
        co_await CorvaneApi::Gql::Whishpers::MarkAllAsRead(clientId());
    } catch (const std::exception&) {
        co_return;
    }
    if (!self)
        co_return;
    emit UnreadCountChanged(0);
    for (int row = 0; _items && row < _items->Count(); ++row) {
        const auto thread = threadAt(_items, row);
        if (thread && thread->Data) {
            thread->Data->UnreadMessagesCount = 0;
            thread->NotifyChanges();
        }
    }
}

void WhisperUC::ShowRowMenu(const QPoint& position)
{
    const auto thread = threadAt(_items, LV->indexAt(position).row());
    if (!thread)
        return;
    QMenu menu(this);
    QAction* archive = menu.addAction(tr("Archive"));
    if (menu.exec(LV->viewport()->mapToGlobal(position)) == archive)
        thread->Archive_Click();
}

} // namespace Corvane
