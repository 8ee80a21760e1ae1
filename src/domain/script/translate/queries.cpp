/*
 * Reads syntax-tree nodes and plain strings and answers with names, yes-or-no verdicts or Rhai
 * source text, keeping no state between calls. member_names is the base for paths: member_path
 * copies its result, while is_boolean_expression and required_module_name judge expressions by it.
 * The walks over expressions, patterns and statements run on a loop or an explicit stack, so
 * deeply nested scripts do not use up the call stack. A node that does not fit the question gives
 * an empty optional, an empty path or false. Names handed out as views point into text owned
 * elsewhere and must not outlive it.
 */
#include "domain/script/translate/queries.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "domain/script/translate/chai.h"
#include "platform/js/arena.h"
#include "platform/text/white_space.h"

namespace domain::script::translate {

namespace {

// Functions only: a constant such as `PI` is not listed, so is_math_function("PI") is false. The
// lookup is a linear scan, so the order of the names does not affect the answer.
constexpr std::string_view kMathFunctions[] = {
    "abs",   "cos",   "exp",   "log",   "max",   "min",   "pow",    "sin",    "tan",
    "acos",  "asin",  "atan",  "cbrt",  "ceil",  "cosh",  "imul",   "log2",   "sign",
    "sinh",  "sqrt",  "tanh",  "acosh", "asinh", "atan2", "atanh",  "clz32",  "expm1",
    "floor", "hypot", "log1p", "log10", "round", "trunc", "fround", "random",
};

// Typed arrays are not listed here; typed_array_bits recognises those. Error classes beyond these
// are accepted by is_error_class_name, which goes by spelling.
constexpr std::string_view kGlobalConstructors[] = {
    "Map",      "Set",       "Date",      "Array",      "Error",       "Object",
    "String",   "Number",    "RegExp",    "Boolean",    "Promise",     "Function",
    "URIError", "TypeError", "EvalError", "RangeError", "SyntaxError", "ReferenceError",
};

constexpr std::string_view kNumberFunctions[] = {"isNaN",     "isFinite",   "parseInt",
                                                 "isInteger", "parseFloat", "isSafeInteger"};

struct ModuleGlobal {
    std::string_view specifier;
    std::string_view global;
};

// Exact specifiers: two spellings of the csv-parse path lead to one global, and `lodash` leads to
// `_`. The first match wins, so a specifier should stand here once.
constexpr ModuleGlobal kModuleGlobals[] = {
    {"ajv", "ajv"},
    {"tv4", "tv4"},
    {"url", "url"},
    {"uuid", "uuid"},
    {"axios", "axios"},
    {"lodash", "_"},
    {"moment", "moment"},
    {"assert", "assert"},
    {"xml2js", "xml2js"},
    {"crypto-js", "CryptoJS"},
    {"querystring", "querystring"},
    {"csv-parse/lib/sync", "csv_parse"},
    {"csv-parse/sync", "csv_parse"},
};

bool is_letter_ascii(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Operators that yield true or false whatever their operands are, which is why
// is_boolean_expression need not look at the operands.
bool is_comparison(js::Op op) {
    switch (op) {
        case js::Op::equal:
        case js::Op::not_equal:
        case js::Op::strict_equal:
        case js::Op::strict_not_equal:
        case js::Op::less:
        case js::Op::less_equal:
        case js::Op::greater:
        case js::Op::greater_equal:
        case js::Op::in:
        case js::Op::instance_of: return true;
        default: return false;
    }
}

}  // namespace

std::string rhai_string_literal(std::string_view text) {
    std::string out;
    // Two more for the quotes: exact when nothing needs an escape, otherwise the string grows.
    out.reserve(text.size() + 2);
    out += '"';
    // Runs without an escape are copied whole.
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const* escape = nullptr;
        switch (text[i]) {
            case '\\': escape = "\\\\"; break;
            case '"': escape = "\\\""; break;
            case '\n': escape = "\\n"; break;
            case '\r': escape = "\\r"; break;
            case '\t': escape = "\\t"; break;
            // This continues the for loop, not just the switch: the byte stays part of the current
            // run. Other control bytes and non-ASCII bytes are therefore copied unchanged.
            default: continue;
        }
        // For the text a"b the quote is at i = 1: the run "a" is copied, the two-character escape
        // follows, and from becomes 2, so the tail copied after the loop is "b".
        out.append(text.data() + from, i - from);
        // The length is fixed at 2, so each escape in the switch must be exactly two characters
        // long.
        out.append(escape, 2);
        from = i + 1;
    }
    out.append(text.data() + from, text.size() - from);
    out += '"';
    return out;
}

// Walks the chain twice, from the outermost node inwards. `pm.response.json().a` counts a, json,
// response, pm, with the call adding no name, and the second walk fills slots 3 down to 0, giving
// pm, response, json, a.
PathNames member_names(js::Node const* node) {
    // The walk to the root counts first, so that the names can go straight
    // to their places, root first.
    PathNames out;
    std::size_t names = 0;
    for (auto const* n = node;;) {
        // size_ is still 0 at each early return in this loop, so a null node or an unsuitable link
        // yields an empty path, never a partial one.
        if (!n) return out;
        if (n->kind == js::Kind::identifier) {
            ++names;
            break;
        }
        switch (n->kind) {
            case js::Kind::static_member: {
                auto const& m = js::as<js::Member>(*n);
                // An optional link makes the whole path unknown: `a?.b` must not pass for `a.b`,
                // since it may stop at a null.
                if (m.optional) return out;
                ++names;
                n = m.object;
                break;
            }
            case js::Kind::call: {
                auto const& c = js::as<js::Call>(*n);
                if (c.optional) return out;
                n = c.callee;
                break;
            }
            case js::Kind::parenthesized: n = js::as<js::Argument>(*n).argument; break;
            default: return out;
        }
    }
    out.size_ = names;
    // PathNames::data() picks the storage by the same comparison with kInline, so both must change
    // together. Six names stay inline and seven go to the vector.
    if (names > PathNames::kInline) out.spill_.resize(names);
    auto* slot = names > PathNames::kInline ? out.spill_.data() : out.inline_;
    // The first walk has proved every link to be one of four kinds and the root an identifier, so
    // this one needs no null checks, and names reaches 0 exactly at the root.
    for (auto const* n = node; names > 0;) {
        switch (n->kind) {
            case js::Kind::identifier: slot[--names] = js::as<js::Identifier>(*n).name; break;
            case js::Kind::static_member:
                slot[--names] = js::as<js::Identifier>(*js::as<js::Member>(*n).property).name;
                n = js::as<js::Member>(*n).object;
                break;
            case js::Kind::call: n = js::as<js::Call>(*n).callee; break;
            // Only a parenthesized node can get here.
            default: n = js::as<js::Argument>(*n).argument; break;
        }
    }
    return out;
}

// Allocates a vector for the copy; where the path is only inspected, member_names avoids that for
// short paths.
std::vector<std::string_view> member_path(js::Node const* node) {
    auto path = member_names(node);
    auto names = path.names();
    return {names.begin(), names.end()};
}

// True only if every part that could become the result is boolean. `a > 1 && !b` passes: both
// operands are pushed and each is accepted. `a > 1 && b` fails, because `&&` may hand back b
// itself. False means "not known", not "not a boolean".
bool is_boolean_expression(js::Node const& root) {
    // A worklist rather than recursion: logical chains can be 1000 deep.
    platform::js::SmallList<js::Node const*, 16> pending;
    pending.push_back(&root);
    while (!pending.empty()) {
        auto const& node = *pending.back();
        pending.pop_back();
        switch (node.kind) {
            case js::Kind::boolean_literal: continue;
            case js::Kind::binary:
                if (is_comparison(js::as<js::Binary>(node).op)) continue;
                return false;
            case js::Kind::call:
            case js::Kind::static_member: {
                // A chai chain is an Assertion object, truthy but no boolean,
                // also when it ends in `includes`.
                if (is_chai_chain(node)) return false;
                // Goes by the last name alone, whatever object it belongs to, so the chai test
                // above has to come first.
                auto path = member_names(&node);
                if (!path.empty() &&
                    (path.back() == "has" || path.back() == "isArray" || path.back() == "includes"))
                    continue;
                return false;
            }
            case js::Kind::logical: {
                auto const& b = js::as<js::Binary>(node);
                if (b.op == js::Op::coalesce) return false;
                pending.push_back(b.right);
                // The left operand is pushed last and so examined first; a long left-leaning chain
                // then keeps the stack short.
                pending.push_back(b.left);
                continue;
            }
            case js::Kind::parenthesized: pending.push_back(js::as<js::Argument>(node).argument); continue;
            case js::Kind::unary:
                // `!` gives a boolean for any operand, so the operand is not examined.
                if (js::as<js::Unary>(node).op == js::Op::logical_not) continue;
                return false;
            default: return false;
        }
    }
    return true;
}

// Appends to out without clearing it or dropping duplicates. `{a: x, b: [y, , z = 1], ...r}` gives
// x, y, z, r: the keys a and b bind nothing.
void binding_names(js::Node const* root, std::vector<std::string_view>& out) {
    // Source order without recursion: children are pushed last first.
    platform::js::SmallList<js::Node const*, 16> pending;
    pending.push_back(root);
    while (!pending.empty()) {
        auto const* pattern = pending.back();
        pending.pop_back();
        // Nulls are pushed freely below, for an absent rest or a hole in an array pattern, and
        // dropped here.
        if (!pattern) continue;
        switch (pattern->kind) {
            case js::Kind::binding_identifier:
            case js::Kind::identifier: out.push_back(js::as<js::Identifier>(*pattern).name); break;
            case js::Kind::object_pattern: {
                auto const& o = js::as<js::ObjectPattern>(*pattern);
                // The rest comes last in the source, so it is pushed before the properties.
                pending.push_back(o.rest);
                for (auto it = o.properties.rbegin(); it != o.properties.rend(); ++it)
                    pending.push_back((*it)->value);
                break;
            }
            case js::Kind::array_pattern: {
                auto const& a = js::as<js::ArrayNode>(*pattern);
                pending.push_back(a.rest);
                for (auto it = a.elements.rbegin(); it != a.elements.rend(); ++it) pending.push_back(*it);
                break;
            }
            case js::Kind::assignment_pattern:
                // Only the target binds a name; the default value on the right is an expression
                // and is left alone.
                pending.push_back(js::as<js::AssignmentPattern>(*pattern).left);
                break;
            case js::Kind::rest_element: pending.push_back(js::as<js::Argument>(*pattern).argument); break;
            default: break;
        }
    }
}

void collect_var_names(js::Node const* root, std::vector<std::string_view>& out) {
    // Source order without recursion, as statements nest 1000 deep; the
    // stack mostly stays within its inline room.
    platform::js::SmallList<js::Node const*, 16> pending;
    pending.push_back(root);
    // Pushes a list backwards, so that its first statement is popped first.
    auto push_all = [&](js::NodeList list) {
        for (auto it = list.rbegin(); it != list.rend(); ++it) pending.push_back(*it);
    };
    while (!pending.empty()) {
        auto const* statement = pending.back();
        pending.pop_back();
        if (!statement) continue;
        switch (statement->kind) {
            case js::Kind::variable_declaration: {
                auto const& d = js::as<js::VariableDeclaration>(*statement);
                // `let` and `const` belong to their block and are not hoisted, so only `var`
                // declarations add names. A name declared twice is appended twice.
                if (d.var_kind != js::VarKind::var_kind) break;
                for (auto const* decl : d.declarations) binding_names(decl->id, out);
                break;
            }
            case js::Kind::block: push_all(js::as<js::Block>(*statement).body); break;
            case js::Kind::if_statement: {
                auto const& c = js::as<js::Conditional>(*statement);
                // May be null when there is no `else`; the check after the pop covers it.
                pending.push_back(c.alternate);
                pending.push_back(c.consequent);
                break;
            }
            case js::Kind::for_statement: {
                auto const& f = js::as<js::For>(*statement);
                pending.push_back(f.body);
                // Pushed after the body so that it is visited first. An initialiser that is a
                // plain expression declares nothing and is left out.
                if (f.init && f.init->kind == js::Kind::variable_declaration) pending.push_back(f.init);
                break;
            }
            case js::Kind::for_in_statement:
            case js::Kind::for_of_statement: pending.push_back(js::as<js::ForIn>(*statement).body); break;
            case js::Kind::while_statement:
            case js::Kind::do_while_statement: pending.push_back(js::as<js::Loop>(*statement).body); break;
            case js::Kind::labeled_statement: pending.push_back(js::as<js::Labeled>(*statement).body); break;
            case js::Kind::switch_statement: {
                auto const& cases = js::as<js::Switch>(*statement).cases;
                for (auto it = cases.rbegin(); it != cases.rend(); ++it) push_all((*it)->consequent);
                break;
            }
            case js::Kind::try_statement: {
                auto const& t = js::as<js::Try>(*statement);
                // Pushed in reverse of the order block, handler, finalizer; a missing finalizer is
                // a null that gets skipped.
                pending.push_back(t.finalizer);
                if (t.handler) pending.push_back(t.handler->body);
                pending.push_back(t.block);
                break;
            }
            // Function declarations and expression statements end here, which keeps the names of
            // nested functions out.
            default: break;
        }
    }
}

std::string_view property_key_name(std::string_view name) {
    return name == "prototype" ? std::string_view("__js_proto") : name;
}

// Removes the escapes and gives up at the first thing that could match more than one fixed text.
// `a\.b` gives "a.b", while `a.b` and `\d` give nothing. An empty pattern gives an empty string,
// which differs from no value.
std::optional<std::string> regex_literal_text(std::string_view pattern) {
    static constexpr std::string_view kOperators = "$()*+.?[]^{|}";
    // Adds `-`, `/` and the backslash to the operators: the first two stand for themselves
    // unescaped as well, and a lone backslash is handled before the operator test.
    static constexpr std::string_view kEscapable = "$()*+-./?[\\]^{|}";
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\') {
            // A trailing backslash escapes nothing, so the pattern has no fixed text.
            if (i + 1 >= pattern.size()) return std::nullopt;
            char next = pattern[++i];
            // An escaped letter or digit may be a class, a control character or a back reference,
            // so it is refused rather than copied.
            if (kEscapable.find(next) == std::string_view::npos) return std::nullopt;
            out += next;
        } else if (kOperators.find(c) != std::string_view::npos) {
            return std::nullopt;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string_view> required_module_name(js::Call const& call) {
    // `require('btoa')('x')` calls what require gave; it requires nothing.
    if (call.callee->kind != js::Kind::identifier) return std::nullopt;
    auto path = member_names(call.callee);
    if (path.size() != 1 || path[0] != "require") return std::nullopt;
    // `require()` and `require(name)` give no module: the name must be readable from the source.
    // Further arguments are ignored.
    if (call.arguments.empty() || !call.arguments[0] || call.arguments[0]->kind != js::Kind::string_literal)
        return std::nullopt;
    return js::as<js::StringLiteral>(*call.arguments[0]).value;
}

// "a\n\n b" gives "a" and "b": blank lines vanish, so positions in the result are not line
// numbers.
std::vector<std::string> nonempty_trimmed_lines(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        auto cut = text.find('\n');
        auto piece = text.substr(0, cut);
        // Without a further newline the rest becomes empty, which ends the loop after the last
        // line has been taken.
        text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
        piece = platform::text::trim(piece);
        if (!piece.empty()) out.emplace_back(piece);
    }
    return out;
}

// 1e21 gives "1000000000000000000000", 0.5 gives "0.5" and 5 gives "5" without a decimal point.
// static_key_name uses this text for numeric keys.
std::string number_digits(double value) {
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (std::isnan(value)) return "NaN";
    // Room for any finite double in fixed form: the largest has 309 digits, and the tiniest need a
    // little over 320 characters for their leading zeros.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc{}) return "0";
    return std::string(buf, r.ptr);
}

std::string number_text(double value) {
    if (std::isinf(value)) return "js_number_constant(\"POSITIVE_INFINITY\")";
    auto digits = number_digits(value);
    // Beyond the 64-bit integers Rhai would refuse the literal.
    constexpr double kIntegerLimit = 9223372036854775808.0;
    // 1e19 becomes "10000000000000000000.0", a float literal, while 5 stays "5". The limit is 2 to
    // the 63rd, the first value past the signed 64-bit range, hence `>=`.
    if (value == std::trunc(value) && std::fabs(value) >= kIntegerLimit) digits += ".0";
    return digits;
}

// Both `{k: 1}` and `o["k"]` give "k". Parentheses are not looked through, so a parenthesized key
// has no static name here.
std::optional<std::string> static_key_name(js::Node const* key, bool computed) {
    if (!key) return std::nullopt;
    switch (key->kind) {
        case js::Kind::identifier:
            // In `o[k]` the name stands for a variable whose value is unknown here.
            if (computed) return std::nullopt;
            return std::string(js::as<js::Identifier>(*key).name);
        case js::Kind::string_literal: return std::string(js::as<js::StringLiteral>(*key).value);
        // Goes by value, not spelling: `0x10` and `16` both give "16".
        case js::Kind::numeric_literal: return number_digits(js::as<js::NumericLiteral>(*key).value);
        case js::Kind::null_literal: return std::string("null");
        case js::Kind::template_literal: {
            auto const& t = js::as<js::TemplateLiteral>(*key);
            // Only a template without `${}` is fixed text, and it has one piece; a piece without a
            // cooked value has no text to give.
            if (!t.expressions.empty() || t.quasis.size() != 1 || !t.quasis[0]->cooked) return std::nullopt;
            return std::string(*t.quasis[0]->cooked);
        }
        case js::Kind::regexp_literal: {
            auto const& r = js::as<js::RegExpLiteral>(*key);
            // The text a regular expression takes when used as a key: `/a/g` gives "/a/g".
            return "/" + std::string(r.pattern) + "/" + std::string(r.flags);
        }
        default: return std::nullopt;
    }
}

bool is_math_function(std::string_view name) { return one_of(name, kMathFunctions); }
bool is_global_constructor(std::string_view name) { return one_of(name, kGlobalConstructors); }
bool is_number_function(std::string_view name) { return one_of(name, kNumberFunctions); }

std::optional<std::string_view> module_global_name(std::string_view specifier) {
    for (auto const& m : kModuleGlobals)
        if (m.specifier == specifier) return m.global;
    return std::nullopt;
}

// Judges by spelling alone: `Error`, `TypeError` and `HttpError` pass, `httpError`, `Http_Error`
// and `Error2` do not.
bool is_error_class_name(std::string_view name) {
    if (name.size() <= 4 || !name.ends_with("Error")) return false;
    if (!(name[0] >= 'A' && name[0] <= 'Z')) return false;
    for (char c : name)
        if (!(is_letter_ascii(c) || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Meant for compound assignments only, as every trailing "=" goes: `>>>=` gives `>>>`, but `==`
// would give an empty text.
std::string_view op_without_equals(js::Op op) {
    auto text = js::op_text(op);
    while (text.ends_with('=')) text.remove_suffix(1);
    return text;
}

// Null in, null out, so callers can pass an optional child and test the result once.
js::Node const* unparenthesized(js::Node const* node) {
    while (node && node->kind == js::Kind::parenthesized) node = js::as<js::Argument>(*node).argument;
    return node;
}

// The node decides the form and the key text is inserted as given. With object "o" and key "k", a
// variable gives `o[js_key(o, k)]`, where the object text appears twice.
std::string index_text(std::string const& object, js::Node const& property, std::string const& key) {
    // Parentheses do not hide a literal: `o[("a")]` counts as a literal key.
    auto const* p = unparenthesized(&property);
    bool literal = p->kind == js::Kind::string_literal || p->kind == js::Kind::numeric_literal ||
                   p->kind == js::Kind::template_literal;
    if (literal) return object + "[" + key + "]";
    return object + "[js_key(" + object + ", " + key + ")]";
}

// Function declarations do not count, nor does a function in parentheses; null is false.
bool is_function_node(js::Node const* node) {
    return node && (node->kind == js::Kind::function_expression || node->kind == js::Kind::arrow_function);
}

// Signed and unsigned arrays give the same width, so the sign cannot be told from the result.
// Float arrays and a member such as `globalThis.Uint8Array` give none.
std::optional<int> typed_array_bits(js::Node const* callee) {
    callee = unparenthesized(callee);
    if (!callee || callee->kind != js::Kind::identifier) return std::nullopt;
    auto name = js::as<js::Identifier>(*callee).name;
    if (name == "Uint8Array" || name == "Int8Array" || name == "Uint8ClampedArray") return 8;
    if (name == "Uint16Array" || name == "Int16Array") return 16;
    if (name == "Uint32Array" || name == "Int32Array") return 32;
    return std::nullopt;
}

}  // namespace domain::script::translate
