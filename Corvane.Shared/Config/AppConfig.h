#pragma once

#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

namespace Corvane::Shared {

// A configuration file that cannot be read, or a key that is missing or of the wrong kind.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The values supplied with the application: service addresses, client credentials, pass phrases.
// Layers, lowest first: the default file installed beside the program
// (<bin>/../share/corvane/config.json), then the file named by CORVANE_CONFIG or, when that
// variable is unset, $XDG_CONFIG_HOME/corvane/config.json when it exists. A key is looked up
// from the highest layer down, so a user file only needs the keys it changes. Keys are paths of
// object members joined by dots ("service.gql").
class AppConfig {
public:
    static QString Text(const std::string& key);
    static std::optional<QString> OptionalText(const std::string& key);
    static QUrl Url(const std::string& key);
    // An http or https address, or nullopt when the key is null, absent or empty; any other
    // address is a wrong kind.
    static std::optional<QUrl> OptionalWebUrl(const std::string& key);
    static int Int(const std::string& key);
    static bool Bool(const std::string& key);

    // The raw value of the highest layer that has it, or nullopt.
    static std::optional<nlohmann::ordered_json> Value(const std::string& key);

    // Reads the files again (a changed environment, or after Override is cleared).
    static void Reload();

    // A layer above every file, for tests and for the demo that points the program at the
    // stand-in services. Keys in `patch` are nested objects like those of the files.
    static void Override(const nlohmann::ordered_json& patch);
    static void ClearOverride();

    // Path of the default file that Reload reads.
    static QString DefaultFilePath();
};

} // namespace Corvane::Shared
