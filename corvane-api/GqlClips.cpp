#include "GqlClips.h"

#include "Gql.h"

namespace CorvaneApi::Gql::Clips {

namespace {

// An inline query: the service stores no query for it. The layout means nothing to the service.
const char* const clipStatusQuery = R"(
  query getClipStatus($slug: ID!) {
    clip(slug: $slug) {
      creationState
      videoQualities {
        frameRate
        quality
        sourceURL
      }
    }
  }
)";

} // namespace

QCoro::Task<QList<GplData::Models::ClipQuality>> GetCipVideo(QString slugId, QString clientId)
{
    const auto operation = InlineQuery(clipStatusQuery, Object({{"slug", slugId}}));
    const GplData::GplResponse reply = co_await Single(clientId, operation);
    co_return Require(reply, &GplData::Data::Clip).VideoQualities;
}

} // namespace CorvaneApi::Gql::Clips
