#include "domain/script/translate/javascript_in_rhai.h"

#include <mutex>
#include <string>

#include "platform/rhai/parser.h"

namespace domain::script::translate {

namespace {

bool word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Whether `object` followed by "." and a name appears as a word of its own.
bool calls_object(std::string_view code, std::string_view object) {
    for (auto at = code.find(object); at != std::string_view::npos; at = code.find(object, at + 1)) {
        if (at > 0 && (word_char(code[at - 1]) || code[at - 1] == '.')) continue;
        auto dot = at + object.size();
        if (dot + 1 < code.size() && code[dot] == '.' && word_char(code[dot + 1])) return true;
    }
    return false;
}

std::optional<ScriptWarning> check(std::string_view code) {
    char const* dialect = calls_object(code, "pm") || calls_object(code, "postman") ? "Postman"
                          : calls_object(code, "bru")                               ? "Bruno"
                                                                                    : nullptr;
    if (!dialect) return std::nullopt;
    auto parsed = platform::rhai::parse_program(code, {});
    if (parsed) return std::nullopt;
    auto const& error = parsed.error();
    ScriptWarning warning;
    if (error.pos.known()) warning.line = error.pos.line - 1;
    warning.message = std::string("This is ") + dialect + " JavaScript, not Rhai (" + error.message +
                      "): to run it as written, choose " + dialect + " as the script syntax in Settings";
    return warning;
}

}  // namespace

std::optional<ScriptWarning> javascript_in_rhai(std::string_view code) {
    // Asked on every frame for the same text: the last answer is kept.
    static std::mutex last_answer_lock;  // guards `last_code` and `last_answer`
    static std::string last_code;
    static std::optional<ScriptWarning> last_answer;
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

}  // namespace domain::script::translate
