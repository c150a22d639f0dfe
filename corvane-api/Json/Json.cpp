#include "Json/Json.h"

#include <QTimeZone>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <charconv>
#include <iterator>
#include <cmath>

namespace CorvaneApi::Json {
namespace detail {

void Fail(const std::string& message)
{
    throw JsonError(message);
}

std::string Describe(const Value& j)
{
    return std::string(j.type_name());
}

namespace {

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

} // namespace

qint64 ReadInt64(const Value& j, const char* typeName)
{
    switch (j.type()) {
    case Value::value_t::null:
        return 0;
    case Value::value_t::number_integer:
        return j.get<qint64>();
    case Value::value_t::number_unsigned: {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            Fail(std::string("value is out of range for ") + typeName);
        return static_cast<qint64>(u);
    }
    case Value::value_t::number_float: {
        const double d = j.get<double>();
        if (std::trunc(d) != d || std::abs(d) > 9.2e18)
            Fail(std::string("'") + j.dump() + "' is not a valid " + typeName);
        return static_cast<qint64>(d);
    }
    case Value::value_t::string: {
        std::string_view s = Trimmed(j.get_ref<const std::string&>());
        if (!s.empty() && s.front() == '+')
            s.remove_prefix(1);
        qint64 v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || ec != std::errc() || end != s.data() + s.size())
            Fail("'" + j.get<std::string>() + "' is not a valid " + typeName);
        return v;
    }
    default:
        Fail(std::string("expected ") + typeName + ", got " + Describe(j));
    }
}

double ReadDouble(const Value& j)
{
    if (j.is_null())
        return 0.0;
    if (j.is_number())
        return j.get<double>();
    if (j.is_string()) {
        // Numbers in replies are always in the invariant form, never the user's locale.
        std::string_view s = Trimmed(j.get_ref<const std::string&>());
        if (!s.empty() && s.front() == '+')
            s.remove_prefix(1);
        double v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || ec != std::errc() || end != s.data() + s.size())
            Fail("'" + j.get<std::string>() + "' is not a valid double");
        return v;
    }
    Fail("expected double, got " + Describe(j));
}

bool ReadBool(const Value& j)
{
    if (j.is_null())
        return false;
    if (j.is_boolean())
        return j.get<bool>();
    if (j.is_string()) {
        const QString s = QString::fromStdString(j.get<std::string>()).trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    if (j.is_number_integer() || j.is_number_unsigned())
        return j.get<qint64>() != 0;
    Fail("expected bool, got " + j.dump());
}

QString ReadString(const Value& j)
{
    switch (j.type()) {
    case Value::value_t::null:
        return QString();
    case Value::value_t::string: {
        const auto& s = j.get_ref<const std::string&>();
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    }
    case Value::value_t::boolean:
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float:
        return QString::fromStdString(j.dump());
    default:
        Fail("expected text, got " + Describe(j));
    }
}

QDateTime ReadDateTime(const Value& j)
{
    if (j.is_null())
        return QDateTime();
    if (!j.is_string())
        Fail("expected a date and time, got " + Describe(j));
    QString text = QString::fromStdString(j.get<std::string>()).trimmed();
    // Qt reads at most milliseconds; the service may send up to nanoseconds.
    const qsizetype dot = text.indexOf(QLatin1Char('.'), 10);
    if (dot > 0) {
        qsizetype end = dot + 1;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        if (end - dot - 1 > 3)
            text.remove(dot + 4, end - dot - 4);
    }
    QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!d.isValid())
        Fail("'" + j.get<std::string>() + "' is not a valid date and time");
    // A text without an offset denotes that time in UTC.
    if (d.timeSpec() == Qt::LocalTime)
        d.setTimeZone(QTimeZone::utc());
    return d;
}

QUrl ReadUrl(const Value& j)
{
    if (j.is_null())
        return QUrl();
    if (!j.is_string())
        Fail("expected an address, got " + Describe(j));
    return QUrl(QString::fromStdString(j.get<std::string>()));
}

QUuid ReadUuid(const Value& j)
{
    if (j.is_null())
        return QUuid();
    if (!j.is_string())
        Fail("expected a GUID, got " + Describe(j));
    const QString text = QString::fromStdString(j.get<std::string>()).trimmed();
    const QUuid id = QUuid::fromString(text);
    // QUuid gives the empty GUID both for a malformed text and for the all-zero one.
    if (id.isNull() && text != QUuid().toString(QUuid::WithoutBraces) && text != QUuid().toString())
        Fail("'" + j.get<std::string>() + "' is not a valid GUID");
    return id;
}

std::string EnumText(const Value& j)
{
    if (j.is_string())
        return j.get<std::string>();
    if (j.is_primitive())
        return j.dump();
    Fail("expected an enum text, got " + Describe(j));
}

Value WriteDateTime(const QDateTime& d)
{
    if (!d.isValid())
        return "0001-01-01T00:00:00+00:00";
    QString text = d.toOffsetFromUtc(d.offsetFromUtc()).toString(Qt::ISODateWithMs);
    // Qt writes a zero offset as "Z"; the service's writers use "+00:00".
    if (text.endsWith(QLatin1Char('Z')))
        text.chop(1), text += QLatin1String("+00:00");
    return text.toStdString();
}

} // namespace detail

namespace {

// Builds the value tree from the parser's events with every object and array allocated once, at
// its final size. The library's own builder grows an ordered object member by member, and since
// a member's key is const, each growth copies the members built so far, subtrees included. Here
// the members and items of the open containers wait on two shared stacks until their container
// closes.
struct NumberOverflow : JsonError {
    using JsonError::JsonError;
};

class TreeBuilder {
public:
    bool null() { return Add(Value(nullptr)); }
    bool boolean(bool v) { return Add(Value(v)); }
    bool number_integer(Value::number_integer_t v) { return Add(Value(v)); }
    bool number_unsigned(Value::number_unsigned_t v) { return Add(Value(v)); }
    bool number_float(Value::number_float_t v, const std::string&) { return Add(Value(v)); }
    bool string(std::string& v) { return Add(Value(v)); }
    bool binary(Value::binary_t& v) { return Add(Value::binary(std::move(v))); }

    bool start_object(std::size_t)
    {
        Deeper();
        open_.push_back({true, members_.size()});
        return true;
    }

    bool key(std::string& k)
    {
        members_.emplace_back(k, Value());
        return true;
    }

    bool end_object()
    {
        const size_t first = open_.back().first;
        open_.pop_back();
        Value object(Value::value_t::object);
        auto& map = object.get_ref<Value::object_t&>();
        map.reserve(members_.size() - first);
        // The keys placed so far, by their text in the map (reserved: its members never move).
        std::unordered_map<std::string_view, size_t> placed;
        placed.reserve(members_.size() - first);
        for (size_t i = first; i < members_.size(); ++i) {
            auto& [k, v] = members_[i];
            // A repeated key keeps its first place and takes the last value, as the library does.
            if (const auto same = placed.find(k); same != placed.end()) {
                (map.begin() + static_cast<std::ptrdiff_t>(same->second))->second = std::move(v);
                continue;
            }
            map.emplace_back(std::move(k), std::move(v));
            placed.emplace(map.back().first, map.size() - 1);
        }
        members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(first), members_.end());
        return Add(std::move(object));
    }

    bool start_array(std::size_t)
    {
        Deeper();
        open_.push_back({false, items_.size()});
        return true;
    }

    bool end_array()
    {
        const size_t first = open_.back().first;
        open_.pop_back();
        Value array(Value::value_t::array);
        auto& list = array.get_ref<Value::array_t&>();
        list.reserve(items_.size() - first);
        std::move(items_.begin() + static_cast<std::ptrdiff_t>(first), items_.end(), std::back_inserter(list));
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(first), items_.end());
        return Add(std::move(array));
    }

    [[noreturn]] bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e)
    {
        // 406: a number too large for a double; the text is read again without such numbers.
        if (e.id == 406)
            throw NumberOverflow(e.what());
        throw JsonError(std::string("reply is not JSON: ") + e.what());
    }

    Value Take() { return std::move(root_); }

private:
    // Far deeper than any real reply; reading a value recurses once per level, so a body
    // must not choose the depth.
    static constexpr size_t MaxDepth = 256;

    void Deeper() const
    {
        if (open_.size() >= MaxDepth)
            throw JsonError("reply is nested more than " + std::to_string(MaxDepth) + " levels deep");
    }

    struct Open {
        bool isObject;
        size_t first; // where its members or items start on their stack
    };

    bool Add(Value&& v)
    {
        if (open_.empty())
            root_ = std::move(v);
        else if (open_.back().isObject)
            members_.back().second = std::move(v);
        else
            items_.push_back(std::move(v));
        return true;
    }

    std::vector<Open> open_;
    std::vector<std::pair<std::string, Value>> members_;
    std::vector<Value> items_;
    Value root_;
};

// The text with every number too large for a double written as null, so that one such
// member reads as its default instead of failing the whole reply. Texts inside strings stay.
std::string WithoutOverflowingNumbers(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            const size_t start = i++;
            while (i < text.size() && text[i] != '"')
                i += text[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, text.size());
            out.append(text.substr(start, i - start));
            continue;
        }
        if (c != '-' && !(c >= '0' && c <= '9')) {
            out += c;
            ++i;
            continue;
        }
        const size_t start = i++;
        while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' || text[i] == 'e'
                                   || text[i] == 'E' || text[i] == '+' || text[i] == '-'))
            ++i;
        const std::string_view number = text.substr(start, i - start);
        double value = 0;
        const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
        const size_t exponent = number.find_first_of("eE");
        const bool underflow = exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
        if (read.ec == std::errc::result_out_of_range && !underflow)
            out += "null";
        else
            out.append(number);
    }
    return out;
}

Value ParseWith(std::string_view text)
{
    TreeBuilder builder;
    Value::sax_parse(text.begin(), text.end(), &builder);
    return builder.Take();
}

} // namespace

Value ParseText(std::string_view text)
{
    try {
        return ParseWith(text);
    } catch (const NumberOverflow&) {
        return ParseWith(WithoutOverflowingNumbers(text));
    }
}

namespace {

void DumpString(std::string& out, const std::string& s)
{
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            continue;
        }
        // U+0085 is C2 85; U+2028 and U+2029 are E2 80 A8 and E2 80 A9 in UTF-8.
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x85) {
            out += "\\u0085";
            ++i;
            continue;
        }
        if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80) {
            const auto last = static_cast<unsigned char>(s[i + 2]);
            if (last == 0xA8 || last == 0xA9) {
                out += last == 0xA8 ? "\\u2028" : "\\u2029";
                i += 2;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    out += '"';
}

void DumpInto(std::string& out, const Value& j)
{
    switch (j.type()) {
    case Value::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            DumpString(out, it.key());
            out += ':';
            DumpInto(out, it.value());
        }
        out += '}';
        return;
    }
    case Value::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& item : j) {
            if (!first)
                out += ',';
            first = false;
            DumpInto(out, item);
        }
        out += ']';
        return;
    }
    case Value::value_t::string:
        DumpString(out, j.get_ref<const std::string&>());
        return;
    default:
        // Numbers, flags and null: nlohmann writes them locale-independently.
        out += j.dump();
        return;
    }
}

} // namespace

std::string Dump(const Value& j)
{
    std::string out;
    DumpInto(out, j);
    return out;
}

} // namespace CorvaneApi::Json
