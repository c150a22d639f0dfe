#pragma once

// The JSON layer of the service client: every reply record declares its members once, each with
// its JSON key, in one table (CV_JSON_TABLE); one generic reader and writer serve every record.
//
//     struct Panel { QString Id; std::optional<qint64> Count; std::shared_ptr<Panel> Next; };
//     CV_JSON_TABLE(Panel, CV_FIELD(Id, "id"), CV_FIELD(Count, "count"), CV_FIELD(Next, "next"))
//
// The table goes in the record's own namespace, right after the record. A derived record lists
// its base first: CV_JSON_TABLE_DERIVED(UserNode, RootNode, CV_FIELD(Login, "login"), ...).
//
// Reading rules: keys no member names are ignored; an absent key leaves the member as it was
// constructed; a JSON null empties a text, record, list, map, JSON value or optional member and
// gives a number, flag, date or GUID member its type's default (one odd member must not blank a whole
// reply); integers read from a JSON number or a decimal text; a text that does not convert fails
// the whole read with JsonError. Records held by pointer are std::shared_ptr (null when absent).
//
// Writing rules: compact, members in table order, every member written (nulls included).
//
// Addresses in replies are held as QString, exactly as received: QUrl would re-encode them
// (image templates such as "-{width}x{height}.jpg" would lose their place holders).

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace CorvaneApi::Json {

using Value = nlohmann::ordered_json;

// A reply that does not fit its record, or an enum text outside its table (then the message is
// the converter's fixed text, e.g. "Cannot unmarshal type State").
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class Owner, class M>
struct Member {
    const char* key;
    M Owner::*ptr;
};

template <class Owner, class M>
constexpr Member<Owner, M> MakeMember(const char* key, M Owner::*ptr)
{
    return {key, ptr};
}

// An enum's texts: {member, "text"} pairs, the type name used in the failure messages, and for
// lenient enums the member that every other text reads as and the text every other value writes.
template <class E, size_t N>
struct EnumTable {
    const char* typeName;
    std::array<std::pair<E, const char*>, N> entries;
    bool lenient = false;
    E fallback{};
    const char* fallbackText = nullptr;
};

template <class E, class... Pairs>
constexpr auto MakeEnumTable(const char* typeName, Pairs... pairs)
{
    return EnumTable<E, sizeof...(Pairs)>{typeName, {std::pair<E, const char*>(pairs)...}};
}

template <class E, class... Pairs>
constexpr auto MakeLenientEnumTable(const char* typeName, E fallback, const char* fallbackText, Pairs... pairs)
{
    return EnumTable<E, sizeof...(Pairs)>{typeName, {std::pair<E, const char*>(pairs)...}, true, fallback,
                                          fallbackText};
}

// Found by argument-dependent lookup in the record's or enum's namespace.
template <class T>
concept Record = requires { CorvaneJsonMembers(static_cast<const T*>(nullptr)); };

template <class T>
concept MappedEnum = std::is_enum_v<T> && requires { CorvaneJsonEnum(static_cast<const T*>(nullptr)); };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

namespace detail {
[[noreturn]] void Fail(const std::string& message);
std::string Describe(const Value& j);
qint64 ReadInt64(const Value& j, const char* typeName);
double ReadDouble(const Value& j);
bool ReadBool(const Value& j);
QString ReadString(const Value& j);
QDateTime ReadDateTime(const Value& j);
QUrl ReadUrl(const Value& j);
QUuid ReadUuid(const Value& j);
std::string EnumText(const Value& j); // the current value as text: a number or flag gives its text
Value WriteDateTime(const QDateTime& d);
} // namespace detail

template <class T>
void Read(const Value& j, T& out);
template <class T>
void Write(Value& j, const T& value);

// ---- Reading ---------------------------------------------------------------------------------

inline void ReadValue(const Value& j, QString& out) { out = detail::ReadString(j); }
inline void ReadValue(const Value& j, bool& out) { out = detail::ReadBool(j); }
inline void ReadValue(const Value& j, double& out) { out = detail::ReadDouble(j); }
inline void ReadValue(const Value& j, QDateTime& out) { out = detail::ReadDateTime(j); }
inline void ReadValue(const Value& j, QUrl& out) { out = detail::ReadUrl(j); }
inline void ReadValue(const Value& j, QUuid& out) { out = detail::ReadUuid(j); }
inline void ReadValue(const Value& j, Value& out) { out = j; }
// A time span is a whole number of seconds.
inline void ReadValue(const Value& j, std::chrono::seconds& out)
{
    out = std::chrono::seconds(detail::ReadInt64(j, "long"));
}
// A time span with millisecond precision is a whole number of milliseconds.
inline void ReadValue(const Value& j, std::chrono::milliseconds& out)
{
    out = std::chrono::milliseconds(detail::ReadInt64(j, "long"));
}

template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
void ReadValue(const Value& j, I& out)
{
    const qint64 v = detail::ReadInt64(j, sizeof(I) == 8 ? "long" : "int");
    if (v < static_cast<qint64>(std::numeric_limits<I>::min()) || v > static_cast<qint64>(std::numeric_limits<I>::max()))
        detail::Fail("value " + std::to_string(v) + " is out of range for " + (sizeof(I) == 8 ? "long" : "int"));
    out = static_cast<I>(v);
}

template <MappedEnum E>
void ReadValue(const Value& j, E& out)
{
    constexpr auto table = CorvaneJsonEnum(static_cast<const E*>(nullptr));
    const std::string text = j.is_null() ? std::string() : detail::EnumText(j);
    if (!j.is_null() || table.lenient) {
        for (const auto& [member, name] : table.entries) {
            if (text == name) {
                out = member;
                return;
            }
        }
    }
    if (table.lenient) {
        out = table.fallback;
        return;
    }
    detail::Fail(std::string("Cannot unmarshal type ") + table.typeName);
}

template <class T>
void ReadValue(const Value& j, std::optional<T>& out)
{
    if (j.is_null()) {
        out.reset();
        return;
    }
    T v{};
    Read(j, v);
    out = std::move(v);
}

template <class T>
void ReadValue(const Value& j, std::shared_ptr<T>& out)
{
    if (j.is_null()) {
        out.reset();
        return;
    }
    auto v = std::make_shared<T>();
    Read(j, *v);
    out = std::move(v);
}

template <class T>
void ReadValue(const Value& j, QList<T>& out)
{
    out.clear();
    if (j.is_null())
        return;
    if (!j.is_array())
        detail::Fail("expected an array, got " + detail::Describe(j));
    out.reserve(static_cast<qsizetype>(j.size()));
    for (const auto& item : j) {
        T v{};
        Read(item, v);
        out.push_back(std::move(v));
    }
}

template <class T>
void ReadValue(const Value& j, QMap<QString, T>& out)
{
    out.clear();
    if (j.is_null())
        return;
    if (!j.is_object())
        detail::Fail("expected an object, got " + detail::Describe(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        T v{};
        Read(it.value(), v);
        out.insert(QString::fromStdString(it.key()), std::move(v));
    }
}

template <class T>
struct Binding {
    using Reader = void (*)(const Value&, T&);
    using Writer = void (*)(Value&, const T&);
    struct Entry {
        std::string_view key;
        Reader read;
        Writer write;
    };

    static constexpr auto members = CorvaneJsonMembers(static_cast<const T*>(nullptr));
    static constexpr size_t count = std::tuple_size_v<std::remove_const_t<decltype(members)>>;

    template <size_t I>
    static void ReadMember(const Value& j, T& obj)
    {
        Read(j, obj.*(std::get<I>(members).ptr));
    }

    template <size_t I>
    static void WriteMember(Value& j, const T& obj)
    {
        constexpr auto m = std::get<I>(members);
        j[m.key] = nullptr;
        Write(j[m.key], obj.*(m.ptr));
    }

    template <size_t... I>
    static std::vector<Entry> MakeEntries(std::index_sequence<I...>)
    {
        return {Entry{std::get<I>(members).key, &ReadMember<I>, &WriteMember<I>}...};
    }

    static const std::vector<Entry>& Entries()
    {
        static const std::vector<Entry> entries = MakeEntries(std::make_index_sequence<count>{});
        return entries;
    }

    static const Entry* Find(std::string_view key)
    {
        static const auto index = [] {
            std::unordered_map<std::string_view, size_t> map;
            const auto& entries = Entries();
            for (size_t i = 0; i < entries.size(); ++i)
                map.emplace(entries[i].key, i);
            return map;
        }();
        const auto it = index.find(key);
        return it == index.end() ? nullptr : &Entries()[it->second];
    }
};

template <Record T>
void ReadValue(const Value& j, T& out)
{
    if (j.is_null())
        return;
    if (!j.is_object())
        detail::Fail("expected an object, got " + detail::Describe(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (const auto* entry = Binding<T>::Find(it.key()))
            entry->read(it.value(), out);
    }
}

template <class T>
void Read(const Value& j, T& out)
{
    ReadValue(j, out);
}

template <class T>
T FromJson(const Value& j)
{
    T out{};
    Read(j, out);
    return out;
}

// Parses text and reads it as T; a parse failure is a JsonError too.
Value ParseText(std::string_view text);

template <class T>
T Parse(std::string_view text)
{
    return FromJson<T>(ParseText(text));
}

// ---- Writing ---------------------------------------------------------------------------------

inline void WriteValue(Value& j, const QString& v)
{
    if (v.isNull())
        j = nullptr;
    else
        j = v.toStdString();
}
inline void WriteValue(Value& j, bool v) { j = v; }
inline void WriteValue(Value& j, double v) { j = v; }
inline void WriteValue(Value& j, const QDateTime& v) { j = detail::WriteDateTime(v); }
inline void WriteValue(Value& j, const QUrl& v)
{
    if (v.isEmpty())
        j = nullptr;
    else
        j = v.toString(QUrl::FullyEncoded).toStdString();
}
// The service's form: lower-case hexadecimal in 8-4-4-4-12 groups, no braces; the empty GUID
// writes as all zeros.
inline void WriteValue(Value& j, const QUuid& v) { j = v.toString(QUuid::WithoutBraces).toStdString(); }
inline void WriteValue(Value& j, const Value& v) { j = v; }
inline void WriteValue(Value& j, std::chrono::seconds v) { j = static_cast<qint64>(v.count()); }
inline void WriteValue(Value& j, std::chrono::milliseconds v) { j = static_cast<qint64>(v.count()); }

template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
void WriteValue(Value& j, I v)
{
    j = v;
}

template <MappedEnum E>
void WriteValue(Value& j, E v)
{
    constexpr auto table = CorvaneJsonEnum(static_cast<const E*>(nullptr));
    for (const auto& [member, name] : table.entries) {
        if (member == v) {
            j = name;
            return;
        }
    }
    if (table.lenient) {
        j = table.fallbackText;
        return;
    }
    detail::Fail(std::string("Cannot marshal type ") + table.typeName);
}

template <class T>
void WriteValue(Value& j, const std::optional<T>& v)
{
    if (v)
        Write(j, *v);
    else
        j = nullptr;
}

template <class T>
void WriteValue(Value& j, const std::shared_ptr<T>& v)
{
    if (v)
        Write(j, *v);
    else
        j = nullptr;
}

template <class T>
void WriteValue(Value& j, const QList<T>& v)
{
    j = Value::array();
    for (const auto& item : v) {
        Value element;
        Write(element, item);
        j.push_back(std::move(element));
    }
}

template <class T>
void WriteValue(Value& j, const QMap<QString, T>& v)
{
    j = Value::object();
    for (auto it = v.begin(); it != v.end(); ++it)
        Write(j[it.key().toStdString()], it.value());
}

template <Record T>
void WriteValue(Value& j, const T& v)
{
    j = Value::object();
    for (const auto& entry : Binding<T>::Entries())
        entry.write(j, v);
}

template <class T>
void Write(Value& j, const T& value)
{
    WriteValue(j, value);
}

template <class T>
Value ToJson(const T& value)
{
    Value j;
    Write(j, value);
    return j;
}

// Compact text in the service's style: no white space; the quotation mark, the backslash and
// control characters escaped (short escapes for \b \f \n \r \t, \u00xx for the others), and
// also U+0085, U+2028 and U+2029; every other character written unchanged as UTF-8.
std::string Dump(const Value& j);

template <class T>
std::string Serialize(const T& value)
{
    return Dump(ToJson(value));
}

} // namespace CorvaneApi::Json

#define CV_FIELD(name, key) ::CorvaneApi::Json::MakeMember<Self>(key, &Self::name)

#define CV_JSON_TABLE(Type, ...)                                                                   \
    constexpr auto CorvaneJsonMembers(const Type*)                                                 \
    {                                                                                              \
        using Self = Type;                                                                         \
        return std::make_tuple(__VA_ARGS__);                                                       \
    }

#define CV_JSON_TABLE_DERIVED(Type, Base, ...)                                                     \
    constexpr auto CorvaneJsonMembers(const Type*)                                                 \
    {                                                                                              \
        using Self = Type;                                                                         \
        return std::tuple_cat(CorvaneJsonMembers(static_cast<const Base*>(nullptr)),               \
                              std::make_tuple(__VA_ARGS__));                                       \
    }

// CV_JSON_ENUM(State, "State", CV_ENUM(State::Published, "published"))
#define CV_ENUM(member, text) std::pair{member, text}

#define CV_JSON_ENUM(Type, TypeName, ...)                                                          \
    constexpr auto CorvaneJsonEnum(const Type*)                                                    \
    {                                                                                              \
        return ::CorvaneApi::Json::MakeEnumTable<Type>(TypeName, __VA_ARGS__);                     \
    }

// An enum that reads every other text as `fallback` and writes every other value as
// `fallbackText`, never failing.
#define CV_JSON_ENUM_LENIENT(Type, TypeName, fallback, fallbackText, ...)                          \
    constexpr auto CorvaneJsonEnum(const Type*)                                                    \
    {                                                                                              \
        return ::CorvaneApi::Json::MakeLenientEnumTable<Type>(TypeName, fallback, fallbackText,    \
                                                              __VA_ARGS__);                        \
    }
