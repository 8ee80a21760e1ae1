/*
 * Turns chai assertions, written as expect chains or assert functions, into Rhai text, for the
 * most part built around chai_expect. is_chai_chain recognises a chain; lower_chai_assertion then
 * flattens it, brings its root to a plain `expect` call and appends the links one by one. Assert
 * functions go through lower_chai_assert, which mostly fills in a template found by the method's
 * name. Names that a script gives to chai or its expect are kept per thread while a ChaiNamesScope
 * is alive, so they must be noted before chains using them are tested. A chain that can't be
 * lowered leaves a warning and a throw statement.
 */
#include "domain/script/translate/chai.h"

#include <algorithm>

#include "domain/script/translate/queries.h"

namespace domain::script::translate {

namespace {

// chai_word puts an underscore after these, so `to.be.true` is emitted as `to.be.true_`. A word
// missing here would be emitted bare as a member name, where Rhai's parser refuses its reserved
// words.
constexpr std::string_view kRhaiReserved[] = {
    "is",      "fn",      "in",      "do",      "if",       "as",        "go",     "Fn",     "for",
    "let",     "try",     "new",     "use",     "var",      "nil",       "true",   "null",   "with",
    "else",    "loop",    "this",    "goto",    "exit",     "case",      "sync",   "void",   "call",
    "eval",    "false",   "throw",   "match",   "while",    "const",     "until",  "catch",  "break",
    "super",   "spawn",   "await",   "async",   "yield",    "curry",     "print",  "debug",  "return",
    "import",  "export",  "global",  "switch",  "static",   "shared",    "public", "module", "thread",
    "private", "package", "default", "type_of", "continue", "protected",
};
constexpr SortedNames kRhaiReservedNames{kRhaiReserved};

// How one assert function is spelt as an expect chain. `%0` and `%1` stand for the second and
// third argument of the call, because the first is the subject given to chai_expect.
struct AssertTemplate {
    std::string_view method;
    std::string_view chain;  // after "chai_expect(...)."
    // Number of arguments needed after the subject. It has to agree with the highest marker in
    // `chain`: a marker at or above this number would be copied out as plain text, and a number
    // too high would make lower_chai_assert ask for more arguments than the chain uses.
    std::size_t placeholders;
};

// Searched from the top by exact method name, both for the lowering and in is_chai_assert_name.
// Words are in Rhai's spelling already, such as `true_`, since chai_word is not applied to these
// texts. null and undefined differ: isNull compares with js_null(), isUndefined with `()`.
constexpr AssertTemplate kAssertTemplates[] = {
    {"ok", "to.be.ok", 0},
    {"isOk", "to.be.ok", 0},
    {"notOk", "to.not.be.ok", 0},
    {"isNotOk", "to.not.be.ok", 0},
    {"equal", "to.assert_equal_loose(%0, false)", 1},
    {"notEqual", "to.assert_equal_loose(%0, true)", 1},
    {"strictEqual", "to.equal(%0)", 1},
    {"notStrictEqual", "to.not.equal(%0)", 1},
    {"deepEqual", "to.eql(%0)", 1},
    {"deepStrictEqual", "to.eql(%0)", 1},
    {"notDeepEqual", "to.not.eql(%0)", 1},
    {"notDeepStrictEqual", "to.not.eql(%0)", 1},
    {"isTrue", "to.be.true_", 0},
    {"isNotTrue", "to.not.equal(true)", 0},
    {"isFalse", "to.be.false_", 0},
    {"isNotFalse", "to.not.equal(false)", 0},
    {"isNull", "to.equal(js_null())", 0},
    {"isNotNull", "to.not.equal(js_null())", 0},
    {"isUndefined", "to.equal(())", 0},
    {"isDefined", "to.not.equal(())", 0},
    {"exists", "to.exist", 0},
    {"notExists", "to.not.exist", 0},
    {"isNaN", "to.be.NaN", 0},
    {"isNotNaN", "to.not.be.NaN", 0},
    {"isFinite", "to.be.finite", 0},
    {"isAbove", "to.be.above(%0)", 1},
    {"isBelow", "to.be.below(%0)", 1},
    {"isAtLeast", "to.be.least(%0)", 1},
    {"isAtMost", "to.be.most(%0)", 1},
    {"closeTo", "to.be.closeTo(%0, %1)", 2},
    {"approximately", "to.be.closeTo(%0, %1)", 2},
    {"typeOf", "to.be.a(%0)", 1},
    {"notTypeOf", "to.not.be.a(%0)", 1},
    {"isObject", "to.be.a(\"object\")", 0},
    {"isNotObject", "to.not.be.a(\"object\")", 0},
    {"isString", "to.be.a(\"string\")", 0},
    {"isNotString", "to.not.be.a(\"string\")", 0},
    {"isNumber", "to.be.a(\"number\")", 0},
    {"isNotNumber", "to.not.be.a(\"number\")", 0},
    {"isBoolean", "to.be.a(\"boolean\")", 0},
    {"isNotBoolean", "to.not.be.a(\"boolean\")", 0},
    {"isFunction", "to.be.a(\"function\")", 0},
    {"isNotFunction", "to.not.be.a(\"function\")", 0},
    {"isArray", "to.be.an(\"array\")", 0},
    {"isNotArray", "to.not.be.an(\"array\")", 0},
    {"instanceOf", "to.be.instanceOf(%0)", 1},
    {"notInstanceOf", "to.not.be.instanceOf(%0)", 1},
    {"include", "to.include(%0)", 1},
    {"notInclude", "to.not.include(%0)", 1},
    {"deepInclude", "to.deep.include(%0)", 1},
    {"notDeepInclude", "to.not.deep.include(%0)", 1},
    {"nestedInclude", "to.nested.include(%0)", 1},
    {"notNestedInclude", "to.not.nested.include(%0)", 1},
    {"deepNestedInclude", "to.deep.nested.include(%0)", 1},
    {"notDeepNestedInclude", "to.not.deep.nested.include(%0)", 1},
    {"ownInclude", "to.own.include(%0)", 1},
    {"notOwnInclude", "to.not.own.include(%0)", 1},
    {"deepOwnInclude", "to.deep.own.include(%0)", 1},
    {"notDeepOwnInclude", "to.not.deep.own.include(%0)", 1},
    // `match` is a Rhai keyword; chai's runtime answers to "match_".
    {"match", "to.match_(%0)", 1},
    {"notMatch", "to.not.match_(%0)", 1},
    {"property", "to.have.property(%0)", 1},
    {"notProperty", "to.not.have.property(%0)", 1},
    {"propertyVal", "to.have.property(%0, %1)", 2},
    {"propertyNotVal", "to.not.have.property(%0, %1)", 2},
    {"notPropertyVal", "to.not.have.property(%0, %1)", 2},
    {"deepPropertyVal", "to.have.deep.property(%0, %1)", 2},
    {"notDeepPropertyVal", "to.not.have.deep.property(%0, %1)", 2},
    {"ownProperty", "to.have.own.property(%0)", 1},
    {"notOwnProperty", "to.not.have.own.property(%0)", 1},
    {"ownPropertyVal", "to.have.own.property(%0, %1)", 2},
    {"notOwnPropertyVal", "to.not.have.own.property(%0, %1)", 2},
    {"deepOwnPropertyVal", "to.have.deep.own.property(%0, %1)", 2},
    {"notDeepOwnPropertyVal", "to.not.have.deep.own.property(%0, %1)", 2},
    {"nestedProperty", "to.have.nested.property(%0)", 1},
    {"notNestedProperty", "to.not.have.nested.property(%0)", 1},
    {"nestedPropertyVal", "to.have.nested.property(%0, %1)", 2},
    {"notNestedPropertyVal", "to.not.have.nested.property(%0, %1)", 2},
    {"deepNestedPropertyVal", "to.have.deep.nested.property(%0, %1)", 2},
    {"notDeepNestedPropertyVal", "to.not.have.deep.nested.property(%0, %1)", 2},
    {"hasAnyKeys", "to.have.any.keys(%0)", 1},
    {"hasAllKeys", "to.have.all.keys(%0)", 1},
    {"containsAllKeys", "to.contain.all.keys(%0)", 1},
    {"doesNotHaveAnyKeys", "to.not.have.any.keys(%0)", 1},
    {"doesNotHaveAllKeys", "to.not.have.all.keys(%0)", 1},
    {"hasAnyDeepKeys", "to.have.any.deep.keys(%0)", 1},
    {"hasAllDeepKeys", "to.have.all.deep.keys(%0)", 1},
    {"containsAllDeepKeys", "to.contain.all.deep.keys(%0)", 1},
    {"doesNotHaveAnyDeepKeys", "to.not.have.any.deep.keys(%0)", 1},
    {"doesNotHaveAllDeepKeys", "to.not.have.all.deep.keys(%0)", 1},
    {"oneOf", "to.be.oneOf(%0)", 1},
    {"isExtensible", "to.be.extensible", 0},
    {"isNotExtensible", "to.not.be.extensible", 0},
    {"isSealed", "to.be.sealed", 0},
    {"isNotSealed", "to.not.be.sealed", 0},
    {"isFrozen", "to.be.frozen", 0},
    {"isNotFrozen", "to.not.be.frozen", 0},
    {"lengthOf", "to.have.lengthOf(%0)", 1},
    {"empty", "to.be.empty", 0},
    {"isEmpty", "to.be.empty", 0},
    {"notEmpty", "to.not.be.empty", 0},
    {"isNotEmpty", "to.not.be.empty", 0},
    {"sameMembers", "to.have.same.members(%0)", 1},
    {"notSameMembers", "to.not.have.same.members(%0)", 1},
    {"sameDeepMembers", "to.have.same.deep.members(%0)", 1},
    {"notSameDeepMembers", "to.not.have.same.deep.members(%0)", 1},
    {"sameOrderedMembers", "to.have.same.ordered.members(%0)", 1},
    {"notSameOrderedMembers", "to.not.have.same.ordered.members(%0)", 1},
    {"sameDeepOrderedMembers", "to.have.same.deep.ordered.members(%0)", 1},
    {"notSameDeepOrderedMembers", "to.not.have.same.deep.ordered.members(%0)", 1},
    {"includeMembers", "to.include.members(%0)", 1},
    {"notIncludeMembers", "to.not.include.members(%0)", 1},
    {"includeDeepMembers", "to.include.deep.members(%0)", 1},
    {"notIncludeDeepMembers", "to.not.include.deep.members(%0)", 1},
    {"includeOrderedMembers", "to.include.ordered.members(%0)", 1},
    {"notIncludeOrderedMembers", "to.not.include.ordered.members(%0)", 1},
    {"includeDeepOrderedMembers", "to.include.deep.ordered.members(%0)", 1},
    {"notIncludeDeepOrderedMembers", "to.not.include.deep.ordered.members(%0)", 1},
};

// chai's own words (properties, methods and chainable methods), in the
// order chai defines them, which its suggestion for a misspelt one follows.
constexpr std::string_view kChaiWords[] = {"to",
                                           "be",
                                           "been",
                                           "is",
                                           "and",
                                           "has",
                                           "have",
                                           "with",
                                           "that",
                                           "which",
                                           "at",
                                           "of",
                                           "same",
                                           "but",
                                           "does",
                                           "still",
                                           "also",
                                           "not",
                                           "deep",
                                           "nested",
                                           "own",
                                           "ordered",
                                           "any",
                                           "all",
                                           "an",
                                           "a",
                                           "include",
                                           "contain",
                                           "contains",
                                           "includes",
                                           "ok",
                                           "true",
                                           "false",
                                           "null",
                                           "undefined",
                                           "NaN",
                                           "exist",
                                           "exists",
                                           "empty",
                                           "arguments",
                                           "Arguments",
                                           "equal",
                                           "equals",
                                           "eq",
                                           "eql",
                                           "eqls",
                                           "above",
                                           "gt",
                                           "greaterThan",
                                           "least",
                                           "gte",
                                           "greaterThanOrEqual",
                                           "below",
                                           "lt",
                                           "lessThan",
                                           "most",
                                           "lte",
                                           "lessThanOrEqual",
                                           "within",
                                           "instanceof",
                                           "instanceOf",
                                           "property",
                                           "ownProperty",
                                           "haveOwnProperty",
                                           "ownPropertyDescriptor",
                                           "haveOwnPropertyDescriptor",
                                           "length",
                                           "lengthOf",
                                           "match",
                                           "matches",
                                           "string",
                                           "keys",
                                           "key",
                                           "throw",
                                           "throws",
                                           "Throw",
                                           "respondTo",
                                           "respondsTo",
                                           "itself",
                                           "satisfy",
                                           "satisfies",
                                           "closeTo",
                                           "approximately",
                                           "members",
                                           "oneOf",
                                           "change",
                                           "changes",
                                           "increase",
                                           "increases",
                                           "decrease",
                                           "decreases",
                                           "by",
                                           "extensible",
                                           "sealed",
                                           "frozen",
                                           "finite"};

// The calls of the Postman and Bruno response checks.
constexpr std::string_view kResponseWords[] = {"status",
                                               "statusCode",
                                               "header",
                                               "body",
                                               "jsonBody",
                                               "jsonSchema",
                                               "json",
                                               "responseSize",
                                               "responseTime",
                                               "statusCodeClass",
                                               "statusReason",
                                               "withBody",
                                               "assert_equal_loose"};

// Edit distance, counted only up to `cap`.
std::size_t capped_distance(std::string_view a, std::string_view b, std::size_t cap) {
    // The difference in length is a lower bound for the distance, so hopeless words are left out
    // before the table is built: `to` against `greaterThan` differs by 9 and gives a cap of 4 at
    // once.
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) >= cap) return cap;
    // One row of the usual edit-distance table is enough. Before round i, row[j] is the distance
    // between the first i - 1 letters of `a` and the first j of `b`; the start row is the cost of
    // inserting j letters.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, since the next column needs it as its diagonal.
            std::size_t above = row[j];
            // The three choices are dropping a letter of `a`, adding a letter of `b`, and keeping
            // or replacing one; `equl` against `equal` comes to 1 by adding the missing letter.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    // A result equal to the cap means the cap or more, so callers must compare with less-than.
    return std::min(row[b.size()], cap);
}

// In chai these matchers take either a getter function or an object and a property name.
// lower_expect_chain uses this to treat the object form apart.
bool is_closure_maker(std::string_view name) {
    return name == "change" || name == "changes" || name == "increase" || name == "increases" ||
           name == "decrease" || name == "decreases";
}

// Replaces the warnings gathered since warning_mark with a single one about the whole chain, and
// returns nullopt so that a caller can return the result directly.
std::optional<std::string> fail_chain(LowerContext& ctx, js::Span span, std::string_view what) {
    ctx.warnings.resize(std::min(ctx.warnings.size(), ctx.warning_mark));
    ctx.warn(std::string(what) + ctx.snippet(span), span);
    return std::nullopt;
}

}  // namespace

namespace {

// The names of a chain from its root, through calls, parentheses and
// members; a computed member counts as a name of its own, so that a chain
// such as `expect(x).to["equal"](1)` is still recognised (and then refused).
// The first names of a chain from its root (a computed member is "[]"),
// as many as `first` holds, and how many names the whole chain has; none
// when its root is no name. Asked of every expression statement, so it
// walks without gathering the whole chain.
struct ChainStart {
    std::string_view first[4];
    // Counts the names of the whole chain, also those past the four kept. Zero means that the root
    // is no name.
    std::size_t size = 0;
};

ChainStart chain_start(js::Node const* node) {
    // The walk meets the names outermost first: the last four met are the
    // first four of the chain, kept in a ring.
    std::string_view ring[4];
    // Counts on past four, and count % 4 picks the slot, so a newer name replaces the oldest. For
    // pm.response.to.have.status(200) the names arrive as status, have, to, response, pm, and `pm`
    // takes the slot of `status`.
    std::size_t count = 0;
    auto note = [&](std::string_view name) { ring[count++ % 4] = name; };
    while (node) {
        switch (node->kind) {
            case js::Kind::identifier: {
                note(js::as<js::Identifier>(*node).name);
                ChainStart out;
                out.size = count;
                // Reads the ring backwards from the newest name, which is the root. With five
                // names met, i = 0 reads slot (5 - 1 - 0) % 4 = 0, where `pm` is, then slots 3, 2
                // and 1 give response, to and have.
                for (std::size_t i = 0; i < 4 && i < count; ++i) out.first[i] = ring[(count - 1 - i) % 4];
                return out;
            }
            case js::Kind::static_member:
                note(js::as<js::Identifier>(*js::as<js::Member>(*node).property).name);
                node = js::as<js::Member>(*node).object;
                break;
            case js::Kind::computed_member:
                note("[]");
                node = js::as<js::Member>(*node).object;
                break;
            // Calls and parentheses add no name: expect(x).to and (expect(x)).to both begin with
            // `expect`.
            case js::Kind::call: node = js::as<js::Call>(*node).callee; break;
            case js::Kind::parenthesized: node = js::as<js::Argument>(*node).argument; break;
            // A root without a name, such as a literal, ends the walk with size 0, whatever names
            // were met on the way.
            default: return {};
        }
    }
    return {};
}

// Names of the innermost live scope on this thread, owned by that scope. Null outside a scope; the
// lookups then answer false and the note functions do nothing.
thread_local ChaiNamesScope::Names* chai_names = nullptr;

bool is_chai_module_name(std::string_view name) { return chai_names && chai_names->modules.contains(name); }
bool is_chai_expect_name(std::string_view name) { return chai_names && chai_names->expects.contains(name); }

}  // namespace

// Makes this scope's own set the current one and remembers the one before it. Names of an outer
// scope are therefore not seen while an inner one is alive, and scopes have to end in reverse
// order on the thread that made them.
ChaiNamesScope::ChaiNamesScope() : saved_(chai_names) { chai_names = &names_; }
ChaiNamesScope::~ChaiNamesScope() { chai_names = saved_; }

void note_chai_module_name(std::string_view name) {
    if (chai_names) chai_names->modules.emplace(name);
}
void note_chai_expect_name(std::string_view name) {
    if (chai_names) chai_names->expects.emplace(name);
}

// Decides by the names at the start of the chain, without lowering anything. A yes doesn't promise
// that the chain can be lowered; lower_chai_assertion deals with those that can't.
bool is_chai_chain(js::Node const& node) {
    auto start = chain_start(&node);
    auto const& path = start.first;
    if (start.size == 0) return false;
    if (path[0] == "expect" || is_chai_expect_name(path[0])) return true;
    if (start.size >= 2 && path[1] == "expect" && is_chai_module_name(path[0])) return true;
    if (!in_postman_dialect() || start.size < 2 || path[0] != "pm") return false;
    if (path[1] == "expect") return true;
    // More than three names are asked for, so a bare pm.response.to isn't an assertion while
    // pm.response.to.have.status(200) is.
    return start.size > 3 && (path[1] == "request" || path[1] == "response") && path[2] == "to";
}

bool is_chai_word(std::string_view name) { return one_of(name, kChaiWords); }

std::optional<std::string> closest_chai_word(std::string_view name) {
    // Words at distance 4 or more are not offered. Since this is passed as the cap and shrinks
    // with each hit, later words are compared with a tighter limit.
    std::size_t best = 4;
    std::optional<std::string> found;
    for (auto word : kChaiWords)
        if (auto d = capped_distance(name, word, best); d < best) {
            // Strictly smaller is required above, so the earlier word wins a tie: `equl` is one
            // step from both `equal` and `eql`, and `equal` comes first in the list.
            best = d;
            found = std::string(word);
        }
    return found;
}

// Gives a word the spelling used in emitted chains: `throw` becomes `throw_`, `equal` stays. The
// runtime has to answer to the changed names.
std::string chai_word(std::string_view name) {
    if (kRhaiReservedNames.contains(name)) return std::string(name) + "_";
    return std::string(name);
}

// Turns an argument text with a regex marker into a Rhai value; other text comes back unchanged.
// Both markers are six characters long, hence the 6 cut off below. After the `re` marker stands
// the source expression, so "^a" gives a map with that source and empty flags; after `rx` stands
// what js_regexp is called with.
std::string regex_marker_value(std::string_view text) {
    if (text.size() >= 6 && text.starts_with("/*re*/"))
        return "#{__js_type: \"RegExp\", source: " + std::string(text.substr(6)) + ", flags: \"\"}";
    if (text.starts_with("/*rx*/")) return "js_regexp(" + std::string(text.substr(6)) + ")";
    return std::string(text);
}

// First brings the different roots to one call link named `expect`, then appends the remaining
// links as text. The links are taken by value because the roots are edited in place. nullopt means
// that a warning was left through fail_chain.
std::optional<std::string> lower_expect_chain(LowerContext& ctx, std::vector<ChainLink> links,
                                              js::Span span) {
    if (in_postman_dialect() && links.size() >= 2 && links[0].is_property("pm")) {
        if (links[1].call && links[1].name == "expect") {
            links.erase(links.begin());
        } else if (!links[1].call && (links[1].name == "request" || links[1].name == "response") &&
                   links.size() >= 3 && links[2].is_property("to")) {
            // pm.response.to.have.status(200) has no expect of its own. One is made with
            // pm.response as its subject, before links[1] is erased, and it takes the place of the
            // first two links, which gives chai_expect(pm.response).to.have.status(200).
            ChainLink expect{true, "expect", {"pm." + links[1].name}};
            links.erase(links.begin(), links.begin() + 2);
            links.insert(links.begin(), std::move(expect));
        }
    }
    // `chai.expect(x)` and an expect taken from chai under another name.
    if (links.size() >= 2 && !links[0].call && is_chai_module_name(links[0].name) && links[1].call &&
        links[1].name == "expect")
        links.erase(links.begin());
    else if (!links.empty() && links[0].call && is_chai_expect_name(links[0].name))
        links[0].name = "expect";
    // From here on the chain has to start with a call of expect that has a subject; expect()
    // without an argument fails as well.
    if (links.empty() || !links[0].call || links[0].name != "expect" || links[0].args.empty())
        return fail_chain(ctx, span, "unsupported chai matcher: ");
    // A second argument, chai's message, goes along: expect(x, "m") gives chai_expect(x, "m").
    std::vector<std::string> subject;
    for (auto const& a : links[0].args) subject.push_back(regex_marker_value(a));
    std::string text = "chai_expect(" + join_args(subject) + ")";
    for (std::size_t i = 1; i < links.size(); ++i) {
        auto& link = links[i];
        // A computed member, also one that is called.
        if (link.name.starts_with('[')) return fail_chain(ctx, span, "unsupported computed chai member: ");
        // Properties are appended without a check against the known words, so a misspelt one is
        // left to the runtime.
        if (!link.call) {
            text += "." + chai_word(link.name);
            continue;
        }
        std::vector<std::string> args;
        for (auto const& a : link.args) args.push_back(regex_marker_value(a));
        // chai reads the property before and after the subject runs. With an object and a property
        // name, the object is therefore wrapped in a closure, as in `|| obj`, so that it can be
        // read again; text that already begins with `|` is a closure and stays as it is.
        if (is_closure_maker(link.name) && args.size() == 2 &&
            (link.args[0].empty() || !link.args[0].starts_with('|')))
            args[0] = "|| " + args[0];
        // A word neither chai nor the response checks have is looked up when
        // it runs, so that a misspelt one fails as chai fails it.
        if (!is_chai_word(link.name) && !one_of(link.name, kResponseWords)) {
            // Takes the text so far as the first argument, so expect(x).to.equl(1) gives
            // chai_call(chai_expect(x).to, "equl", [1]). Later links are appended to this call as
            // usual.
            text =
                "chai_call(" + text + ", " + rhai_string_literal(link.name) + ", [" + join_args(args) + "])";
            continue;
        }
        text += "." + chai_word(link.name) + "(" + join_args(args) + ")";
    }
    return text;
}

namespace {

// chai 4's assert functions that have no lowering above: they are left to
// the general rules.
constexpr std::string_view kOtherAssertNames[] = {"operator",          "changes",
                                                  "changesBy",         "doesNotChange",
                                                  "changesButNotBy",   "increases",
                                                  "increasesBy",       "doesNotIncrease",
                                                  "increasesButNotBy", "decreases",
                                                  "decreasesBy",       "doesNotDecrease",
                                                  "doesNotDecreaseBy", "decreasesButNotBy",
                                                  "ifError",           "extensible",
                                                  "notExtensible",     "sealed",
                                                  "notSealed",         "frozen",
                                                  "notFrozen"};

}  // namespace

// Has to say yes also to functions of chai's assert that lower_chai_assert can't lower: for a no,
// lower_call_text emits a throw saying that the method is not a function. An empty name stands for
// the direct call.
bool is_chai_assert_name(std::string_view method) {
    if (method.empty() || method == "fail" || method == "throws" || method == "throw" || method == "Throw" ||
        method == "doesNotThrow" || one_of(method, kOtherAssertNames))
        return true;
    for (auto const& t : kAssertTemplates)
        if (t.method == method) return true;
    return false;
}

// Works on argument texts that are already lowered, the subject first. nullopt means there is no
// lowering for this method with this number of arguments, and the caller goes on with its other
// rules.
std::optional<std::string> lower_chai_assert(std::string_view method, std::span<std::string const> args) {
    // chai's assert(expression, message).
    if (method.empty() && (args.size() == 1 || args.size() == 2))
        return "chai_assert_check(js_truthy(" + regex_marker_value(args[0]) + "), " +
               (args.size() == 2 ? "js_string(" + args[1] + ")"
                                 : std::string("\"Unspecified AssertionError\"")) +
               ")";
    // assert.fail(message) and assert.fail(actual, expected, message,
    // operator): a falsy message is chai's default.
    if (method == "fail" && args.size() <= 4) {
        // One argument is the message. With three or four it is the third, after actual and
        // expected; with none or two there is no message and the default text is used. The
        // operator is not passed on.
        auto const* message = args.size() == 1 ? &args[0] : args.size() >= 3 ? &args[2] : nullptr;
        // The message is stored in __m, so its expression runs once although it is both tested and
        // converted.
        std::string text = message ? "{ let __m = " + *message +
                                         "; if js_truthy(__m) { js_string(__m) } else { \"assert.fail()\" } }"
                                   : std::string("\"assert.fail()\"");
        return "chai_assert_check(false, " + text + ")";
    }
    // assert.throws(fn, errorLike, errMsgMatcher, message) is expect(fn,
    // message).to.throw(errorLike, errMsgMatcher); doesNotThrow the same
    // with not.
    if ((method == "throws" || method == "throw" || method == "Throw" || method == "doesNotThrow") &&
        !args.empty() && args.size() <= 4) {
        std::vector<std::string> matchers;
        // Takes at most the second and third argument. A fourth is the message and moves to
        // chai_expect: throws(f, E, "bad", "m") gives chai_expect(f, "m").to.throw_(E, "bad").
        for (std::size_t i = 1; i < std::min<std::size_t>(args.size(), 3); ++i)
            matchers.push_back(regex_marker_value(args[i]));
        std::string message = args.size() == 4 ? ", " + args[3] : std::string();
        return "chai_expect(" + args[0] + message + ")." + (method == "doesNotThrow" ? "to.not." : "to.") +
               "throw_(" + join_args(matchers) + ")";
    }
    for (auto const& t : kAssertTemplates) {
        if (t.method != method) continue;
        // Subject and operands, with or without a message. equal has one operand, so 2 or 3
        // arguments fit and other counts give nullopt; isTrue takes 1 or 2.
        if (args.size() != t.placeholders + 1 && args.size() != t.placeholders + 2) return std::nullopt;
        std::string chain;
        // The template is copied letter by letter, with arguments put in on the way. Since
        // inserted text isn't scanned again, a `%1` inside an argument stays as it is.
        for (std::size_t i = 0; i < t.chain.size(); ++i) {
            char c = t.chain[i];
            if (c == '%' && i + 1 < t.chain.size() && t.chain[i + 1] >= '0' && t.chain[i + 1] <= '9') {
                auto k = static_cast<std::size_t>(t.chain[i + 1] - '0');
                if (k < t.placeholders) {
                    // Index k + 1 skips the subject: closeTo(x, 3, 0.5) gives
                    // chai_expect(x).to.be.closeTo(3, 0.5).
                    chain += regex_marker_value(args[k + 1]);
                    ++i;
                    continue;
                }
            }
            chain += c;
        }
        std::string message = args.size() == t.placeholders + 2 ? ", " + args.back() : std::string{};
        return "chai_expect(" + regex_marker_value(args[0]) + message + ")." + chain;
    }
    return std::nullopt;
}

// Returns text in either case. If the chain can't be lowered, the emitted script throws a
// TypeError when it gets there, and the translation itself goes on.
std::string lower_chai_assertion(LowerContext& ctx, js::Node const& expression) {
    // Set before the chain is flattened, so that fail_chain can remove warnings that flattening
    // added.
    ctx.warning_mark = ctx.warnings.size();
    auto chain = flatten_member_chain(ctx, expression, true);
    if (auto text = lower_expect_chain(ctx, std::move(chain.links), expression.span)) return *text;
    auto snippet = ctx.snippet(expression.span);
    std::replace(snippet.begin(), snippet.end(), '"', '\'');
    // As a Rhai literal, so that a backslash in the snippet cannot break it.
    return "throw " + rhai_string_literal("TypeError: unsupported chai assertion: " + snippet);
}

}  // namespace domain::script::translate
