#pragma once

#include <QString>

#include <optional>

namespace CorvaneApi::GplData::Models {

// The session attributes that the service writes into a live master playlist (the serving
// node, cluster, broadcast and video session); each is absent unless the playlist carries it.
struct ManifestInfo {
    std::optional<QString> Node;
    std::optional<QString> ManifestNodeType;
    std::optional<QString> ManifestNode;
    std::optional<QString> TransCodeStack;
    std::optional<QString> ServingId;
    std::optional<QString> Cluster;
    std::optional<QString> Abs;
    std::optional<QString> VideoSessionId;
    std::optional<QString> BroadcastId;
    std::optional<QString> ManifestCluster;
    std::optional<QString> Origin;

    // Reads every quoted attribute it knows from the playlist text; a later occurrence of an
    // attribute replaces an earlier one.
    static ManifestInfo ParseInfo(const QString& data);
};

} // namespace CorvaneApi::GplData::Models
