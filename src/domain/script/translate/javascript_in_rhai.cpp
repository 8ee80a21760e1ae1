#include "domain/script/translate/javascript_in_rhai.h"

#include <mutex>
#include <string>

#include "platform/js/parse.h"
#include "platform/rhai/parser.h"

namespace domain::script::translate {

namespace {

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

std::optional<ForeignDialect> check(std::string_view code) {
    auto parsed = platform::rhai::parse_program(code, {});
    if (parsed) return std::nullopt;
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

std::optional<ForeignDialect> javascript_in_rhai(std::string_view code) {
    // Asked on every frame for the same text: the last answer is kept.
    static std::mutex last_answer_lock;  // guards `last_code` and `last_answer`
    static std::string last_code;
    static std::optional<ForeignDialect> last_answer;
    {
        std::lock_guard lock(last_answer_lock);
        if (!last_code.empty() && last_code == code) return last_answer;
    }
    auto answer = check(code);
    std::lock_guard lock(last_answer_lock);
    last_code = std::string(code);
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
