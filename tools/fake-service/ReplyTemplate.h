#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace CorvaneFakeService {

using Json = nlohmann::ordered_json;

// A reply template could not be expanded: a cursor the service never gave, a directive without
// its collection, a fragment that does not exist. The GraphQL routes answer it as an error.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Expands the reply templates of data/: JSON documents in the shape of the service's replies
// whose texts name values of the sample data, and whose lists are drawn from it.
//
// Texts: "{{path}}" is replaced by the value at `path`. A text that is nothing but one
// placeholder takes the value as it is (a number stays a number, a list a list); elsewhere the
// value is written as text; "{{path|number}}" gives a text of digits as a number. A path is looked up, by its first member, in the element being
// expanded (not in the elements around it), then in the request's values ("var", "url",
// "result", ...), then in the sample data. Elements that are plain texts are "$item"; inside a
// list, "$index" counts from 0, "$number" from 1, and "$cursor" is the cursor that follows the
// element; inside a page, "$total" is the number of matching elements.
//
// Directives are objects with one of these keys:
//   {"$use": "fragment", ...more}          the named fragment, with the other members added
//   {"$list": "collection", "where": {...}, "sort": "-key", "limit": n, "reverse": true,
//    "item": template}                      the matching elements, each expanded
//   {"$page": "collection", "where", "sort", "size": n, "limitVar": "limit",
//    "cursorVar": "cursor", "reverse", "edge": template, "extra": {...}}
//                                           one page of a connection: {"edges", "pageInfo"} and
//                                           the members of "extra"; it starts at the request's
//                                           cursor and holds at most `size` (or the request's
//                                           smaller limit) edges
//   {"$one": "collection", "where", "item"} the first matching element, expanded, or null
//   {"$count": "collection", "where"}       the number of matching elements
//   {"$if": value, "then": t, "else": e}    t when the value is set (not null, false, 0 or ""),
//                                           else e (null when absent)
//   {"$switch": value, "cases": {...}, "default": d}
//   {"$concat": [t1, t2, ...]}              the lists t1, t2, ... one after the other
// A "where" object holds member: value pairs that must all hold. The value is expanded where
// the directive stands; texts compare without letter case, a list on either side holds when
// any of its entries does, true and false test whether the member is set. "member~" holds
// when the member contains the text, "?member" is left out when the value is null or empty,
// and "$any": [where, ...] holds when one of the objects does.
class ReplyTemplate {
public:
    // `fragments` maps names to templates; `data` is the sample data, looked up last. Both are
    // held by reference, so changes to the sample data show in the next expansion.
    ReplyTemplate(const Json& fragments, const Json& data);

    // Expands `tmpl` with the request's values `values` (an object: "var", "url", ...).
    Json Expand(const Json& tmpl, const Json& values) const;

    static std::string EncodeCursor(long long position);
    // The position a cursor names; throws TemplateError for a text that is no cursor of ours.
    static long long DecodeCursor(const std::string& cursor);

private:
    struct Scope;

    Json ExpandIn(const Json& tmpl, const Scope& scope) const;
    Json ExpandText(const std::string& text, const Scope& scope) const;
    Json ExpandDirective(const Json& tmpl, const Scope& scope) const;
    Json Lookup(const std::string& path, const Scope& scope) const;
    // The value at `path`, held by the sample data, the request's values or a scope; never null.
    const Json* Find(const std::string& path, const Scope& scope) const;

    Json Use(const Json& tmpl, const Scope& scope) const;
    Json List(const Json& tmpl, const Scope& scope) const;
    Json Page(const Json& tmpl, const Scope& scope) const;
    Json One(const Json& tmpl, const Scope& scope) const;

    // The elements of the directive's collection that its "where" accepts, in its "sort" order.
    struct Match {
        const Json* element;
        std::map<std::string, Json> extras;
    };
    std::vector<Match> Select(const Json& tmpl, const char* directive, const Scope& scope) const;
    bool Accepts(const Json& element, const Json& where, const Scope& scope, std::map<std::string, Json>& extras) const;

    const Json& fragments_;
    const Json& data_;
};

} // namespace CorvaneFakeService
