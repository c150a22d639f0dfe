/*
 * Finds dotted keys in a stack of JSON documents and converts the hit to the kind asked for, or
 * throws a ConfigError naming the key. The files are read at the first lookup and then kept in one
 * process-wide state until Reload. The override is held apart from the file layers, so Reload
 * leaves it standing. The typed getters build on lookup, which returns copies, so nothing handed
 * out points into the state behind the mutex.
 */
#include "Config/AppConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>
#include <vector>

namespace Corvane::Shared {
namespace {

// The source travels with the document so that a wrong-kind error can name the layer that supplied
// the value.
struct Layer {
    QString source; // file path, or a description for the in-process override
    nlohmann::ordered_json document;
};

// The mutex guards the other fields. The layers are ordered lowest first, and loaded stays false
// until a full read has succeeded.
struct State {
    std::mutex mutex;
    bool loaded = false;
    std::vector<Layer> layers;
    std::optional<Layer> override;
};

State& state()
{
    static State s;
    return s;
}

// Qt knows the program's folder only once an application object exists; before that, the link
// /proc/self/exe is followed, so configuration can be read ahead of it.
QString programDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

Layer readLayer(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigError("configuration file " + path.toStdString()
                          + " cannot be read: " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    nlohmann::ordered_json document;
    try {
        // The whole content must be one JSON document, so an empty file is a parse error as well.
        document = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const nlohmann::json::parse_error& e) {
        throw ConfigError("configuration file " + path.toStdString() + " is not valid JSON: " + e.what());
    }
    // Keys are paths through object members, so a document such as [] could never answer one and
    // is refused at load.
    if (!document.is_object())
        throw ConfigError("configuration file " + path.toStdString() + " must hold a JSON object");
    return {path, std::move(document)};
}

std::vector<Layer> readLayers()
{
    std::vector<Layer> layers;
    // The default file is required: when it cannot be read, the whole load fails.
    layers.push_back(readLayer(AppConfig::DefaultFilePath()));
    const QByteArray named = qgetenv("CORVANE_CONFIG");
    if (!named.isEmpty()) {
        // A file named by the variable must exist, unlike the user file below, and it replaces
        // that file instead of adding to it.
        layers.push_back(readLayer(QString::fromLocal8Bit(named)));
    } else {
        const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             + QStringLiteral("/corvane/config.json");
        if (QFileInfo::exists(user))
            layers.push_back(readLayer(user));
    }
    return layers;
}

const nlohmann::ordered_json* find(const nlohmann::ordered_json& document, const std::string& key)
{
    const nlohmann::ordered_json* node = &document;
    size_t start = 0;
    // For "service.gql" the first pass takes "service" (dot at 7), the second starts at 8, finds
    // no further dot and returns the member "gql". The bound includes key.size() so that a key
    // ending in a dot still looks up its last, empty name.
    while (start <= key.size()) {
        const size_t dot = key.find('.', start);
        const std::string name = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // A path that leads through a text or number, such as "a.b" where "a" is 5, counts as
        // absent, not as an error.
        if (!node->is_object())
            return nullptr;
        auto it = node->find(name);
        if (it == node->end())
            return nullptr;
        node = &*it;
        if (dot == std::string::npos)
            return node;
        start = dot + 1;
    }
    return nullptr;
}

// The value and the source that supplied it; the highest layer wins.
std::optional<std::pair<nlohmann::ordered_json, QString>> lookup(const std::string& key)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Loading happens under the lock, so concurrent first lookups read the files once. If it
    // throws, loaded stays false and the next lookup tries again.
    if (!s.loaded) {
        s.layers = readLayers();
        s.loaded = true;
    }
    if (s.override) {
        if (const auto* v = find(s.override->document, key))
            return std::make_pair(*v, s.override->source);
    }
    for (auto it = s.layers.rbegin(); it != s.layers.rend(); ++it) {
        // The first hit is taken whole and not merged with lower layers: asking for "service"
        // itself gives just the members the higher file lists. A null also counts as a hit and
        // hides the value below it.
        if (const auto* v = find(it->document, key))
            return std::make_pair(*v, it->source);
    }
    return std::nullopt;
}

[[noreturn]] void missing(const std::string& key)
{
    throw ConfigError("configuration key '" + key + "' is missing (default file "
                      + AppConfig::DefaultFilePath().toStdString() + ")");
}

[[noreturn]] void wrongKind(const std::string& key, const QString& source, const char* kind)
{
    throw ConfigError("configuration key '" + key + "' in " + source.toStdString() + " must be " + kind);
}

} // namespace

QString AppConfig::DefaultFilePath()
{
    return QDir::cleanPath(programDir() + QStringLiteral("/../share/corvane/config.json"));
}

std::optional<nlohmann::ordered_json> AppConfig::Value(const std::string& key)
{
    auto found = lookup(key);
    if (!found)
        return std::nullopt;
    return std::move(found->first);
}

std::optional<QString> AppConfig::OptionalText(const std::string& key)
{
    auto found = lookup(key);
    // A null counts as absent, so a higher layer can switch off an optional text; Text then
    // reports the key as missing.
    if (!found || found->first.is_null())
        return std::nullopt;
    if (!found->first.is_string())
        wrongKind(key, found->second, "text");
    return QString::fromStdString(found->first.get<std::string>());
}

QString AppConfig::Text(const std::string& key)
{
    auto value = OptionalText(key);
    if (!value)
        missing(key);
    return *value;
}

QUrl AppConfig::Url(const std::string& key)
{
    const QString text = Text(key);
    // Strict mode rejects malformed text instead of repairing it, and the scheme test refuses
    // relative references such as "gql/v1".
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        wrongKind(key, lookup(key)->second, "an absolute address");
    return url;
}

std::optional<QUrl> AppConfig::OptionalWebUrl(const std::string& key)
{
    const auto text = OptionalText(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    QUrl url(*text, QUrl::StrictMode);
    // The host test refuses an address that has the right scheme but names no server.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        || url.host().isEmpty())
        wrongKind(key, lookup(key)->second, "an http or https address");
    return url;
}

int AppConfig::Int(const std::string& key)
{
    auto found = lookup(key);
    if (!found)
        missing(key);
    // Nothing is converted: 30 is accepted, 30.0 and "30" are the wrong kind.
    if (!found->first.is_number_integer())
        wrongKind(key, found->second, "a whole number");
    return found->first.get<int>();
}

bool AppConfig::Bool(const std::string& key)
{
    auto found = lookup(key);
    if (!found)
        missing(key);
    if (!found->first.is_boolean())
        wrongKind(key, found->second, "true or false");
    return found->first.get<bool>();
}

void AppConfig::Reload()
{
    // The files are read before the lock is taken and before anything is replaced, so a broken
    // file throws and leaves the old layers in use.
    auto layers = readLayers();
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.layers = std::move(layers);
    s.loaded = true;
}

void AppConfig::Override(const nlohmann::ordered_json& patch)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.override)
        s.override = Layer{QStringLiteral("the in-process override"), nlohmann::ordered_json::object()};
    // Patches add up over several calls: nested objects are merged, other values replaced. A null
    // removes the key from the override, so the value from the files shows through again.
    s.override->document.merge_patch(patch);
}

void AppConfig::ClearOverride()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.override.reset();
}

} // namespace Corvane::Shared
