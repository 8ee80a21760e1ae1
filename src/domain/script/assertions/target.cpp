/*
 * Turns a target expression such as res.body.items[0].id into a JSON value, and lists expressions
 * worth offering for a response. resolve_assertion_target peels trailing method calls off the
 * text, picks the request or response resolver by the root name, and applies the calls to the
 * value found. Both resolvers cut the path into segments, let the first one choose a field, and
 * hand what follows to body_value_at_path or a header lookup. Suggestions are written in the same
 * path syntax.
 */
#include <charconv>

#include "domain/request_url/query.h"
#include "domain/response/stored.h"
#include "domain/script/assertions/assertions.h"
#include "domain/script/assertions/target_calls.h"
#include "domain/script/body_text.h"
#include "domain/script/js/utf16.h"
#include "platform/ascii.h"
#include "platform/json/parse.h"
#include "platform/text/white_space.h"

namespace domain::script::assertions {

namespace {

using platform::fail;
using platform::text::trim;

// Removes quotes of either kind from both ends without requiring a pair; quotes inside the text
// stay.
std::string strip_quotes(std::string_view text) {
    while (!text.empty() && (text.front() == '"' || text.front() == '\'')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == '"' || text.back() == '\'')) text.remove_suffix(1);
    return std::string(text);
}

// The segments after "res": `.` separates, `[...]` is one segment whatever it
// holds; none for a malformed path.
std::optional<std::vector<std::string>> segments_of(std::string_view rest) {
    // For ".body[0].id" this gives body, 0 and id. Empty segments between dots are skipped, so
    // "res..status" reads like "res.status".
    std::vector<std::string> out;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) out.push_back(std::move(current));
        current.clear();
    };
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '.') {
            flush();
        } else if (c == '[') {
            flush();
            // The key ends at the first closing bracket, even one inside quotes. An unclosed
            // bracket, an empty key or a stray "]" makes the whole path malformed.
            auto close = rest.find(']', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            std::string key(trim(strip_quotes(trim(rest.substr(i + 1, close - i - 1)))));
            if (key.empty()) return std::nullopt;
            out.push_back(std::move(key));
            // The loop's increment then steps past the closing bracket.
            i = close;
        } else if (c == ']') {
            return std::nullopt;
        } else {
            current += c;
        }
    }
    flush();
    return out;
}

std::string join(std::vector<std::string> const& parts, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < parts.size(); ++i) {
        if (i > from) out += '.';
        out += parts[i];
    }
    return out;
}

struct TargetPath {
    std::vector<std::string> segments;  // never empty
};

// The segments after the root ("res" or "req") of a trimmed expression.
platform::Result<TargetPath> target_path(std::string const& expression, std::string_view root) {
    std::string_view e = expression;
    if (e == root) return fail(std::string(root) + " alone is not a value");
    if (e[root.size()] != '.') return fail("unknown path: " + expression);
    auto segments = segments_of(e.substr(root.size()));
    if (!segments) return fail("malformed path: " + expression);
    // Catches "res." and keeps the promise that segments is never empty, on which the resolvers
    // rely when they call front().
    if (segments->empty()) return fail("unknown path: " + expression);
    return TargetPath{std::move(*segments)};
}

// Walks the body depth first, listing a parent before its children. Depth, array elements and the
// total are all limited, so a large body cannot flood the list.
void collect_body(Value const& value, std::string const& prefix, std::size_t depth,
                  std::vector<TargetSuggestion>& out) {
    if (depth > kMaxSuggestionDepth) return;
    auto add = [&](std::string target, Value const& child) {
        if (out.size() >= kMaxSuggestions) return false;
        out.push_back({target, assertion_value_preview(child)});
        collect_body(child, target, depth + 1, out);
        // Checked again because the recursion may have filled the list; false makes the loops of
        // the callers stop as well.
        return out.size() < kMaxSuggestions;
    };
    if (value.is_array()) {
        auto const& items = value.as_array();
        for (std::size_t i = 0; i < items.size() && i < kSuggestedArrayElements; ++i)
            if (!add(prefix + "." + std::to_string(i), items[i])) return;
    } else if (value.is_object()) {
        for (auto const& member : value.as_object())
            if (!add(prefix + "." + member.key, member.value)) return;
    }
}

}  // namespace

// Follows a dotted path one piece at a time, working on its own copy: in {"items":[{"id":7}]} the
// path items.0.id gives 7. An empty path returns the whole value. A missing field, a bad index or
// a step into a scalar fails with its own message.
platform::Result<Value> body_value_at_path(Value const& value, std::string_view path) {
    Value current = value;
    while (!path.empty()) {
        auto dot = path.find('.');
        auto piece = path.substr(0, dot);
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
        if (piece.empty()) continue;
        // Tested before indexing, since an array would otherwise reject "length" as no index.
        // Objects are excluded, so a field of that name is looked up normally.
        if (piece == "length" && (current.is_array() || current.is_string())) {
            current = Value(static_cast<std::uint64_t>(
                current.is_array() ? current.as_array().size() : js::utf16_length(current.as_string())));
            continue;
        }
        if (current.is_array()) {
            auto digits = piece.starts_with('+') ? piece.substr(1) : piece;
            std::uint64_t index = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            if (digits.empty() || digits[0] == '+' || digits[0] == '-' || ec != std::errc() ||
                end != digits.data() + digits.size())
                return fail("array index expected, got: " + std::string(piece));
            auto& items = current.as_array();
            if (index >= items.size()) return fail("index " + std::to_string(index) + " out of range");
            // The element lives inside current, so it is moved out first; assigning it straight to
            // current could destroy the source during the assignment.
            Value next = std::move(items[index]);
            current = std::move(next);
            continue;
        }
        if (current.is_object()) {
            auto* found = current.as_object().find(piece);
            if (!found) return fail("missing field: " + std::string(piece));
            Value next = std::move(*found);
            current = std::move(next);
            continue;
        }
        return fail("cannot index into " + compact_json(current) + " with " + std::string(piece));
    }
    return current;
}

namespace {

// The request as sent: url, method, headers.<name> and body with a path.
platform::Result<Value> request_target(std::string const& expression, request::RequestState const& sent) {
    auto path = TRY(target_path(expression, "req"));
    auto const& segments = path.segments;
    std::string const& field = segments.front();
    bool more = segments.size() > 1;
    // For fields with nothing below them: req.url.x is refused rather than read as req.url.
    auto scalar = [&](Value v) -> platform::Result<Value> {
        if (more) return fail("unknown path: " + expression);
        return v;
    };
    if (field == "url")
        return scalar(
            Value(request_url::full_url(sent.url, sent.params, sent.path_params, sent.settings.encode_url)));
    if (field == "method") return scalar(Value(sent.method));
    if (field == "body") {
        Value body;
        // A form body is exposed as an object of its enabled, named rows, so req.body.name reads a
        // form field by its key.
        if (sent.body_mode == request::BodyMode::form_url_encoded) {
            platform::json::Object form;
            for (auto const& row : sent.form_params)
                if (row.enabled && !row.key.empty()) form.set(row.key, Value(row.value));
            body = Value(std::move(form));
        } else {
            body = json_or_text(sent.body);
        }
        return body_value_at_path(body, join(segments, 1));
    }
    if (field == "headers") {
        platform::json::Object all;
        for (auto const& row : sent.headers)
            if (row.enabled && !row.key.empty()) all.set(row.key, Value(row.value));
        if (!more) return Value(std::move(all));
        // Names are compared without regard to ASCII case, so content-type finds Content-Type.
        // Disabled rows were left out of the object and count as missing.
        std::string name = join(segments, 1);
        for (auto const& member : all)
            if (platform::ascii::equals_ignoring_case(member.key, name)) return member.value;
        return fail("missing header: " + name);
    }
    return fail("unknown req field: " + field);
}

}  // namespace

platform::Result<Value> resolve_assertion_target(std::string_view raw, response::ResponseRecord const& record,
                                                 request::RequestState const* sent) {
    auto [path, calls] = split_target_calls(trim(raw));
    std::string expression(trim(path));
    std::string_view e = expression;
    // Without a sent request, a req expression goes to the response resolver, which refuses it as
    // an unsupported root.
    auto value = sent && e.substr(0, e.find_first_of(".[")) == "req"
                     ? request_target(expression, *sent)
                     : resolve_response_target(expression, record);
    // A path that failed keeps its own error; calls are applied to a value that was found.
    if (!value || calls.empty()) return value;
    return apply_target_calls(std::move(*value), calls);
}

platform::Result<Value> resolve_response_target(std::string_view raw,
                                                response::ResponseRecord const& record) {
    std::string expression(trim(raw));
    std::string_view e = expression;
    // The root is what comes before the first "." or "[": "response.status"
    // names another root, not an unknown path below res.
    if (e.substr(0, e.find_first_of(".[")) != "res")
        return fail("unsupported expression root: " + expression);
    auto path = TRY(target_path(expression, "res"));
    auto const* segments = &path.segments;
    std::string const& field = segments->front();
    bool more = segments->size() > 1;
    auto scalar = [&](Value v) -> platform::Result<Value> {
        if (more) return fail("unknown path: " + expression);
        return v;
    };
    // A record without a status reads as 0, so the target still resolves.
    if (field == "status") return scalar(Value(static_cast<std::uint64_t>(record.status.value_or(0))));
    if (field == "statusText" || field == "status_text") return scalar(Value(record.status_text));
    if (field == "responseTime" || field == "response_time" || field == "time")
        return scalar(Value(static_cast<std::uint64_t>(record.duration_ms)));
    if (field == "size") return scalar(Value(static_cast<std::uint64_t>(record.size)));
    if (field == "body")
        return body_value_at_path(json_or_text(script_body_text(record)), join(*segments, 1));
    if (field == "headers") {
        if (!more) {
            platform::json::Object all;
            for (auto const& [name, value] : record.headers) all.set(name, Value(value));
            return Value(std::move(all));
        }
        std::string name = join(*segments, 1);
        auto const* header = response::find_header(record.headers, name);
        if (!header) return fail("missing header: " + name);
        return Value(header->second);
    }
    return fail("unknown res field: " + field);
}

// A record that carries an error gets no suggestions. Fixed targets come first, then headers, then
// the body, and they share one limit: many headers can leave no room for body paths.
std::vector<TargetSuggestion> assertion_target_suggestions(response::ResponseRecord const& record) {
    std::vector<TargetSuggestion> out;
    if (record.error) return out;
    for (char const* target : {"res.status", "res.statusText", "res.responseTime", "res.size", "res.body"})
        if (auto v = resolve_response_target(target, record))
            out.push_back({target, assertion_value_preview(*v)});
    for (auto const& [name, value] : record.headers) {
        if (out.size() >= kMaxSuggestions) return out;
        out.push_back({"res.headers." + name, assertion_value_preview(Value(value))});
    }
    collect_body(json_or_text(script_body_text(record)), "res.body", 0, out);
    return out;
}

// Cannot fail: text that does not parse becomes a string value. A plain text body of 123 therefore
// turns into a number.
Value json_or_text(std::string_view text) {
    if (auto parsed = platform::json::parse(text)) return std::move(*parsed);
    return Value(text);
}

}  // namespace domain::script::assertions
