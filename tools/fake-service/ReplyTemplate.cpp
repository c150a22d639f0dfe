/*
 * Turns JSON templates into replies by filling placeholders and carrying out directives, which are
 * objects with a key that starts with "$". Expand sets up the outermost scope and ExpandIn walks
 * the template recursively, passing texts to ExpandText and directives to ExpandDirective. The
 * list directives share Select, which filters and sorts, and then expand their item template in a
 * child scope for each match. Names are resolved by Find, from the current element outwards to the
 * request's values and the shared data. Malformed templates and cursors end in a TemplateError.
 */
#include "ReplyTemplate.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cctype>
#include <regex>

namespace CorvaneFakeService {

// What names mean at one depth of the template. Scopes live on the stack of the expanding calls
// and point to their parents, so a child must not outlive the call that made it.
struct ReplyTemplate::Scope {
    const Json* item = nullptr;
    const Scope* parent = nullptr;
    // Names such as $index or $cursor that belong to the element but are not members of it.
    std::map<std::string, Json> extras;
    const Json* values = nullptr;

    // Climbs to the nearest scope that has values. The outermost one must have them, as Expand
    // sees to, or the climb would run into a null parent.
    const Json& Values() const { return values ? *values : parent->Values(); }
};

namespace {

// A lasting null that Find and Descend can refer to when something is missing.
const Json nullValue;
const std::regex placeholder(R"(\{\{([^{}]+)\}\})");
const char* const cursorPrefix = "cursor:";

// Zero, null, false and empty texts, arrays or objects are false. A text counts by its length
// alone, so "false" and "0" are true.
bool Truthy(const Json& value)
{
    if (value.is_null())
        return false;
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    if (value.is_string())
        return !value.get_ref<const std::string&>().empty();
    return !value.empty();
}

std::string TextOf(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    // Other kinds are written as JSON, so true gives "true" and 1.5 gives "1.5".
    if (value.is_number_integer())
        return std::to_string(value.get<long long>());
    return value.dump();
}

QString QTextOf(const Json& value)
{
    return QString::fromStdString(TextOf(value));
}

bool Matches(const Json& actual, const Json& expected)
{
    // A list of expected values means any one of them, so an empty list matches nothing.
    if (expected.is_array())
        return std::any_of(expected.begin(), expected.end(), [&](const Json& e) { return Matches(actual, e); });
    // Compares by truth, so a missing member matches false. This comes before the array case,
    // hence a non-empty array matches true as a whole.
    if (expected.is_boolean())
        return Truthy(actual) == expected.get<bool>();
    if (actual.is_array())
        return std::any_of(actual.begin(), actual.end(), [&](const Json& a) { return Matches(a, expected); });
    if (expected.is_null() || actual.is_null())
        return expected.is_null() && actual.is_null();
    // Compares as text without regard to case, which makes the number 12 equal to "12".
    return QTextOf(actual).compare(QTextOf(expected), Qt::CaseInsensitive) == 0;
}

// Narrower than being false: 0 and false are values, so an optional condition that expects them
// still applies.
bool IsEmpty(const Json& value)
{
    if (value.is_string())
        return value.get_ref<const std::string&>().empty();
    return value.is_null() || (value.is_array() && value.empty());
}

// The member at a dotted path inside `value`; null when any step is missing.
const Json& Descend(const Json& value, const std::string& path)
{
    const Json* at = &value;
    size_t start = 0;
    // Takes one step per turn: "games.0.name" goes to the member games, its first element and then
    // that element's name. With <=, an empty step after a final dot is looked up too instead of
    // being ignored.
    while (start <= path.size()) {
        const size_t dot = path.find('.', start);
        const std::string step = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (at->is_object()) {
            const auto it = at->find(step);
            if (it == at->end())
                return nullValue;
            at = &*it;
        } else if (at->is_array() && !step.empty() && std::all_of(step.begin(), step.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
            const size_t index = std::stoul(step);
            if (index >= at->size())
                return nullValue;
            at = &(*at)[index];
        } else {
            return nullValue;
        }
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return *at;
}

// Orders by one member, "-member" for the greatest first; numbers by value, the rest as text.
template <class Matches>
void SortBy(Matches& matches, const std::string& order)
{
    if (order.empty())
        return;
    const bool descending = order.front() == '-';
    const std::string key = descending ? order.substr(1) : order;
    // A number against a text is compared as text, and so is null, which counts as an empty text
    // and comes first.
    const auto before = [](const Json& x, const Json& y) {
        if (x.is_number() && y.is_number())
            return x.get<double>() < y.get<double>();
        return TextOf(x) < TextOf(y);
    };
    std::stable_sort(matches.begin(), matches.end(), [&](const auto& a, const auto& b) {
        const Json& x = Descend(*a.element, key);
        const Json& y = Descend(*b.element, key);
        // Swaps the arguments instead of reversing the result, so that equal elements keep their
        // original order in both directions.
        return descending ? before(y, x) : before(x, y);
    });
}

// Fractions are cut, so 2.7 gives 2. Numbers below 1 and anything that is not a number, including
// the text "10", give the fallback.
long long PositiveNumber(const Json& value, long long fallback)
{
    if (value.is_number() && value.get<double>() >= 1)
        return value.get<long long>();
    return fallback;
}

} // namespace

ReplyTemplate::ReplyTemplate(const Json& fragments, const Json& data) : fragments_(fragments), data_(data) {}

Json ReplyTemplate::Expand(const Json& tmpl, const Json& values) const
{
    Scope scope;
    scope.values = &values;
    return ExpandIn(tmpl, scope);
}

std::string ReplyTemplate::EncodeCursor(long long position)
{
    // The position is the number of elements up to and including the one it belongs to, which is
    // also the index where the next page starts.
    return QByteArray::fromStdString(cursorPrefix + std::to_string(position)).toBase64().toStdString();
}

long long ReplyTemplate::DecodeCursor(const std::string& cursor)
{
    // Decodes strictly, and checks prefix and sign as well, so a cursor not written in the form of
    // EncodeCursor raises an error rather than starting at a wrong place.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(cursor),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.startsWith(cursorPrefix)) {
        bool ok = false;
        const long long position = decoded.decoded.mid(qstrlen(cursorPrefix)).toLongLong(&ok);
        if (ok && position >= 0)
            return position;
    }
    throw TemplateError("invalid cursor \"" + cursor + "\"");
}

Json ReplyTemplate::ExpandIn(const Json& tmpl, const Scope& scope) const
{
    if (tmpl.is_string())
        return ExpandText(tmpl.get_ref<const std::string&>(), scope);
    if (tmpl.is_array()) {
        Json out = Json::array();
        for (const Json& element : tmpl)
            out.push_back(ExpandIn(element, scope));
        return out;
    }
    if (tmpl.is_object()) {
        // A single key with "$" makes the whole object a directive, so plain reply objects cannot
        // have such keys.
        for (const auto& [key, value] : tmpl.items()) {
            if (!key.empty() && key.front() == '$')
                return ExpandDirective(tmpl, scope);
        }
        Json out = Json::object();
        for (const auto& [key, value] : tmpl.items())
            out[key] = ExpandIn(value, scope);
        return out;
    }
    return tmpl;
}

Json ReplyTemplate::ExpandText(const std::string& text, const Scope& scope) const
{
    std::smatch whole;
    // A text that is nothing but one placeholder keeps the JSON type of the value: with id 5,
    // "{{id}}" gives the number 5 while "n{{id}}" gives the text "n5". A missing value is null in
    // the first case and empty in the second.
    if (std::regex_match(text, whole, placeholder))
        return Lookup(whole[1].str(), scope);
    std::string out;
    auto begin = text.cbegin();
    for (std::sregex_iterator it(text.cbegin(), text.cend(), placeholder), end; it != end; ++it) {
        out.append(begin, (*it)[0].first);
        out += TextOf(Lookup((*it)[1].str(), scope));
        begin = (*it)[0].second;
    }
    out.append(begin, text.cend());
    return out;
}

Json ReplyTemplate::Lookup(const std::string& path, const Scope& scope) const
{
    const size_t bar = path.find('|');
    if (bar == std::string::npos)
        return *Find(path, scope);
    const Json& value = *Find(path.substr(0, bar), scope);
    const std::string filter = path.substr(bar + 1);
    if (filter != "number")
        throw TemplateError("unknown filter \"" + filter + "\" in {{" + path + "}}");
    bool ok = false;
    // Turns a text such as "42" into the number 42; whatever is not a whole number gives null.
    const qlonglong number = QString::fromStdString(TextOf(value)).toLongLong(&ok);
    return ok ? Json(number) : Json(nullptr);
}

const Json* ReplyTemplate::Find(const std::string& path, const Scope& scope) const
{
    const size_t dot = path.find('.');
    const std::string head = path.substr(0, dot);
    const std::string rest = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    // Only the innermost element is searched: a member it lacks is not taken from the
    // elements around it, so one channel never shows another's values.
    const Json* base = nullptr;
    // Extras win over members of the same name. Scopes without an element are passed through to
    // their parent.
    for (const Scope* s = &scope; s && !base; s = s->parent) {
        if (const auto extra = s->extras.find(head); extra != s->extras.end())
            base = &extra->second;
        else if (head == "$item" && s->item)
            base = s->item;
        else if (s->item && s->item->is_object() && s->item->contains(head))
            base = &(*s->item)[head];
        if (s->item)
            break;
    }
    // The request's values come before the shared data, so a value hides a data collection of the
    // same name.
    const Json& values = scope.Values();
    if (!base && values.contains(head))
        base = &values[head];
    if (!base && data_.contains(head))
        base = &data_[head];
    if (!base)
        return &nullValue;
    return rest.empty() ? base : &Descend(*base, rest);
}

Json ReplyTemplate::ExpandDirective(const Json& tmpl, const Scope& scope) const
{
    // The order decides when an object holds several directives: the first one found here is
    // carried out.
    if (tmpl.contains("$use"))
        return Use(tmpl, scope);
    if (tmpl.contains("$list"))
        return List(tmpl, scope);
    if (tmpl.contains("$page"))
        return Page(tmpl, scope);
    if (tmpl.contains("$one"))
        return One(tmpl, scope);
    if (tmpl.contains("$count"))
        return static_cast<long long>(Select(tmpl, "$count", scope).size());
    if (tmpl.contains("$if")) {
        // Only the chosen branch is expanded, so an error in the other goes unnoticed; a missing
        // branch gives null.
        if (Truthy(ExpandIn(tmpl["$if"], scope)))
            return ExpandIn(tmpl.value("then", Json()), scope);
        return ExpandIn(tmpl.value("else", Json()), scope);
    }
    if (tmpl.contains("$switch")) {
        // Cases are chosen by text: the number 3 picks the case "3", and null picks the case with
        // the empty name, or else the default.
        const std::string key = TextOf(ExpandIn(tmpl["$switch"], scope));
        const Json cases = tmpl.value("cases", Json::object());
        if (cases.contains(key))
            return ExpandIn(cases[key], scope);
        return ExpandIn(tmpl.value("default", Json()), scope);
    }
    if (tmpl.contains("$concat")) {
        Json out = Json::array();
        for (const Json& part : tmpl["$concat"]) {
            Json expanded = ExpandIn(part, scope);
            // Arrays are opened up by one level and nulls are dropped, so a part can leave itself
            // out by giving null.
            if (expanded.is_array())
                out.insert(out.end(), expanded.begin(), expanded.end());
            else if (!expanded.is_null())
                out.push_back(std::move(expanded));
        }
        return out;
    }
    throw TemplateError("unknown directive in " + tmpl.dump());
}

Json ReplyTemplate::Use(const Json& tmpl, const Scope& scope) const
{
    const std::string name = TextOf(tmpl["$use"]);
    if (!fragments_.contains(name))
        throw TemplateError("no fragment \"" + name + "\"");
    // The fragment is expanded in the caller's scope, so it sees the caller's current element.
    Json out = ExpandIn(fragments_[name], scope);
    if (out.is_object()) {
        for (const auto& [key, value] : tmpl.items()) {
            // The other keys replace whole members of the fragment or add new ones; nothing is
            // merged below the top level. If the fragment is not an object, they have no effect.
            if (key != "$use")
                out[key] = ExpandIn(value, scope);
        }
    }
    return out;
}

std::vector<ReplyTemplate::Match> ReplyTemplate::Select(const Json& tmpl, const char* directive,
                                                       const Scope& scope) const
{
    // The matches hold pointers into this collection instead of copies, so it must not change
    // until they are expanded. A name that leads to no array gives no matches.
    const Json& collection = *Find(TextOf(tmpl[directive]), scope);
    std::vector<Match> matches;
    if (!collection.is_array())
        return matches;
    const Json where = tmpl.value("where", Json::object());
    for (const Json& element : collection) {
        Match match{&element, {}};
        if (Accepts(element, where, scope, match.extras))
            matches.push_back(std::move(match));
    }
    // The order is itself a template, so a request's value can choose it; an empty or null order
    // keeps that of the collection.
    if (tmpl.contains("sort"))
        SortBy(matches, TextOf(ExpandIn(tmpl["sort"], scope)));
    // Applied after sorting, so here equal elements are turned round as well.
    if (tmpl.value("reverse", false))
        std::reverse(matches.begin(), matches.end());
    return matches;
}

// Every condition in `where` must hold. A leading "?" drops the condition when the expected value
// is empty, and a trailing "~" asks for a part of the text instead of equality: "?name~" does both
// for the member name.
bool ReplyTemplate::Accepts(const Json& element, const Json& where, const Scope& scope,
                            std::map<std::string, Json>& extras) const
{
    for (const auto& [rawKey, valueTemplate] : where.items()) {
        if (rawKey == "$any") {
            // One alternative is enough, and each is a set of conditions of its own; an empty list
            // refuses the element.
            const bool any = std::any_of(valueTemplate.begin(), valueTemplate.end(), [&](const Json& alternative) {
                return Accepts(element, alternative, scope, extras);
            });
            if (!any)
                return false;
            continue;
        }
        std::string key = rawKey;
        const bool optional = !key.empty() && key.front() == '?';
        if (optional)
            key.erase(0, 1);
        const bool contains = !key.empty() && key.back() == '~';
        if (contains)
            key.pop_back();
        // Expanded in the surrounding scope and not with the candidate, so "{{id}}" here means the
        // enclosing element's id.
        const Json expected = ExpandIn(valueTemplate, scope);
        if (optional && IsEmpty(expected))
            continue;
        // The key "$item" tests the element itself, for collections of plain texts or numbers.
        const Json& actual = key == "$item" ? element : element.is_object() ? Descend(element, key) : nullValue;
        if (contains) {
            const QString text = QTextOf(actual);
            const QString part = QTextOf(expected);
            const qsizetype at = text.indexOf(part, 0, Qt::CaseInsensitive);
            if (actual.is_null() || at < 0)
                return false;
            // Keeps where the text was found, with the end exclusive: "game" in "FakeGame" gives 4
            // and 8. An empty part is found at 0, giving 0 and 0.
            extras["$matchStart"] = static_cast<long long>(at);
            extras["$matchEnd"] = static_cast<long long>(at + part.size());
        } else if (!Matches(actual, expected)) {
            return false;
        }
    }
    return true;
}

Json ReplyTemplate::List(const Json& tmpl, const Scope& scope) const
{
    std::vector<Match> matches = Select(tmpl, "$list", scope);
    // Without a usable limit the whole list is given. A limit that arrives as text needs the
    // number filter to count.
    const long long limit = PositiveNumber(ExpandIn(tmpl.value("limit", Json()), scope),
                                           static_cast<long long>(matches.size()));
    Json out = Json::array();
    for (size_t i = 0; i < matches.size() && static_cast<long long>(i) < limit; ++i) {
        Scope child{matches[i].element, &scope, std::move(matches[i].extras)};
        child.extras["$index"] = static_cast<long long>(i);
        child.extras["$number"] = static_cast<long long>(i) + 1;
        // The same numbering as in Page, so a cursor handed out here also continues a page over
        // the same selection.
        child.extras["$cursor"] = EncodeCursor(static_cast<long long>(i) + 1);
        out.push_back(tmpl.contains("item") ? ExpandIn(tmpl["item"], child) : *matches[i].element);
    }
    return out;
}

Json ReplyTemplate::Page(const Json& tmpl, const Scope& scope) const
{
    std::vector<Match> matches = Select(tmpl, "$page", scope);
    const long long total = static_cast<long long>(matches.size());
    long long size = tmpl.value("size", 20LL);
    // The request can lower the page size but not raise it: with a size of 20, a limit of 5 gives
    // 5, while 100 or no limit gives 20.
    size = std::min(size, PositiveNumber(Lookup("var." + tmpl.value("limitVar", std::string("limit")), scope), size));
    const Json cursor = Lookup("var." + tmpl.value("cursorVar", std::string("cursor")), scope);
    const long long start = IsEmpty(cursor) ? 0 : DecodeCursor(TextOf(cursor));
    // A start equal to the total is allowed and gives an empty last page.
    if (start > total)
        throw TemplateError("the cursor is past the end of the list");

    Json edges = Json::array();
    // With 45 matches and a size of 20, the cursor of the 20th element gives the indexes 20 to 39.
    // The next page has 40 to 44, and as 40 + 20 is not below 45, hasNextPage is false.
    for (long long i = start; i < std::min(total, start + size); ++i) {
        Scope child{matches[static_cast<size_t>(i)].element, &scope,
                    std::move(matches[static_cast<size_t>(i)].extras)};
        child.extras["$index"] = i;
        child.extras["$number"] = i + 1;
        child.extras["$cursor"] = EncodeCursor(i + 1);
        edges.push_back(ExpandIn(tmpl.value("edge", Json("{{$item}}")), child));
    }
    Json out = Json::object();
    out["edges"] = std::move(edges);
    out["pageInfo"] = {{"hasNextPage", start + size < total}, {"__typename", "PageInfo"}};
    // Has no element of its own, so names still resolve in the surrounding scope; it adds the
    // count of matches before paging.
    Scope outer{nullptr, &scope, {{"$total", total}}};
    const Json extra = tmpl.value("extra", Json::object());
    // Written last, so an extra named "edges" or "pageInfo" replaces the one built above.
    for (const auto& [key, value] : extra.items())
        out[key] = ExpandIn(value, outer);
    return out;
}

Json ReplyTemplate::One(const Json& tmpl, const Scope& scope) const
{
    // Filters and sorts the whole collection first, so the sort order decides which match is the
    // one taken.
    std::vector<Match> matches = Select(tmpl, "$one", scope);
    if (matches.empty())
        return nullptr;
    Scope child{matches.front().element, &scope, std::move(matches.front().extras)};
    return tmpl.contains("item") ? ExpandIn(tmpl["item"], child) : *matches.front().element;
}

} // namespace CorvaneFakeService
