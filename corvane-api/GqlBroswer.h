#pragma once

#include "Data/Game.h"
#include "Data/TwitchStream.h"
#include "GplData/PagedResponse.h"
#include "Json/Json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

// The browse page's directories: categories and all live channels. Each list takes the tag ids
// of the tag filter (none: no filter) and the cursor of the previous page (none: the first).
namespace CorvaneApi::Gql::Broswer {

// The order of a live list.
enum class Sort : qint32 { ViewerCount = 0, ViewerCountAsc = 1, Recent = 2 };

// The word a live list sends for `sort`; a value outside the members sends the empty text.
QString SortWord(Sort sort);

// The options object of a live list (the browse page's and a category's): members in the
// service's order, a fresh request id each time.
Json::Value LiveListOptions(Sort sort, const std::optional<QStringList>& tags);

// The categories of the tag ids `tags`, sent as given (null included). No page uses it.
QCoro::Task<GplData::PagedResponse<Data::Game>> GetByTags(QString clientId, std::optional<QStringList> tags,
                                                          std::optional<QString> cursor);

// The categories by viewer count, 30 to a page.
QCoro::Task<GplData::PagedResponse<Data::Game>> GetCategories(QString clientId, std::optional<QString> cursor,
                                                              std::optional<QStringList> tags);

// All live channels in the order `sort`, 30 to a page.
QCoro::Task<GplData::PagedResponse<Data::TwitchStream>> GetLiveChannel(QString clientId, Sort sort,
                                                                       std::optional<QString> cursor,
                                                                       std::optional<QStringList> tags);

} // namespace CorvaneApi::Gql::Broswer
