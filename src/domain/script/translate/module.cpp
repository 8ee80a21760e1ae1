// Required modules: member chains rooted at a binding of an emulated
// library (lodash, moment, assert, crypto-js, xml2js, csv-parse,
// querystring, url, ajv, tv4, uuid, axios) become calls of the runtime
// functions that emulate it.
#include <algorithm>

#include "domain/script/translate/lookups.h"
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"
#include "platform/text/white_space.h"

namespace domain::script::translate {

namespace {

using Text = std::optional<std::string>;
using Links = std::span<ChainLink const>;

// Fills an omitted argument with Rhai's unit, the translation's undefined, so runtime functions
// can be called with a fixed number of arguments. With one argument given, index 0 returns its
// text and index 1 returns "()".
std::string arg_or_unit(ChainLink const& link, std::size_t i) {
    return i < link.args.size() ? link.args[i] : std::string("()");
}

std::string array_of(std::span<std::string const> args) { return "[" + join_args(args) + "]"; }

// Appends the property reads that follow an emulated call. A method call among them makes the
// whole result empty, so the caller drops the module form and the general rules lower the complete
// expression. A computed link already carries its brackets in its name and is added as it stands.
Text chain_tail(std::string text, Links links) {
    for (auto const& link : links) {
        if (link.call) return std::nullopt;
        if (link.name == "length")
            text = "js_length(" + text + ")";
        else if (link.name.starts_with('['))
            text += link.name;
        else
            text += property_access(link.name);
    }
    return text;
}

// Consulted when a lodash member is read without being called, to decide whether it can become a
// closure. Calls are not checked against this list: a name outside it still goes to lodash_call.
constexpr std::string_view kLodashGeneric[] = {
    "get",          "has",           "set",          "unset",       "isFunction", "isInteger", "fromPairs",
    "toPairs",      "entries",       "invert",       "mapValues",   "mapKeys",    "union",     "zip",
    "take",         "takeRight",     "drop",         "dropRight",   "tail",       "initial",   "nth",
    "without",      "indexOf",       "lastIndexOf",  "uniqBy",      "sortBy",     "orderBy",   "groupBy",
    "keyBy",        "countBy",       "partition",    "map",         "filter",     "find",      "findLast",
    "findIndex",    "findLastIndex", "some",         "every",       "reject",     "includes",  "sumBy",
    "maxBy",        "minBy",         "mean",         "meanBy",      "times",      "reduce",    "flatMap",
    "forEach",      "each",          "camelCase",    "kebabCase",   "snakeCase",  "startCase", "lowerCase",
    "upperCase",    "capitalize",    "upperFirst",   "lowerFirst",  "toUpper",    "toLower",   "trim",
    "trimStart",    "trimEnd",       "pad",          "padStart",    "padEnd",     "repeat",    "startsWith",
    "endsWith",     "split",         "escape",       "unescape",    "words",      "truncate",  "inRange",
    "pickBy",       "omitBy",        "defaultsDeep", "xor",         "sortedUniq", "toString",  "toNumber",
    "toInteger",    "parseInt",      "castArray",    "concat",      "random",     "sample",    "shuffle",
    "head",         "first",         "last",         "isMatch",     "isNaN",      "isFinite",  "isDate",
    "isRegExp",     "isError",       "isSymbol",     "isArrayLike", "isEmpty",    "reverse",   "fill",
    "flip",         "negate",        "once",         "sortedIndex", "zipObject",  "unzip",     "difference",
    "intersection", "max",           "min",          "sum",
};

// The direct forms whose helpers agree with lodash; every other name goes to
// the dispatcher, which refuses the names it does not have.
Text lodash_direct(std::string_view m, std::span<std::string const> a) {
    auto n = a.size();
    auto from1 = [&] { return array_of(a.subspan(1)); };
    // A member and the text of its replacement. The loop below copies form character by character
    // and puts the first argument in place of each mark, so size with the argument xs gives
    // js_length(xs).
    struct Unary {
        std::string_view member;
        std::string_view form;  // "#" stands for A0
    };
    static constexpr Unary kUnary[] = {
        {"size", "js_length(#)"},
        {"isNil", "js_nullish(#)"},
        {"isNull", "(js_nullish(#) && js_type_of(#) == \"object\")"},
        {"isUndefined", "(# == ())"},
        {"isArray", "js_type_is(#, \"array\")"},
        {"isString", "js_type_is(#, \"string\")"},
        {"isNumber", "js_type_is(#, \"number\")"},
        {"isBoolean", "js_type_is(#, \"boolean\")"},
        {"isPlainObject", "js_type_is(#, \"object\")"},
        {"flattenDeep", "flatten_deep(#)"},
        {"compact", "compact(#)"},
        {"toArray", "js_array_from(#)"},
        {"cloneDeep", "clone_deep(#)"},
        {"identity", "#"},
    };
    for (auto const& u : kUnary) {
        if (u.member != m) continue;
        if (n < 1) return std::nullopt;
        std::string out;
        for (char c : u.form) {
            if (c == '#')
                out += a[0];
            else
                out += c;
        }
        return out;
    }
    // Called, noop gives undefined.
    if (m == "noop") return "()";
    if (m == "constant") return n == 1 ? Text("|| " + a[0]) : std::nullopt;
    // The separator defaults to a comma, which has to be written as a quoted Rhai string:
    // _.join(xs) becomes js_join(xs, ",").
    if (m == "join") {
        if (n < 1) return std::nullopt;
        return "js_join(" + a[0] + ", " + (n >= 2 ? a[1] : std::string("\",\"")) + ")";
    }
    // From here on the forms read a[1], so a call with fewer than two arguments must not get past
    // this line.
    if (n < 2) return std::nullopt;
    if (m == "isEqual") return "is_equal(" + a[0] + ", " + a[1] + ")";
    // The target comes first and the sources follow as one array: _.assign(a, b, c) becomes
    // object_assign(a, [b, c]).
    if (m == "assign" || m == "extend") return "object_assign(" + a[0] + ", " + from1() + ")";
    if (m == "defaults") return "object_defaults(" + a[0] + ", " + from1() + ")";
    if (m == "clamp") return "lodash_clamp(" + a[0] + ", " + a[1] + ", " + (n == 2 ? a[0] : a[2]) + ")";
    return std::nullopt;
}

// Must list the same names as lodash_direct. A name handled there but absent here would go to
// lodash_call instead, and a name listed here without a form there would make lower_lodash give up
// on the call.
bool is_lodash_direct(std::string_view m) {
    static constexpr std::string_view kDirect[] = {
        "size",      "isNil",     "isNull",        "isUndefined", "isArray", "isString",
        "isNumber",  "isBoolean", "isPlainObject", "flattenDeep", "compact", "toArray",
        "cloneDeep", "identity",  "noop",          "constant",    "join",    "isEqual",
        "assign",    "extend",    "defaults",      "clamp"};
    return one_of(m, kDirect);
}

// A lodash function used as a value (`_.map(xs, _.parseInt)`): a closure
// that makes the call. Iteratees get one argument, as lodash's guarded
// functions read one; the functions that combine two values get two.
Text lodash_function_value(std::string_view m) {
    // Names whose closure takes a second parameter, as they combine two values: _.isEqual passed
    // as a function becomes |__lv, __lw| is_equal(__lv, __lw), while _.size becomes |__lv|
    // js_length(__lv).
    static constexpr std::string_view kBinary[] = {
        "merge",      "assign", "extend", "defaults",     "isEqual",      "concat", "union",
        "difference", "xor",    "zip",    "intersection", "defaultsDeep", "isMatch"};
    std::vector<std::string> params{"__lv"};
    if (one_of(m, kBinary)) params.push_back("__lw");
    Text body;
    if (m == "noop") return "|| ()";
    if (m == "constant") return std::nullopt;
    // The parameter names serve as argument texts, so a closure has the same body as a direct
    // call. If the direct form needs more arguments than the closure has, it gives no text and the
    // dispatcher is used instead.
    if (is_lodash_direct(m)) body = lodash_direct(m, params);
    if (!body) body = "lodash_call(" + quote(m) + ", " + array_of(params) + ")";
    return "|" + join_args(params) + "| " + *body;
}

// `required` is set for lodash from `require()`, whose version differs
// from the Postman sandbox's legacy global.
Text lower_lodash(Links links, bool required) {
    if (links.empty()) return std::nullopt;
    auto const& head = links[0];
    if (!head.call) {
        if (head.name == "VERSION" && required) return chain_tail("\"4.17.21\"", links.subspan(1));
        // A function is read as a value only when the chain ends at its name. A further link, as
        // in _.map.length, gives no text here and is left to the general rules.
        bool known = one_of(head.name, kLodashGeneric) || is_lodash_direct(head.name);
        if (links.size() == 1 && known) return lodash_function_value(head.name);
        return std::nullopt;
    }
    Text text;
    // A direct name that gets no text from lodash_direct is not passed to the dispatcher; the
    // check below then returns empty. An empty name (the library called as a function) and a
    // bracketed one are refused as well.
    if (is_lodash_direct(head.name))
        text = lodash_direct(head.name, head.args);
    else if (!head.name.empty() && !head.name.starts_with('['))
        text = "lodash_call(" + quote(head.name) + ", " + array_of(head.args) + ")";
    if (!text) return std::nullopt;
    return chain_tail(std::move(*text), links.subspan(1));
}

// The text after a six-character regular-expression marker.
std::optional<std::string> marked(std::string const& text, std::string_view marker) {
    if (!text.starts_with(marker)) return std::nullopt;
    return text.substr(marker.size());
}

// Strips the quotes when the text is one complete string literal without escapes. The search from
// position 1 must find its first quote or backslash at the very end: "moment" gives moment, while
// "a" + "b" is returned unchanged because a quote turns up earlier. Callers can detect a refusal
// by comparing the result with the input.
std::string unquoted(std::string const& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"' &&
        text.find_first_of("\\\"", 1) == text.size() - 1)
        return text.substr(1, text.size() - 2);
    return text;
}

// An empty link name means assert itself was called, as in assert(x), and is treated like
// assert.ok. Returning no text leaves the call to the caller's other rules.
Text lower_assert(Links links) {
    if (links.empty() || !links[0].call) return std::nullopt;
    auto const& link = links[0];
    auto const& a = link.args;
    auto n = a.size();
    auto m = std::string_view(link.name);
    // Each of the three parts is Rhai source text, so constant messages have to be passed through
    // quote. The second is the script's own message, or unit when it gave none, and the third is
    // the default one.
    auto that = [](std::string const& condition, std::string const& message, std::string const& fallback) {
        return "assert_that(" + condition + ", " + message + ", " + fallback + ")";
    };
    auto json = [](std::string const& v) { return "to_json(" + v + ")"; };
    if ((m.empty() || m == "ok") && n >= 1)
        return that("truthy(" + a[0] + ")", arg_or_unit(link, 1),
                    quote("The expression evaluated to a falsy value"));
    if (m == "fail") return that("false", arg_or_unit(link, 0), quote("Failed"));
    if (m == "throws" || m == "rejects") {
        if (n < 1) return std::nullopt;
        std::string c = "()", matcher = "()", message = "()";
        if (n >= 2) {
            auto const& a1 = a[1];
            // The second argument can be an expected error class, a pattern or a message, and is
            // told apart by its text. assert.throws(f, TypeError, "m") puts the class in c and
            // takes the message from the third argument, whereas assert.throws(f, "m") ends in the
            // last branch and is itself the message.
            if (is_error_class_name(unquoted(a1))) {
                c = quote(unquoted(a1));
                message = arg_or_unit(link, 2);
            } else if (auto s = marked(a1, "/*re*/")) {
                matcher = "#{substring: " + *s + "}";
                message = arg_or_unit(link, 2);
            } else if (auto p = marked(a1, "/*rx*/")) {
                matcher = *p;
                message = arg_or_unit(link, 2);
            } else {
                message = a1;
            }
        }
        return that("chai_throws(" + a[0] + ", " + c + ", " + matcher + ")", message,
                    quote("Missing expected exception."));
    }
    if (m == "doesNotThrow" || m == "doesNotReject") {
        if (n < 1) return std::nullopt;
        // A second argument that names an error class is not a message, so unit is passed and the
        // default text applies.
        std::string message = n == 1 || is_error_class_name(unquoted(a[1])) ? std::string("()") : a[1];
        return that("!chai_throws(" + a[0] + ", (), ())", message, quote("Got unwanted exception."));
    }
    // The default message is put together at run time: the quoted prefix and the string form of
    // the value are joined by a + in the generated text.
    if (m == "ifError" && n >= 1)
        return that("js_nullish(" + a[0] + ")", "()",
                    quote("ifError got unwanted exception: ") + " + js_string(" + a[0] + ")");
    // The comparisons below read a[0] and a[1], so this check has to stay ahead of them. The
    // message, if any, is then the third argument.
    if (n < 2) return std::nullopt;
    auto msg = arg_or_unit(link, 2);
    if (m == "strictEqual") return "node_assert_strict_equal(" + a[0] + ", " + a[1] + ", " + msg + ")";
    if (m == "equal")
        return that("js_eq(" + a[0] + ", " + a[1] + ")", msg, json(a[0]) + " + \" == \" + " + json(a[1]));
    if (m == "notEqual")
        return that("!js_eq(" + a[0] + ", " + a[1] + ")", msg, json(a[0]) + " + \" != \" + " + json(a[1]));
    if (m == "notStrictEqual")
        return that("!chai_equal(" + a[0] + ", " + a[1] + ", false)", msg,
                    quote("Expected \"actual\" to be strictly unequal to: ") + " + " + json(a[1]));
    if (m == "deepEqual")
        return that("chai_equal(" + a[0] + ", " + a[1] + ", true)", msg,
                    quote("Expected values to be loosely deep-equal"));
    if (m == "deepStrictEqual")
        return that("chai_equal(" + a[0] + ", " + a[1] + ", true)", msg,
                    quote("Expected values to be strictly deep-equal"));
    if (m == "notDeepEqual" || m == "notDeepStrictEqual")
        return that("!chai_equal(" + a[0] + ", " + a[1] + ", true)", msg,
                    quote("Expected \"actual\" not to be deep-equal to: ") + " + " + json(a[1]));
    // The pattern must carry one of the two markers; a pattern held in a variable gives no text.
    // The substring form is put in parentheses so that the ! added for doesNotMatch negates the
    // whole test and not just its left operand.
    if (m == "match" || m == "doesNotMatch") {
        std::string r;
        if (auto p = marked(a[1], "/*rx*/"))
            r = "chai_regex_test(" + a[0] + ", " + *p + ")";
        else if (auto s = marked(a[1], "/*re*/"))
            r = "(" + *s + " in js_string(" + a[0] + "))";
        else
            return std::nullopt;
        if (m == "match") return that(r, msg, quote("The input did not match the regular expression"));
        return that("!" + r, msg, quote("The input was expected to not match the regular expression"));
    }
    return std::nullopt;
}

constexpr std::string_view kMomentSame[] = {"clone", "toDate", "startOfDay"};
// Getters and setters read and written by their moment unit name.
constexpr std::string_view kMomentFields[] = {
    "year",        "years",        "month",    "months",     "date",     "dates",      "day",
    "days",        "hour",         "hours",    "minute",     "minutes",  "second",     "seconds",
    "millisecond", "milliseconds", "weekday",  "isoWeekday", "isoWeek",  "isoWeeks",   "week",
    "weeks",       "quarter",      "quarters", "dayOfYear",  "weekYear", "isoWeekYear"};
constexpr std::string_view kMomentGet[] = {"daysInMonth", "isLeapYear", "weeksInYear", "isoWeeksInYear"};

// The links of a moment chain applied to V, the moment so far; `utc` is
// whether the moment is in UTC mode (moment.utc(), .utc()), which only
// changes how it is written out.
Text apply_moment_links(std::string v, Links links, bool utc) {
    // Each link wraps the text so far, so the first link ends up innermost. For moment().add(1,
    // "days").format("YYYY") the value moment_from(()) becomes moment_add(moment_from(()), 1,
    // "days", 1) and then moment_format(..., "YYYY"). A property read or an unknown method
    // abandons the whole chain, so no half-translated text is returned.
    for (auto const& link : links) {
        if (!link.call) return std::nullopt;
        auto m = std::string_view(link.name);
        auto const& x = link.args;
        auto n = x.size();
        if (one_of(m, kMomentSame) && n == 0) continue;
        if ((m == "utc" || m == "local") && n <= 1) {
            // Only the flag changes and v stays as it is, so the mode takes effect at a later link
            // that looks at it, such as format. The last of several switches wins.
            utc = m == "utc";
            continue;
        }
        if ((m == "isUTC" || m == "isUtc") && n == 0) {
            // The mode is known while translating, so the answer is written as a constant and no
            // call is made.
            v = utc ? "true" : "false";
        } else if (m == "isDST" && n == 0) {
            v = "false";
        } else if (m == "locale" && n == 0) {
            v = "\"en\"";
        } else if (m == "valueOf" && n == 0) {
            v = "moment_value_of(" + v + ")";
        } else if (one_of(m, kMomentGet) && n == 0) {
            v = "moment_field(" + v + ", " + quote(m) + ", ())";
        } else if (one_of(m, kMomentFields)) {
            // The same function reads and writes, with unit as the third argument meaning a read:
            // m.year() passes () and m.year(2020) passes 2020.
            v = "moment_field(" + v + ", " + quote(m) + ", " + arg_or_unit(link, 0) + ")";
        } else if (m == "get" && n == 1) {
            v = "moment_field(" + v + ", " + x[0] + ", ())";
        } else if (m == "set" && n >= 1) {
            v = "moment_set(" + v + ", " + x[0] + ", " + arg_or_unit(link, 1) + ")";
        } else if ((m == "toArray" || m == "toObject") && n == 0) {
            v = std::string(m == "toArray" ? "moment_to_array(" : "moment_to_object(") + v + ")";
        } else if (m == "unix") {
            // A moment is held in milliseconds, so the Unix time in seconds is a division by 1000.
            // The inner parentheses keep v whole if it is a compound expression.
            v = "((" + v + ") / 1000)";
        } else if ((m == "add" || m == "subtract") && n >= 1) {
            // Both directions share one function and differ in the last argument, the sign:
            // subtract(2, "hours") ends in 2, "hours", -1.
            v = "moment_add(" + v + ", " + x[0] + ", " + arg_or_unit(link, 1) + ", " +
                (m == "add" ? "1" : "-1") + ")";
        } else if ((m == "from" || m == "to") && n >= 1) {
            v = "moment_relative(" + v + ", moment_from(" + x[0] + "), " + quote(m) + ", " +
                arg_or_unit(link, 1) + ")";
        } else if (m == "fromNow" || m == "toNow") {
            // fromNow(true) drops the suffix.
            v = "moment_relative(" + v + ", moment_from(()), " + quote(m == "fromNow" ? "from" : "to") +
                (n >= 1 ? ", " + x[0] : std::string()) + ")";
        } else if (m == "diff" && n >= 1) {
            v = "moment_diff(" + v + ", moment_from(" + x[0] + "), " + arg_or_unit(link, 1) + ", " +
                arg_or_unit(link, 2) + ")";
        } else if (m == "isBefore" || m == "isAfter" || m == "isSame" || m == "isSameOrAfter" ||
                   m == "isSameOrBefore") {
            // One function answers all five comparisons by the quoted name. With no argument
            // arg_or_unit supplies unit, so m.isBefore() compares with moment_from(()), the
            // present.
            v = "moment_is(" + v + ", " + quote(m) + ", moment_from(" + arg_or_unit(link, 0) + "), " +
                arg_or_unit(link, 1) + ")";
        } else if (m == "isBetween" && n >= 2) {
            v = "moment_between(" + v + ", moment_from(" + x[0] + "), moment_from(" + x[1] + "), " +
                arg_or_unit(link, 2) + ", " + arg_or_unit(link, 3) + ")";
        } else if ((m == "startOf" || m == "endOf") && n >= 1) {
            v = std::string(m == "startOf" ? "moment_start_of(" : "moment_end_of(") + v + ", " + x[0] + ")";
        } else if (m == "format") {
            // The flag as it stands at this link picks the function: moment().utc().format() uses
            // moment_format_utc, and a .local() in between switches back to moment_format.
            v = std::string(utc ? "moment_format_utc(" : "moment_format(") + v + ", " + arg_or_unit(link, 0) +
                ")";
        } else if (m == "toString" && n == 0) {
            v = "moment_format(" + v + ", \"ddd MMM DD YYYY HH:mm:ss [GMT]ZZ\")";
        } else if ((m == "toISOString" || m == "toJSON") && n == 0) {
            v = "moment_iso(" + v + ")";
        } else if (m == "toISOString" && n == 1) {
            v = "moment_iso(" + v + ", " + x[0] + ")";
        } else if (m == "invalidAt" && n == 0) {
            v = "moment_invalid_at(" + v + ")";
        } else if (m == "isValid" && n == 0) {
            v = "moment_is_valid(" + v + ")";
        } else if (m == "calendar") {
            v = v + ".calendar(" + arg_or_unit(link, 0) + ")";
        } else {
            return std::nullopt;
        }
    }
    return v;
}

// Whether the moment a chain gives is in UTC mode.
bool moment_links_utc(Links links, bool utc) {
    for (auto const& link : links)
        if (link.call && (link.name == "utc" || link.name == "local")) utc = link.name == "utc";
    return utc;
}

Text lower_moment(Links links) {
    if (links.empty()) return std::nullopt;
    auto const& head = links[0];
    auto const& a = head.args;
    // Says whether the first link makes a moment: an empty name is moment(...) itself, next to
    // moment.utc(...) and moment.moment(...).
    bool creates = head.name.empty() || head.name == "utc" || head.name == "moment";
    if (!head.call && head.name == "ISO_8601" && links.size() == 1) return Text(quote(kMomentIsoFormat));
    // moment.utc passed as a function.
    if (!head.call) return creates && links.size() == 1 ? Text("|__mv| moment_from(__mv)") : std::nullopt;
    std::string v;
    static constexpr std::string_view kNames[] = {"months", "monthsShort", "weekdays", "weekdaysShort",
                                                  "weekdaysMin"};
    // The argument count selects the form: none gives the present moment, one a value to convert,
    // two or more a text with its format. At most two arguments after the format are passed on, so
    // with five arguments min(3, 2) keeps two and the last is dropped.
    if (creates) {
        if (a.empty())
            v = "moment_from(())";
        else if (a.size() == 1)
            v = "moment_from(" + a[0] + ")";
        else if (a.size() == 2)
            v = "moment_from_format(" + a[0] + ", " + a[1] + ")";
        else
            v = "moment_from_format(" + a[0] + ", " + a[1] + ", " +
                join_args(std::span(a).subspan(2, std::min<std::size_t>(a.size() - 2, 2))) + ")";
    } else if (head.name == "unix" && a.size() == 1) {
        // Takes seconds and gives the milliseconds the other functions work on: moment.unix(5)
        // becomes ((5) * 1000).
        v = "((" + a[0] + ") * 1000)";
    } else if ((head.name == "max" || head.name == "min") && !a.empty()) {
        // A single argument is passed as it is, as the list of moments; several are gathered into
        // an array first.
        v = "moment_extreme(" + quote(head.name) + ", " + (a.size() == 1 ? a[0] : array_of(a)) + ")";
    } else if (head.name == "max" || head.name == "min") {
        v = "moment_from(())";
    } else if ((head.name == "isMoment" || head.name == "isDate") && a.size() == 1) {
        v = "moment_is_time(" + a[0] + ")";
    } else if (head.name == "locale") {
        v = "\"en\"";
    } else if (one_of(head.name, kNames)) {
        v = "moment_names(" + quote(head.name) + ", " + arg_or_unit(head, 0) + ")";
    } else {
        return std::nullopt;
    }
    // The first link has been used up, so the rest starts at index 1. The mode starts as UTC only
    // for moment.utc(...).
    return apply_moment_links(std::move(v), links.subspan(1), head.name == "utc");
}

Text lower_cryptojs(Links links) {
    if (links.empty()) return std::nullopt;
    auto const& first = links[0];
    std::string v;
    // The number of links consumed by the form that matched. Links from this index on are appended
    // by the loop at the end, so a new form spanning several links must set it, or its own links
    // would be processed twice.
    std::size_t used = 1;
    static constexpr std::string_view kHashes[] = {"MD5", "SHA1", "SHA224", "SHA256", "SHA384", "SHA512"};
    if (first.call) {
        auto const& a = first.args;
        if (a.empty()) return std::nullopt;
        if (first.name.size() > 3 && first.name.starts_with("Hmac"))
            v = "crypto_hmac(" + quote(first.name.substr(4)) + ", " + a[0] + ", " +
                (a.size() >= 2 ? a[1] : std::string("\"\"")) + ")";
        else if (one_of(first.name, kHashes))
            v = "crypto_hash(" + quote(first.name) + ", " + a[0] + ")";
        else if (first.name == "PBKDF2" && a.size() >= 2)
            v = "crypto_pbkdf2(" + a[0] + ", " + a[1] + ", " + arg_or_unit(first, 2) + ")";
        else
            return std::nullopt;
    } else {
        auto const& name = first.name;
        // Gives null past the end of the chain, so each condition below tests the pointer before
        // reading the link.
        auto at = [&](std::size_t i) -> ChainLink const* { return i < links.size() ? &links[i] : nullptr; };
        auto const* second = at(1);
        auto const* third = at(2);
        if ((name == "AES" || name == "DES" || name == "TripleDES") && second && second->call &&
            (second->name == "encrypt" || second->name == "decrypt") && second->args.size() >= 2) {
            // CryptoJS.AES.encrypt(t, k) becomes crypto_encrypt("AES", t, k, ()), the unit
            // standing for the options that were left out.
            v = "crypto_" + second->name + "(" + quote(name) + ", " + second->args[0] + ", " +
                second->args[1] + ", " + arg_or_unit(*second, 2) + ")";
            used = 2;
        } else if ((name == "enc" || name == "pad" || name == "mode" || name == "algo" || name == "format") &&
                   second && !second->call && links.size() == 2) {
            // A constant such as CryptoJS.enc.Utf8 is represented by its name as a string, "Utf8".
            // The chain must end there, as longer chains under enc and format have forms of their
            // own below.
            v = quote(second->name);
            used = 2;
        } else if (name == "enc" && second && !second->call && third && third->call &&
                   (third->name == "stringify" || third->name == "parse") && !third->args.empty()) {
            // Base64url's second argument says whether it is URL-safe.
            bool flag = second->name == "Base64url" && third->args.size() >= 2;
            v = "crypto_" + third->name + "(" + quote(second->name) + ", " + third->args[0] +
                (flag ? ", " + third->args[1] : std::string()) + ")";
            used = 3;
        } else if (name == "format" && second && !second->call && third && third->call &&
                   third->name == "stringify" && third->args.size() == 1) {
            v = "(" + third->args[0] + ").to_string(" + quote(second->name) + ")";
            used = 3;
        } else if (name == "lib" && second && second->is_property("WordArray") && third && third->call &&
                   third->name == "create" && third->args.size() <= 2) {
            v = "crypto_word_array_create(" + arg_or_unit(*third, 0) + ", " + arg_or_unit(*third, 1) + ")";
            used = 3;
        } else if (name == "lib" && second && second->is_property("WordArray") && third && third->call &&
                   third->name == "random" && third->args.size() == 1) {
            v = "crypto_random(" + third->args[0] + ")";
            used = 3;
        } else if (name == "lib" && second && second->is_property("CipherParams") && third && third->call &&
                   third->name == "create" && third->args.size() == 1) {
            // The argument of create, the object with the parameters, stands for the cipher
            // parameters itself, with no call around it.
            v = third->args[0];
            used = 3;
        } else {
            return std::nullopt;
        }
    }
    // A text (what toString or stringify gives) is no word array: the
    // general rules lower the links after it.
    bool text_value = v.starts_with("crypto_stringify(");
    // Only the word array and cipher parameter members stay here; anything
    // else (words.join, a text's methods) goes to the general rules.
    static constexpr std::string_view kMethods[] = {"toString", "concat", "clone", "clamp"};
    static constexpr std::string_view kProperties[] = {"words", "sigBytes", "ciphertext",
                                                       "key",   "iv",       "salt"};
    // Appends the remaining links and keeps track of whether the value has become text.
    // CryptoJS.SHA256(x).toString() ends as crypto_hash("SHA256", x).to_string(); one more link
    // after toString returns empty, as the next round finds text_value set.
    for (auto const& link : links.subspan(used)) {
        if (text_value) return std::nullopt;
        if (link.call && !one_of(link.name, kMethods)) return std::nullopt;
        if (link.call)
            v += "." + std::string(link.name == "toString" ? "to_string" : link.name) + "(" +
                 join_args(link.args) + ")";
        else if (link.name == "length")
            v = "js_length(" + v + ")";
        else if (link.name.starts_with('['))
            v += link.name;
        else if (one_of(link.name, kProperties))
            v += property_access(link.name);
        else
            return std::nullopt;
        // Set after the link is appended, so toString itself is still accepted and the restriction
        // starts with the link that follows it.
        text_value = link.call && link.name == "toString";
    }
    return v;
}

// Used as a yes or no answer: an empty string means the first link is a call of that name, and
// callers test only whether a value is present. A yes also guarantees that links[0] exists.
Text first_call_is(Links links, std::string_view name) {
    if (links.empty() || !links[0].call || links[0].name != name) return std::nullopt;
    return std::string{};
}

Text lower_other(std::string_view root, Links links) {
    auto first = [&]() -> ChainLink const* { return links.empty() ? nullptr : &links[0]; };
    // Null when the root stands alone. The tail helper takes subspan(1), so it may be used only
    // where this pointer has been tested.
    auto const* f = first();
    auto tail = [&](std::string text) { return chain_tail(std::move(text), links.subspan(1)); };
    if (root == "xml2js") {
        if (!first_call_is(links, "parseString")) return std::nullopt;
        auto const& a = f->args;
        if (a.size() == 1) return "xml_to_json(" + a[0] + ")";
        // With two arguments the second is either options or a callback. An option map written in
        // place is recognised by its opening #{, and anything else is taken as the callback and
        // gets empty options.
        if (a.size() == 2 && a[1].starts_with("#{")) return "xml_to_json(" + a[0] + ", " + a[1] + ")";
        if (a.size() == 2) return "xml2js_parse(" + a[0] + ", #{}, " + a[1] + ")";
        if (a.size() >= 3) return "xml2js_parse(" + a[0] + ", " + a[1] + ", " + a[2] + ")";
        return std::nullopt;
    }
    if (root.starts_with("xml2js_parser:")) {
        if (links.size() != 1 || !first_call_is(links, "parseString") || f->args.size() != 2)
            return std::nullopt;
        // The root carries the parser's options after its 14-character prefix. With the root
        // xml2js_parser:opts, parseString(x, cb) becomes xml2js_parse(x, opts, cb).
        return "xml2js_parse(" + f->args[0] + ", " + std::string(root.substr(14)) + ", " + f->args[1] + ")";
    }
    if (root == "csv_parse") {
        if (!f || !f->call || f->args.empty()) return std::nullopt;
        if (f->args.size() == 1) return "csv_parse(" + f->args[0] + ")";
        return "csv_parse(" + f->args[0] + ", " + f->args[1] + ")";
    }
    if (root == "querystring") {
        if (!f || !f->call || f->args.empty()) return std::nullopt;
        auto const& a = f->args;
        if (f->name == "parse" || f->name == "decode")
            return "qs_parse(js_string(" + a[0] + "), " + arg_or_unit(*f, 1) + ", " + arg_or_unit(*f, 2) +
                   ")";
        if (f->name == "stringify" || f->name == "encode")
            return "qs_stringify(" + a[0] + ", " + arg_or_unit(*f, 1) + ", " + arg_or_unit(*f, 2) + ")";
        if (f->name == "escape") return "qs_escape(" + a[0] + ")";
        if (f->name == "unescape") return "qs_unescape(js_string(" + a[0] + "))";
        return std::nullopt;
    }
    if (root == "url") {
        if (!f || !f->call) return std::nullopt;
        auto const& a = f->args;
        // Arguments are converted with js_string, as the runtime functions work on text. The
        // result goes through tail, so a property read such as url.parse(u).hostname is kept,
        // while a method call on it gives no text.
        if (f->name == "resolve" && a.size() == 2)
            return tail("url_legacy_resolve(js_string(" + a[0] + "), js_string(" + a[1] + "))");
        if (f->name == "format" && !a.empty()) return tail("url_legacy_format(" + a[0] + ")");
        if (f->name == "parse" && a.size() == 1)
            return tail("url_legacy_parse(js_string(" + a[0] + "), false)");
        if (f->name == "parse" && a.size() >= 2)
            return tail("url_legacy_parse(js_string(" + a[0] + "), truthy(" + a[1] + "))");
        return std::nullopt;
    }
    if (root == "ajv" || root == "ajv_all" || root.starts_with("ajv|") || root.starts_with("ajv_all|")) {
        if (!f) return std::nullopt;
        // The variable that holds the instance's options, when known.
        auto bar = root.find('|');
        // The root may carry the name of an options variable after a bar. For ajv_all|o, options
        // becomes ", o" and all becomes "true", so validate(s, d) gives ajv_validate(s, d, true,
        // o). The leading comma lets an empty string mean that no argument is added.
        std::string options =
            bar == std::string_view::npos ? std::string() : ", " + std::string(root.substr(bar + 1));
        std::string_view all = root.starts_with("ajv_all") ? "true" : "false";
        if (f->call && f->name == "validate" && f->args.size() >= 2)
            return tail("ajv_validate(" + f->args[0] + ", " + f->args[1] + ", " + std::string(all) + options +
                        ")");
        if (f->call && f->name == "errorsText")
            return tail(f->args.size() >= 2 ? "ajv_errors_text(" + f->args[1] + ")"
                                            : std::string("ajv_errors_text()"));
        // The validator itself exists only as a binding; compiling checks the schema.
        if (f->call && f->name == "compile" && f->args.size() == 1)
            return "ajv_compile(" + f->args[0] + (options.empty() ? std::string(", #{}") : options) + ")";
        if (f->is_property("errors")) return tail("ajv_errors()");
        return std::nullopt;
    }
    if (root.size() >= 13 && root.starts_with("ajv_validator")) {
        if (f && f->is_property("errors")) return tail("ajv_errors()");
        return std::nullopt;
    }
    if (root == "tv4") {
        if (!f) return std::nullopt;
        if (f->is_property("error")) return tail("tv4_error()");
        // Valid is derived from the last error: it is true when tv4_error() gives null.
        if (f->is_property("valid")) return tail("(tv4_error() == js_null())");
        if (!f->call || f->args.size() < 2) return std::nullopt;
        auto const& a = f->args;
        if (f->name == "validate") return tail("tv4_validate(" + a[0] + ", " + a[1] + ")");
        // Both names share one function, whose last argument says whether to collect several
        // errors or stop at one.
        if (f->name == "validateResult")
            return tail("tv4_validate_result(" + a[0] + ", " + a[1] + ", false)");
        if (f->name == "validateMultiple")
            return tail("tv4_validate_result(" + a[0] + ", " + a[1] + ", true)");
        return std::nullopt;
    }
    if (root == "uuid") {
        if (f && f->call && (f->name == "v4" || f->name == "v1")) return tail("uuid()");
        // uuid.v4 passed as a function.
        if (f && links.size() == 1 && (f->is_property("v4") || f->is_property("v1")))
            return std::string("|| uuid()");
        // The module's other names (validate, version, NIL, v5, ...) are not emulated.
        if (f) return "{ throw " + quote("Error: uuid." + f->name + " is not supported") + "; }";
        return std::nullopt;
    }
    if (root == "axios") {
        if (!f || !f->call || f->args.empty()) return std::nullopt;
        std::string method = f->name;
        // Changes ASCII letters to upper case without regard to the locale: get becomes GET, as
        // 'a' and 'A' differ by 32.
        for (auto& c : method) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        // These requests have no body, so unit fills that place and the second argument is the
        // configuration: axios.get(u, c) becomes http(axios_spec(u, "GET", (), c)). For post, put
        // and patch the second argument is the body and the configuration comes third.
        if (f->name == "get" || f->name == "head" || f->name == "delete" || f->name == "options")
            return tail("http(axios_spec(" + f->args[0] + ", " + quote(method) + ", (), " +
                        arg_or_unit(*f, 1) + "))");
        if (f->name == "post" || f->name == "put" || f->name == "patch")
            return tail("http(axios_spec(" + f->args[0] + ", " + quote(method) + ", " + arg_or_unit(*f, 1) +
                        ", " + arg_or_unit(*f, 2) + "))");
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Answers whether the value of the chain is still a moment, judged by the links alone.
// moment().add(1, "days") qualifies; moment().format() does not, as it gives text. The link after
// the root must be a call, and the root is either moment or a name with the moment value prefix.
bool is_moment_chain(MemberChain const& chain) {
    auto const& links = chain.links;
    if (links.size() < 2 || links[0].call || !links[1].call) return false;
    if (links[0].name != "moment" && !links[0].name.starts_with(kMomentValuePrefix)) return false;
    std::size_t from = 1;
    if (links[0].name == "moment") {
        auto const& head = links[1].name;
        if (!(head.empty() || head == "utc" || head == "moment" || head == "unix" || head == "max" ||
              head == "min"))
            return false;
        // After the moment global the first call creates the value and has been checked above, so
        // the loop starts behind it. A variable that already holds a moment has no such call, and
        // its links are checked from index 1.
        from = 2;
    }
    for (auto const& link : Links(links).subspan(from)) {
        if (!link.call) return false;
        auto m = std::string_view(link.name);
        // Links that give a moment again. A field such as year counts only with an argument, since
        // m.year(2020) sets it and gives the moment, while m.year() reads a number.
        bool moves = one_of(m, kMomentSame) || m == "add" || m == "subtract" || m == "startOf" ||
                     m == "endOf" || m == "utc" || m == "local" || (m == "set" && !link.args.empty()) ||
                     (one_of(m, kMomentFields) && !link.args.empty());
        if (!moves) return false;
    }
    return true;
}

// Expects a chain that is_moment_chain accepts: a root other than moment is taken to begin with
// the value prefix, and substr throws if the name is shorter than that. The starting mode comes
// from moment.utc or from the mark after the prefix, and later utc and local links can change it.
bool is_utc_moment_chain(MemberChain const& chain) {
    auto const& links = chain.links;
    if (links.size() < 2) return false;
    bool utc =
        links[0].name == "moment"
            ? links[1].name == "utc"
            : std::string_view(links[0].name).substr(kMomentValuePrefix.size()).starts_with(kMomentUtcMark);
    return moment_links_utc(Links(links).subspan(links[0].name == "moment" ? 2 : 1), utc);
}

// Rewrites the root in place to the library name that lower_module_call dispatches on, and leaves
// the chain untouched when it is not a module. A root found in bindings takes the bound name, with
// _ turned into lodash to mark the required library as against the legacy global.
void resolve_module_root(LowerContext const& ctx, MemberChain& chain) {
    if (chain.links.empty()) return;
    auto& root = chain.links[0];
    if (!root.call) {
        auto it = ctx.bindings.find(root.name);
        if (it == ctx.bindings.end()) return;
        root.name = it->second == "_" ? std::string("lodash") : it->second;
        return;
    }
    if (root.name != "require" || root.args.size() != 1 || ctx.is_declared("require")) return;
    auto const& arg = root.args[0];
    // The module name must be a plain string literal. unquoted returns its input unchanged for
    // anything else, so a computed name such as require(x) is left alone.
    if (arg.size() < 2 || arg.front() != '"' || unquoted(arg) == arg) return;
    auto global = module_global_name(unquoted(arg));
    // A require with nothing after it is not rewritten, as there is no member for the library
    // rules to work on.
    if (!global || chain.links.size() < 2) return;
    // Replaces the call by a plain name, since lower_module_call refuses a root that is a call.
    // require("lodash").size(xs) is then handled like lodash.size(xs).
    root = ChainLink{false, *global == "_" ? std::string("lodash") : std::string(*global), {}};
}

// Expects the root to have been resolved already, and passes on the links after it. An empty
// result means no emulation applies and the caller should try its own rules.
std::optional<std::string> lower_module_call(MemberChain const& chain) {
    if (chain.links.empty() || chain.links[0].call) return std::nullopt;
    std::string_view root = chain.links[0].name;
    Links rest = Links(chain.links).subspan(1);
    if (root == "_" || root == "lodash") return lower_lodash(rest, root == "lodash");
    if (root == "moment") return lower_moment(rest);
    if (root.starts_with(kMomentValuePrefix)) {
        // The root encodes a variable that holds a moment: the prefix, then an optional UTC mark,
        // then the variable's name. Both are removed, and the bare name is the starting value;
        // with no further links it is the whole result.
        std::string_view name = std::string_view(root).substr(kMomentValuePrefix.size());
        bool utc = name.starts_with(kMomentUtcMark);
        if (utc) name.remove_prefix(kMomentUtcMark.size());
        return apply_moment_links(std::string(name), rest, utc);
    }
    if (root == "assert") return lower_assert(rest);
    if (root == "CryptoJS") return lower_cryptojs(rest);
    return lower_other(root, rest);
}

bool is_sandbox_module(std::string_view name) {
    static constexpr std::string_view kModules[] = {"chai",
                                                    "atob",
                                                    "btoa",
                                                    "path",
                                                    "util",
                                                    "sugar",
                                                    "buffer",
                                                    "events",
                                                    "stream",
                                                    "timers",
                                                    "cheerio",
                                                    "lodash3",
                                                    "backbone",
                                                    "punycode",
                                                    "liquid-json",
                                                    "string_decoder",
                                                    "postman-collection"};
    // Surrounding white space is ignored, so " chai " is found as well; otherwise the name must
    // match in full and in case.
    return one_of(platform::text::trim(name), kModules);
}

}  // namespace domain::script::translate
