#pragma once

#include "GplData/Hit.h"
#include "Json/Json.h"

#include <QList>
#include <QString>

#include <memory>

namespace CorvaneApi::GplData {

// Facet count of hits whose "automated" is false.
struct Automated {
    qint64 False = 0;
};
CV_JSON_TABLE(Automated, CV_FIELD(False, "false"))

// Facet count of hits of the category scope.
struct TagScopeClass {
    qint64 ScopeCategory = 0;
};
CV_JSON_TABLE(TagScopeClass, CV_FIELD(ScopeCategory, "SCOPE_CATEGORY"))

struct Facets {
    std::shared_ptr<GplData::Automated> Automated;
    std::shared_ptr<TagScopeClass> TagScope;
};
CV_JSON_TABLE(Facets, CV_FIELD(Automated, "automated"), CV_FIELD(TagScope, "tag_scope"))

// The result of one query; Params holds the query parameters as sent.
struct Result {
    QList<std::shared_ptr<Hit>> Hits;
    qint64 NbHits = 0;
    qint64 Page = 0;
    qint64 NbPages = 0;
    qint64 HitsPerPage = 0;
    qint64 ProcessingTimeMs = 0;
    std::shared_ptr<GplData::Facets> Facets;
    bool ExhaustiveFacetsCount = false;
    bool ExhaustiveNbHits = false;
    QString Query;
    QString Params;
    QString Index;
};
CV_JSON_TABLE(Result, CV_FIELD(Hits, "hits"), CV_FIELD(NbHits, "nbHits"), CV_FIELD(Page, "page"),
              CV_FIELD(NbPages, "nbPages"), CV_FIELD(HitsPerPage, "hitsPerPage"),
              CV_FIELD(ProcessingTimeMs, "processingTimeMS"), CV_FIELD(Facets, "facets"),
              CV_FIELD(ExhaustiveFacetsCount, "exhaustiveFacetsCount"), CV_FIELD(ExhaustiveNbHits, "exhaustiveNbHits"),
              CV_FIELD(Query, "query"), CV_FIELD(Params, "params"), CV_FIELD(Index, "index"))

// A reply of the search index: one result per query sent.
struct FilterResponse {
    QList<std::shared_ptr<Result>> Results;

    // Reads a reply text; a text that is not JSON or does not fit fails with Json::JsonError.
    static FilterResponse FromJson(const QString& json);
};
CV_JSON_TABLE(FilterResponse, CV_FIELD(Results, "results"))

namespace Serialize {

// The response as compact JSON text, every member written.
QString ToJson(const FilterResponse& response);

} // namespace Serialize

} // namespace CorvaneApi::GplData
