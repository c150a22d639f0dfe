#include "GplData/Models/ManifestInfo.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <utility>

namespace CorvaneApi::GplData::Models {
namespace {

using Slot = std::optional<QString> ManifestInfo::*;

// In the order of the alternatives of the pattern: the n-th attribute is capture group n + 1.
// Longer names that share a start with a shorter one are found first because the match starts
// at the leftmost position ("MANIFEST-NODE=" is never read as "NODE=").
constexpr std::array<std::pair<const char*, Slot>, 11> kAttributes{{
    {"NODE", &ManifestInfo::Node},
    {"MANIFEST-NODE-TYPE", &ManifestInfo::ManifestNodeType},
    {"MANIFEST-NODE", &ManifestInfo::ManifestNode},
    {"TRANSCODESTACK", &ManifestInfo::TransCodeStack},
    {"SERVING-ID", &ManifestInfo::ServingId},
    {"CLUSTER", &ManifestInfo::Cluster},
    {"ABS", &ManifestInfo::Abs},
    {"VIDEO-SESSION-ID", &ManifestInfo::VideoSessionId},
    {"BROADCAST-ID", &ManifestInfo::BroadcastId},
    {"MANIFEST-CLUSTER", &ManifestInfo::ManifestCluster},
    {"ORIGIN", &ManifestInfo::Origin},
}};

const QRegularExpression& AttributePattern()
{
    static const QRegularExpression re = [] {
        QStringList alternatives;
        for (const auto& [name, slot] : kAttributes)
            alternatives << QString::fromLatin1(name) + QStringLiteral("=\"(.*?)\"");
        QRegularExpression pattern(QStringLiteral("(*LF)") + alternatives.join(u'|'));
        pattern.optimize();
        return pattern;
    }();
    return re;
}

} // namespace

ManifestInfo ManifestInfo::ParseInfo(const QString& data)
{
    ManifestInfo info;
    auto matches = AttributePattern().globalMatch(data);
    while (matches.hasNext()) {
        const auto match = matches.next();
        for (size_t i = 0; i < kAttributes.size(); ++i) {
            const int group = static_cast<int>(i) + 1;
            if (match.capturedStart(group) >= 0) {
                info.*(kAttributes[i].second) = match.captured(group);
                break;
            }
        }
    }
    return info;
}

} // namespace CorvaneApi::GplData::Models
