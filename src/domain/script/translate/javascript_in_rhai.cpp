#include "domain/script/translate/javascript_in_rhai.h"

#include <mutex>
#include <string>

#include "platform/js/parse.h"
#include "platform/rhai/parser.h"

namespace domain::script::translate {

namespace {

using opencollection::ScriptKind;
using opencollection::ScriptSyntax;

bool word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Where `name` appears as a word of its own, not as a member of something.
template <class Next>
bool has_word(std::string_view code, std::string_view name, Next&& next) {
    for (auto at = code.find(name); at != std::string_view::npos; at = code.find(name, at + 1)) {
        if (at > 0 && (word_char(code[at - 1]) || code[at - 1] == '.')) continue;
        if (next(code.substr(at + name.size()))) return true;
    }
    return false;
}

// `object` followed by "." and a name.
bool calls_object(std::string_view code, std::string_view object) {
    return has_word(code, object, [](std::string_view rest) {
        return rest.size() >= 2 && rest[0] == '.' && word_char(rest[1]);
    });
}

// `name` called: "name(", spaces allowed before the parenthesis.
bool calls_function(std::string_view code, std::string_view name) {
    return has_word(code, name, [](std::string_view rest) {
        auto const at = rest.find_first_not_of(" \t");
        return at != std::string_view::npos && rest[at] == '(';
    });
}

std::optional<ScriptSyntax> dialect_of(std::string_view code) {
    if (calls_object(code, "pm") || calls_object(code, "postman")) return ScriptSyntax::postman;
    if (calls_object(code, "bru")) return ScriptSyntax::bruno;
    // Rhai has test(), req and res of its own: only JavaScript that uses them
    // is Bruno's.
    bool const bruno_names = calls_function(code, "test") || calls_function(code, "expect") ||
                             calls_object(code, "req") || calls_object(code, "res");
    if (bruno_names && platform::js::parse_module(code).ok()) return ScriptSyntax::bruno;
    return std::nullopt;
}

// What a text that parses as Rhai reads of another dialect's objects that a
// Rhai run of `kind` does not hand it: `pm`, `postman` and `bru` never, `res`
// not before the request, Bruno's `expect` never. A name the script declares
// itself is its own.
std::optional<ForeignDialect> undeclared_dialect_object(std::string_view code, ScriptKind kind,
                                                        platform::rhai::Program const& program) {
    auto names = platform::rhai::undeclared_names(code);
    if (!names) return std::nullopt;
    auto const read = [&](std::string_view name) -> platform::rhai::UndeclaredName const* {
        for (auto const& n : *names)
            if (n.name == name) return &n;
        return nullptr;
    };
    auto const found = [](ScriptSyntax syntax, std::string_view name, platform::rhai::Position at) {
        ForeignDialect out{syntax, "it uses " + std::string(name) + ", which a Rhai script does not have",
                           std::nullopt};
        if (at.known()) out.line = at.line - 1;
        return out;
    };
    for (std::string_view name : {"pm", "postman"})
        if (auto const* n = read(name)) return found(ScriptSyntax::postman, name, n->at);
    if (auto const* n = read("bru")) return found(ScriptSyntax::bruno, "bru", n->at);
    if (!platform::js::parse_module(code).ok()) return std::nullopt;
    if (kind == ScriptKind::before_request)
        if (auto const* n = read("res")) return found(ScriptSyntax::bruno, "res", n->at);
    // A call is no variable: Bruno's `expect` is told by its text, unless
    // the script defines a function of that name.
    if (calls_function(code, "expect") && !program.lib->has_name("expect"))
        return ForeignDialect{ScriptSyntax::bruno, "it calls expect, which a Rhai script does not have",
                              std::nullopt};
    return std::nullopt;
}

std::optional<ForeignDialect> check(std::string_view code, ScriptKind kind) {
    auto parsed = platform::rhai::parse_program(code, {});
    if (parsed) return undeclared_dialect_object(code, kind, **parsed);
    auto dialect = dialect_of(code);
    if (!dialect) return std::nullopt;
    auto const& error = parsed.error();
    ForeignDialect found{*dialect, error.message, std::nullopt};
    if (error.pos.known()) found.line = error.pos.line - 1;
    return found;
}

std::string_view dialect_name(ScriptSyntax syntax) {
    return syntax == ScriptSyntax::bruno ? "Bruno" : "Postman";
}

}  // namespace

std::optional<ForeignDialect> javascript_in_rhai(std::string_view code, ScriptKind kind) {
    // Asked on every frame for the same text: the last answer is kept.
    static std::mutex last_answer_lock;  // guards `last_code`, `last_kind` and `last_answer`
    static std::string last_code;
    static ScriptKind last_kind = ScriptKind::before_request;
    static std::optional<ForeignDialect> last_answer;
    {
        std::lock_guard lock(last_answer_lock);
        if (!last_code.empty() && last_code == code && last_kind == kind) return last_answer;
    }
    auto answer = check(code, kind);
    std::lock_guard lock(last_answer_lock);
    last_code = std::string(code);
    last_kind = kind;
    last_answer = answer;
    return answer;
}

std::string dialect_switch_label(ScriptSyntax syntax) {
    return "Switch to " + std::string(dialect_name(syntax));
}

std::string foreign_dialect_message(ForeignDialect const& found) {
    return "This is " + std::string(dialect_name(found.syntax)) + " JavaScript, not Rhai (" +
           found.parse_error + "). Press \"" + dialect_switch_label(found.syntax) +
           "\" above the script editor to run it as written.";
}

}  // namespace domain::script::translate
