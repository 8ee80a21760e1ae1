/*
 * Decides whether a whole script can move to another syntax with unchanged behaviour and, if not,
 * names the first statement in the way. inexact_part parses the code and hands each top-level
 * statement to listed, which strips parentheses, turns the callee into a dotted name and looks for
 * a kCalls entry that agrees on dialect, callee, script kind, target and arguments. The answer is
 * all or nothing and rests on the syntax tree alone: arguments must be literals, so a variable, a
 * nested call or a template is refused. The constant table is the only shared state.
 */
#include "domain/script/translate/exact_conversions.h"

#include <algorithm>

#include "platform/js/parse.h"

namespace domain::script::translate {

namespace {

namespace js = platform::js;
using js::as;
using js::Kind;

// These arrays need static lifetime: an ExactCall holds a span over its shapes, not a copy.
constexpr ArgShape kName[] = {ArgShape::name};
constexpr ArgShape kNameValue[] = {ArgShape::name, ArgShape::literal};
constexpr ArgShape kValues[] = {ArgShape::literal};

// Masks are tested with & in listed, so one entry can cover several kinds. They are eight bits
// wide: an enumerator numbered 8 or more would be cut to an empty mask and match nothing.
constexpr std::uint8_t kAfter = bit(ScriptKind::after_response) | bit(ScriptKind::tests);
constexpr std::uint8_t kAll = kAfter | bit(ScriptKind::before_request);
// Targets are one-way and per call: bru.setNextRequest lists kRhai alone, so the same call is
// refused for Postman, and a conversion back needs an entry of its own.
constexpr std::uint8_t kRhai = bit(ScriptSyntax::rhai);
constexpr std::uint8_t kPostman = bit(ScriptSyntax::postman);
constexpr std::uint8_t kBruno = bit(ScriptSyntax::bruno);

// A Bruno before-request run writes its request object back, which a run of
// another syntax does not: no Bruno before-request script converts, nor
// converts into one.
constexpr ExactCall kCalls[] = {
    {ScriptSyntax::bruno, "bru.setVar", kNameValue, false, kAfter, kRhai | kPostman},
    {ScriptSyntax::bruno, "bru.setEnvVar", kNameValue, false, kAfter, kRhai | kPostman},
    {ScriptSyntax::bruno, "bru.setCollectionVar", kNameValue, false, kAfter, kRhai | kPostman},
    {ScriptSyntax::bruno, "bru.setGlobalEnvVar", kNameValue, false, kAfter, kRhai | kPostman},
    {ScriptSyntax::bruno, "bru.deleteVar", kName, false, kAfter, kRhai | kPostman},
    {ScriptSyntax::bruno, "bru.deleteEnvVar", kName, false, kAfter, kRhai | kPostman},
    {ScriptSyntax::bruno, "bru.setNextRequest", kName, false, kAfter, kRhai},
    {ScriptSyntax::bruno, "bru.runner.setNextRequest", kName, false, kAfter, kRhai | kPostman},
    {ScriptSyntax::bruno, "bru.runner.skipRequest", {}, false, kAfter, kRhai},
    {ScriptSyntax::bruno, "bru.runner.stopExecution", {}, false, kAfter, kRhai | kPostman},
    {ScriptSyntax::bruno, "console.log", kValues, true, kAfter, kRhai | kPostman},
    {ScriptSyntax::bruno, "console.info", kValues, true, kAfter, kRhai | kPostman},
    {ScriptSyntax::bruno, "console.warn", kValues, true, kAfter, kRhai | kPostman},
    {ScriptSyntax::bruno, "console.error", kValues, true, kAfter, kRhai | kPostman},
    {ScriptSyntax::postman, "pm.environment.set", kNameValue, false, kAfter, kBruno},
    {ScriptSyntax::postman, "pm.variables.set", kNameValue, false, kAfter, kBruno},
    {ScriptSyntax::postman, "pm.collectionVariables.set", kNameValue, false, kAfter, kBruno},
    {ScriptSyntax::postman, "pm.globals.set", kNameValue, false, kAfter, kBruno},
    {ScriptSyntax::postman, "pm.environment.unset", kName, false, kAfter, kBruno},
    {ScriptSyntax::postman, "pm.execution.setNextRequest", kName, false, kAfter, kBruno},
    {ScriptSyntax::postman, "console.log", kValues, true, kAll, kRhai},
    {ScriptSyntax::postman, "console.info", kValues, true, kAll, kRhai},
    {ScriptSyntax::postman, "console.warn", kValues, true, kAll, kRhai},
    {ScriptSyntax::postman, "console.error", kValues, true, kAll, kRhai},
};

// Strips nested parentheses, so ((x)) gives x. Null passes through, and callers test the result.
js::Node const* unwrapped(js::Node const* n) {
    while (n && n->kind == Kind::parenthesized) n = as<js::Argument>(*n).argument;
    return n;
}

// "a.b.c" for a chain of plain names; empty for anything else.
std::string dotted(js::Node const* n) {
    n = unwrapped(n);
    if (!n) return {};
    if (n->kind == Kind::identifier) return std::string(as<js::Identifier>(*n).name);
    if (n->kind != Kind::static_member) return {};
    auto const& m = as<js::Member>(*n);
    if (m.optional || !m.property || m.property->kind != Kind::identifier) return {};
    // Recurses towards the innermost object, so pm.environment.set is built from "pm" outwards.
    // One link that is optional, computed or a call result empties the whole name, and no table
    // entry has an empty callee, so such a call matches nothing.
    auto object = dotted(m.object);
    if (object.empty()) return {};
    return object + "." + std::string(as<js::Identifier>(*m.property).name);
}

// Explicit ASCII ranges keep the test independent of the locale and refuse the bytes of non-ASCII
// letters.
bool is_plain_name(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

bool fits(ArgShape shape, js::Node const* n) {
    n = unwrapped(n);
    if (!n) return false;
    switch (n->kind) {
        case Kind::string_literal:
            // A string suits both shapes, but name also checks its characters: "user_id" fits
            // either, "user id" fits only literal.
            return shape != ArgShape::name || is_plain_name(as<js::StringLiteral>(*n).value);
        case Kind::numeric_literal:
        case Kind::boolean_literal:
        case Kind::null_literal: return shape == ArgShape::literal;
        // -5 and -(5) pass; +5, -x and - -5 do not, since the operand must itself be a number.
        case Kind::unary: {
            auto const& u = as<js::Unary>(*n);
            auto const* operand = unwrapped(u.argument);
            return shape == ArgShape::literal && u.op == js::Op::minus && operand &&
                   operand->kind == Kind::numeric_literal;
        }
        default: return false;
    }
}

bool matches(ExactCall const& entry, js::Call const& call) {
    if (call.optional) return false;
    auto const& args = call.arguments;
    if (args.size() < entry.args.size() || (!entry.more && args.size() != entry.args.size())) return false;
    // Arguments past the listed shapes reuse the last one. With kValues and `more`,
    // console.log("a", 1, true) checks all three as literals, while console.log() has already
    // failed the minimum of one.
    for (std::size_t i = 0; i < args.size(); ++i) {
        auto shape = i < entry.args.size() ? entry.args[i]
                     : entry.args.empty()  ? ArgShape::literal
                                           : entry.args.back();
        if (!fits(shape, args[i])) return false;
    }
    return true;
}

// A stray ";" does nothing and so passes. The statement must not be null; inexact_part skips those
// first.
bool listed(ScriptSyntax from, ScriptSyntax to, ScriptKind kind, js::Node const* statement) {
    if (statement->kind == Kind::empty) return true;
    if (statement->kind != Kind::expression_statement) return false;
    auto const* e = unwrapped(as<js::ExpressionStatement>(*statement).expression);
    if (!e || e->kind != Kind::call) return false;
    auto const& call = as<js::Call>(*e);
    auto const callee = dotted(call.callee);
    // The callee alone does not settle it: console.log is listed under two dialects with different
    // kinds and targets.
    return std::any_of(std::begin(kCalls), std::end(kCalls), [&](ExactCall const& entry) {
        return entry.dialect == from && entry.callee == callee && (entry.kinds & bit(kind)) &&
               (entry.targets & bit(to)) && matches(entry, call);
    });
}

// The statement's first line, cut short.
std::string quoted_statement(std::string_view source, js::Node const& statement) {
    auto text = source.substr(statement.span.start, statement.span.end - statement.span.start);
    text = text.substr(0, text.find('\n'));
    constexpr std::size_t kShown = 48;
    // The limit counts bytes. If a two-byte character starts at byte 47, text[48] is a
    // continuation byte and the cut moves back to 47.
    auto cut = std::min(text.size(), kShown);
    // Not inside a UTF-8 sequence.
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    std::string out(text.substr(0, cut));
    // The ellipsis marks only the length cut; a short first line of a longer statement shows none.
    if (cut < text.size()) out += "…";
    return "\"" + out + "\"";
}

std::size_t line_of(std::string_view source, std::uint32_t offset) {
    // Lines count from 1: in "a;\nb;" offset 3 has one newline before it and gives 2. An offset
    // past the end is clamped, as substr would otherwise be given a wrong range.
    auto before = source.substr(0, std::min<std::size_t>(offset, source.size()));
    return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

}  // namespace

std::span<ExactCall const> exact_calls() { return kCalls; }

std::optional<std::string> inexact_part(ScriptSyntax from, ScriptSyntax to, ScriptKind kind,
                                        std::string_view code) {
    auto module = js::parse_module(code);
    if (!module.ok() || !module.program) return std::string("it does not read as JavaScript");
    // Spans are read against module.source, the text the parser reports, not against `code`. The
    // first statement that fails ends the search; a script with no statements converts.
    for (auto const* statement : module.program->body) {
        if (!statement || listed(from, to, kind, statement)) continue;
        return "line " + std::to_string(line_of(module.source, statement->span.start)) + ", " +
               quoted_statement(module.source, *statement) + ", has no conversion known to behave the same";
    }
    return std::nullopt;
}

}  // namespace domain::script::translate
