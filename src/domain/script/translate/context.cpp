/*
 * Keeps the bookkeeping of a lowering pass and turns JavaScript names into text that Rhai accepts.
 * Scopes answer whether a name is declared, a counter supplies new names, and warnings go to a
 * list owned by the caller, with lines found through a table built on first use. Variable names
 * and property names take separate routes with separate word tables: variables are respelled,
 * while properties fall back to a quoted index. The context views the source and refers to the
 * warning list, so both must outlive it.
 */
#include "domain/script/translate/context.h"

#include <algorithm>

#include "domain/script/translate/queries.h"
#include "platform/text/white_space.h"
#include "platform/thread/stack_room.h"

namespace domain::script::translate {

namespace {

// Rhai keywords, reserved words and the engine's own function names that a
// JavaScript identifier can spell; they get an underscore appended.
// "in" is JavaScript's own keyword too, but the parser also takes it for a
// name.
constexpr std::string_view kReservedIdentifierList[] = {
    "fn",        "Fn",        "as",        "is",         "go",     "use",     "nil",     "let",     "loop",
    "sync",      "call",      "eval",      "goto",       "exit",   "case",    "until",   "spawn",   "curry",
    "print",     "match",     "debug",     "async",      "await",  "yield",   "global",  "public",  "shared",
    "static",    "thread",    "module",    "export",     "import", "private", "package", "type_of", "default",
    "protected", "is_def_fn", "is_shared", "is_def_var", "in",
};
// Applies to variables only; properties are checked against kRhaiWords. A variable `match` becomes
// `match_`, while a property `match` becomes `["match"]`, because renaming a property would change
// the key.
constexpr SortedNames kReservedIdentifiers{kReservedIdentifierList};

// Every word Rhai refuses as a property name after a dot.
constexpr std::string_view kRhaiWordList[] = {
    "true",      "false",     "let",        "const",   "if",       "else",      "switch", "do",      "while",
    "until",     "loop",      "for",        "in",      "continue", "break",     "return", "throw",   "try",
    "catch",     "fn",        "private",    "import",  "export",   "as",        "this",   "var",     "static",
    "shared",    "goto",      "match",      "case",    "public",   "protected", "new",    "use",     "with",
    "is",        "module",    "package",    "super",   "thread",   "spawn",     "go",     "await",   "async",
    "sync",      "yield",     "default",    "void",    "null",     "nil",       "Fn",     "call",    "curry",
    "is_shared", "is_def_fn", "is_def_var", "type_of", "print",    "debug",     "eval",   "finally", "global",
    "exit",      "_",
};
// Includes words such as `call` that Rhai accepts for a method but not for a property;
// `is_method_name` lets those back in.
constexpr SortedNames kRhaiWords{kRhaiWordList};

// Searched one by one, so the order of the entries carries no meaning.
constexpr std::string_view kSandboxReserved[] = {
    "_",
    "pm",
    "tv4",
    "data",
    "tests",
    "postman",
    "globals",
    "request",
    "cheerio",
    "console",
    "CryptoJS",
    "xml2Json",
    "Backbone",
    "iteration",
    "environment",
    "responseTime",
    "responseCode",
    "responseBody",
    "responseCookies",
    "responseHeaders",
};

// Below this much free stack a lowering step gives up on its construct
// instead of recursing further; sanitizer builds have much larger frames.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kMinStackRoom = std::size_t{512} * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test has an `#if` of its own because a preprocessor without `__has_feature` cannot
// parse the call, even behind a `defined` in the same condition.
constexpr std::size_t kMinStackRoom = std::size_t{512} * 1024;
#else
constexpr std::size_t kMinStackRoom = std::size_t{128} * 1024;
#endif
#else
constexpr std::size_t kMinStackRoom = std::size_t{128} * 1024;
#endif

// Written out because `std::isalpha` depends on the locale and is undefined for negative `char`
// values, which UTF-8 bytes can be.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Rhai takes leading underscores only when a letter follows them before any
// digit: "_a1" is a name, "_0", "__1x" and "__" are not.
std::size_t leading_underscores(std::string_view name) {
    // For a name made only of underscores this is the full length, so check it before using it as
    // an index.
    std::size_t lead = 0;
    while (lead < name.size() && name[lead] == '_') ++lead;
    return lead;
}

bool bad_underscore_lead(std::string_view name) {
    auto const lead = leading_underscores(name);
    // The length test comes first and keeps `name[lead]` in range for names such as `__`.
    return lead > 0 && (lead == name.size() || is_ascii_digit(name[lead]));
}

// Decides whether a name can stand after a dot unchanged. The empty test must come first, since
// the next one reads `name[0]`.
bool is_plain_rhai_name(std::string_view name) {
    if (name.empty() || !(is_ascii_letter(name[0]) || name[0] == '_') || bad_underscore_lead(name))
        return false;
    for (char c : name)
        if (!(is_ascii_letter(c) || is_ascii_digit(c) || c == '_')) return false;
    return !kRhaiWords.contains(name);
}

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

LowerContext::LowerContext(std::string_view src, LowerDialect dialect, std::vector<ScriptWarning>& list,
                           NameSet known)
    : source(src),
      warnings(list),
      known_postman_globals(std::move(known)),
      bruno(dialect == LowerDialect::bruno),
      postman(dialect == LowerDialect::postman) {}

// Looks through the scopes from outermost to innermost and says only whether the name is there,
// not which scope has it. `hoisted` and `predeclared` are not consulted.
bool LowerContext::is_declared(std::string_view name) const {
    for (auto const& scope : scopes)
        if (scope.contains(name)) return true;
    return false;
}

void LowerContext::declare_name(std::string_view name) {
    // Goes into the innermost scope. A repeated name changes nothing, and with no scope open the
    // name is dropped.
    if (!scopes.empty()) scopes.back().emplace(name);
}

std::string LowerContext::fresh_name(std::string_view kind) {
    std::string name = "__bruno_";
    name += kind;
    name += '_';
    // One counter serves all kinds: "a" and then "b" on a new context give `__bruno_a_0` and
    // `__bruno_b_1`. Setting `unique` back would let names repeat.
    name += std::to_string(unique++);
    return name;
}

std::optional<std::size_t> LowerContext::line_of(std::uint32_t offset) {
    // An offset equal to the size is allowed: it is the end of the text and still has a line.
    if (offset > source.size()) return std::nullopt;
    // UTF-8 continuation bytes have the form 10xxxxxx. In `é` (C3 A9), the offset of A9 gives
    // none, while that of C3 gives a line.
    if (offset < source.size() && (static_cast<unsigned char>(source[offset]) & 0xC0) == 0x80)
        return std::nullopt;
    // The table is built once, so `source` must not be replaced after the first call. Scanning
    // forwards leaves it ascending, as the binary search requires.
    if (!line_feeds_read_) {
        for (std::size_t i = 0; i < source.size(); ++i)
            if (source[i] == '\n') line_feeds_.push_back(static_cast<std::uint32_t>(i));
        line_feeds_read_ = true;
    }
    return static_cast<std::size_t>(std::lower_bound(line_feeds_.begin(), line_feeds_.end(), offset) -
                                    line_feeds_.begin());
}

void LowerContext::warn(std::string message, js::Span span) {
    // Only the start of the span sets the line; the warning is kept without one when `line_of` has
    // none.
    warnings.push_back({line_of(span.start), std::move(message)});
}

std::string LowerContext::snippet(js::Span span) const { return construct_snippet(source, span); }

void LowerContext::emit(std::string& out, std::string_view line) const { emit_line(indent, out, line); }

void LowerContext::emit(std::string& out, std::initializer_list<std::string_view> pieces) const {
    out.append(std::size_t{indent} * 4, ' ');
    for (auto piece : pieces) out += piece;
    out += '\n';
}

// True means too little stack is left, so the caller must stop and not recurse.
bool LowerContext::stack_low() const { return platform::thread::stack_room() < kMinStackRoom; }

std::size_t text_cap(js::Span span) {
    constexpr std::size_t kBase = 1024;
    constexpr std::size_t kPerSourceByte = 128;
    // The comparison keeps the unsigned subtraction from wrapping on a reversed span. A span of 10
    // bytes may take 1024 + 1280 = 2304 bytes, an empty one 1024.
    std::size_t length = span.end > span.start ? span.end - span.start : 0;
    return kBase + kPerSourceByte * length;
}

std::string rhai_identifier(std::string_view name) {
    // Must come before the underscore handling, which would otherwise spell this name as `__x5f`.
    if (name == "_") return "__lodash";
    if (kReservedIdentifiers.contains(name)) return std::string(name) + "_";
    // Rhai names are ASCII letters, digits and "_": "$" and other characters
    // (the parser also takes control characters and escapes into names) are
    // spelled out so that the script still compiles; so are leading
    // underscores that no letter follows before a digit.
    auto const rhai_char = [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; };
    auto const lead = leading_underscores(name);
    // Only underscores before a digit or the end need spelling out. `_$` keeps its underscore and
    // becomes `___dollar_`, where a letter now follows.
    bool const bad_lead = bad_underscore_lead(name);
    if (!bad_lead && std::all_of(name.begin(), name.end(), rhai_char)) return std::string(name);
    std::string out;
    std::size_t i = 0;
    // `_0` becomes `__x5f0`. `i` then stands after the underscores, and the next loop goes on from
    // there.
    if (bad_lead)
        for (; i < lead; ++i) out += "__x5f";
    for (; i < name.size(); ++i) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 7F too.
        auto c = static_cast<unsigned char>(name[i]);
        if (c == '$') {
            out += "__dollar_";
        } else if (rhai_char(static_cast<char>(c))) {
            out += static_cast<char>(c);
        } else {
            // Works byte by byte, so one character can give several groups: `é` becomes
            // `__xc3__xa9`.
            out += "__x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string property_access(std::string_view name) {
    if (is_plain_rhai_name(name)) return "." + std::string(name);
    std::string out = "[\"";
    for (char c : name) {
        // Without the backslash, a quote in the name would end the string early. A line feed is
        // written as an escape because a double-quoted Rhai string cannot run over a line end.
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += "\"]";
    return out;
}

bool is_method_name(std::string_view name) {
    // The engine's own method names are fine after a dot; other keywords are not.
    return is_plain_rhai_name(name) || name == "call" || name == "curry" || name == "type_of" ||
           name == "is_shared";
}

std::string construct_snippet(std::string_view source, js::Span span) {
    // Both bounds are checked before the view is cut, so the length cannot wrap and `substr`
    // cannot throw.
    if (span.end <= span.start || span.end > source.size()) return "<unknown>";
    auto text = source.substr(span.start, span.end - span.start);
    auto cut = text.find('\n');
    if (cut != std::string_view::npos) {
        text = text.substr(0, cut);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    }
    return std::string(platform::text::trim(text));
}

void emit_line(unsigned indent, std::string& out, std::string_view line) {
    out.append(std::size_t{indent} * 4, ' ');
    out += line;
    out += '\n';
}

std::string concat(std::initializer_list<std::string_view> pieces) {
    // The first pass only adds up the sizes, so the second appends without growing the string.
    std::size_t size = 0;
    for (auto piece : pieces) size += piece.size();
    std::string out;
    out.reserve(size);
    for (auto piece : pieces) out += piece;
    return out;
}

bool is_sandbox_reserved_name(std::string_view name) {
    return std::find(std::begin(kSandboxReserved), std::end(kSandboxReserved), name) !=
           std::end(kSandboxReserved);
}

}  // namespace domain::script::translate
