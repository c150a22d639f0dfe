#include "WhisperUC.h"

#include "ApiHelpers.h"
#include "GqlWhishpers.h"

#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace Corvane {

WhisperUC::WhisperUC(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    PR = new QProgressBar(this);
    PR->setRange(0, 0);
    PR->hide();
    LV = new QListView(this);
    layout->addWidget(PR);
    layout->addWidget(LV, 1);
}

WhisperUC::~WhisperUC() = default;

QCoro::Task<> WhisperUC::LoadData()
{
    QPointer<WhisperUC> self(this);
    const quint64 generation = ++_generation;
    PR->show();
    try {
        const auto page = co_await CorvaneApi::Gql::Whishpers::GetThreads(
            Shared::ApiHelpers::ClientID().value_or(QString()), std::nullopt);
        if (!self || generation != _generation)
            co_return;
        if (page && !page->Edges.isEmpty()) {
            qint64 total = 0;
            for (const auto& edge : page->Edges) {
                if (edge.Node)
                    total += edge.Node->UnreadMessagesCount;
            }
            if (total > 0)
                emit UnreadCountChanged(total);
        }
    } catch (const std::exception&) {
        // The list keeps the rows it showed.
    }
    if (self && generation == _generation)
        PR->hide();
}

} // namespace Corvane
