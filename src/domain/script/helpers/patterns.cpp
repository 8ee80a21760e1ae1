/*
 * Wraps the regular expression engine for script patterns and built-in checks, and builds small
 * values and errors for native functions. compile_js_regex does the flag translation, and
 * build_js_regex is the same path with the error dropped. Constant patterns sit in function-local
 * statics, so they are compiled on first use and shared by later calls. The error builders differ
 * in what a script catches: some carry an error name, others are a bare text.
 */
#include "domain/script/helpers/patterns.h"

#include <charconv>
#include <vector>

#include "domain/script/helpers/error_text.h"
#include "domain/script/helpers/number_text.h"
#include "domain/script/js/array_text.h"
#include "platform/random/random.h"

namespace domain::script::helpers {

namespace rhai = platform::rhai;
namespace re = platform::regex;

platform::Result<re::Regex> compile_js_regex(std::string_view pattern, std::string_view flags) {
    // A flag counts wherever it stands in the text, and repeats change nothing; letters other than
    // these three are ignored here.
    re::Options options{.case_insensitive = flags.find('i') != std::string_view::npos,
                        .multi_line = flags.find('m') != std::string_view::npos,
                        .dot_matches_new_line = flags.find('s') != std::string_view::npos};
    return re::Regex::compile(pattern, options);
}

std::optional<re::Regex> build_js_regex(std::string_view pattern, std::string_view flags) {
    auto compiled = compile_js_regex(pattern, flags);
    if (!compiled) return std::nullopt;
    return std::move(*compiled);
}

re::Regex compile_format_pattern(std::string_view pattern) {
    return re::compile_builtin(pattern, {.case_insensitive = true}, "format pattern");
}

bool check_time_format(std::string_view text) {
    // Kept once compiled: the pattern is constant.
    static re::Regex const pattern =
        compile_format_pattern("^(\\d\\d):(\\d\\d):(\\d\\d)(\\.\\d+)?(z|[+-]\\d\\d(:?\\d\\d)?)?$");
    auto c = pattern.captures(text);
    if (!c) return false;
    // \d also takes other scripts' digits, which read as no number here.
    auto below = [&](std::size_t group, int limit) {
        // The groups asked for, 1 to 3, are mandatory in the pattern, so after a match their texts
        // exist and can be dereferenced.
        auto t = *c->text(group);
        int n = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        return ec == std::errc() && end == t.data() + t.size() && n < limit;
    };
    // The limit of 61 lets a leap second through: "23:59:60" passes, while "24:00:00" fails on the
    // hour.
    return below(1, 24) && below(2, 60) && below(3, 61);
}

rhai::Value js_parse_float(rhai::Value const& value) {
    return rhai::Value::floating(parse_float_text(js::plain_or_joined_text(value)));
}

std::string random_alphanumeric(std::int64_t length) {
    static constexpr std::string_view kAlphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Small and negative lengths are caught before the cast, which would turn -1 into a huge size.
    std::size_t n = length < 2 ? 1 : length > 128 ? 128 : static_cast<std::size_t>(length);
    std::vector<std::uint8_t> bytes(n);
    // The kernel's generator does not fail on the systems this runs on; if it
    // ever did, the zero bytes still give a text of the asked length.
    (void)platform::random::fill_random(bytes);
    std::string out;
    out.reserve(n);
    // The remainder folds a byte onto the 62 characters: 200 % 62 is 14, which picks "o".
    for (auto b : bytes) out += kAlphabet[b % kAlphabet.size()];
    return out;
}

rhai::EvalError json_parse_error(bool json_error, platform::Error const& reader_error) {
    return script_error(json_error ? "JSONError" : "SyntaxError", reader_error.message);
}

rhai::EvalError super_outside_class_error() {
    // The thrown value is the text itself, without an error name such as the TypeError of
    // not_a_function_error.
    return rhai::runtime_error(rhai::Value::string("'super' outside of a class"));
}

rhai::EvalError not_a_function_error(std::string_view name) {
    return script_error("TypeError", std::string(name) + " is not a function");
}

rhai::EvalError iterator_next_error() { return script_error("TypeError", "iterator.next is not a function"); }

rhai::EvalError once_state_lost_error() {
    return rhai::runtime_error(rhai::Value::string("once state lost"));
}

rhai::NativeResult message_error_result(std::string_view message) {
    // Wrapped as a failed result, so that a native function can return it directly.
    return platform::unexpected(rhai::runtime_error(rhai::Value::string(std::string(message))));
}

rhai::EvalError parse_error_as_script_error(rhai::ParseError const& error) {
    return rhai::make_error(rhai::ErrorKind::Parsing, error.message, error.pos);
}

std::string strip_jsonp_padding(std::string_view text) {
    // The first character may not be "{" or "(", so an object without a wrapper keeps its
    // beginning.
    static re::Regex const head = re::compile_builtin("^[^{(].*\\(", {}, "valid regex");
    // The first alternative takes a ")" with text after it, as in ");", the second a ")" that ends
    // the text. For "cb({});" the head leaves "{});" and the tail then leaves "{}".
    static re::Regex const tail = re::compile_builtin("\\)[^}].*$|\\)$", {}, "valid regex");
    std::string without_head = head.replace_first(text, "");
    return tail.replace_first(without_head, "");
}

}  // namespace domain::script::helpers
