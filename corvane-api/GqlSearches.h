#pragma once

#include "GplData/SearchFor.h"
#include "GplData/SearchSuggestions.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

// The search box's suggestions and the search page's results.
namespace CorvaneApi::Gql::Searches {

// The suggestions for the typed text `text`, in reply order.
QCoro::Task<QList<std::shared_ptr<GplData::SearchSuggestionNode>>> GetSuggestions(QString text, QString clientId);

// The channels, categories and videos found for `text`, as the service sent them.
QCoro::Task<std::shared_ptr<GplData::SearchFor>> SearchGeneral(QString text, QString clientId);

} // namespace CorvaneApi::Gql::Searches
