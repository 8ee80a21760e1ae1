/*
 * Turns a recorded response into the object a script reads, and answers property reads and method
 * calls on it by name. `from_record` puts the body in one of two slots: `raw` for bytes or `body`
 * for text. Text readers go through `text_body`, which decodes `raw` once and keeps the result,
 * while `size`, `encoding` and `data_uri` work on `body_bytes`. JSON reading is split so that
 * `parse_body` reports a plain message, which `parse_json` wraps as a script error before it runs
 * a reviver. The static functions near the end give other code the same data from a script value,
 * with an empty result or an error when the value doesn't fit.
 */
#include "domain/script/postman/response.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "domain/script/helpers/patterns.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/error.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/access.h"
#include "domain/script/postman/assertion_hook.h"
#include "domain/script/postman/list.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/sandbox.h"
#include "platform/encoding/base64.h"
#include "platform/http/reason_phrase.h"
#include "platform/json/parse.h"
#include "platform/json/reader.h"
#include "platform/text/white_space.h"

namespace domain::script::postman {

namespace {

using rhai::Value;

// `get` hands out a method value for these names and `method_names` lists them. A name added here
// also needs a branch in `call_method`, or calling it ends in `nullopt`.
constexpr std::string_view kResponseMethods[] = {"toJSON",  "reason", "details",     "text",
                                                 "json",    "jsonp",  "contentInfo", "mime",
                                                 "dataURI", "size",   "encoding"};
// What `keys` lists. `responseSize`, `stream` and `to` can be read through `get` but are left out
// here.
constexpr std::string_view kResponseKeys[] = {"id",   "status",  "code",        "headers",
                                              "body", "cookies", "responseTime"};
constexpr std::string_view kMimeDiscontinued =
    "`Response#mime` has been discontinued, use `Response#contentInfo` instead.";

// Changes only A to Z, so the bytes of multi-byte characters pass through and the length stays the
// same.
std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The header's value as plain text; none when the list has no such header.
std::optional<std::string> header_text(PmPropertyList const& list, std::string_view name) {
    Value v = list.get_value(Value::string(std::string(name)));
    if (v.is_unit()) return std::nullopt;
    return js::to_plain_string(v);
}

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// `mime_of` fills both views from string literals only, so a Mime stays valid after the text it
// was worked out from is gone.
struct Mime {
    std::string_view type;
    std::string_view format;
};

// Runs from the exact to the vague, and the first hit wins. "image/svg+xml" is an image because
// the media words are tried before "xml"; "application/vnd.api+json" matches no media word and
// becomes text with format "json".
Mime mime_of(std::string_view t) {
    static constexpr std::pair<std::string_view, Mime> exact[] = {
        {"text/css", {"text", "stylesheet"}},
        {"audio/ogg", {"audio", "ogg"}},
        {"application/pdf", {"embed", "pdf"}},
        {"application/jwt", {"text", "jwt"}},
        {"application/x-www-form-urlencoded", {"text", "plain"}},
    };
    // "jsonp" has to come before "json", because any text that contains the first also contains
    // the second.
    static constexpr std::string_view formats[] = {"jsonp", "json", "xml",   "html",
                                                   "yaml",  "vml",  "webml", "script"};
    static constexpr std::string_view media[] = {"audio", "video", "image"};
    for (auto const& [type, mime] : exact)
        if (t == type) return mime;
    // Without a "/" `find` gives `npos`, and the whole text counts as the main type.
    std::string_view const p = t.substr(0, t.find('/'));
    for (std::string_view word : media)
        if (contains(p, word)) return {word, word};
    auto first_format = [&]() -> std::optional<std::string_view> {
        for (std::string_view word : formats)
            if (contains(t, word)) return word;
        return std::nullopt;
    };
    // A text type without a known format word falls back to "plain": "text/csv" gives text and
    // plain, "text/html" gives text and html.
    if (contains(p, "text")) return {"text", first_format().value_or("plain")};
    if (auto word = first_format()) return {"text", *word};
    // Reached only when no format word matched. The word found after the slash serves as both type
    // and format, so "application/richtext" gives text and text, not text and plain.
    if (auto slash = t.find('/'); slash != std::string_view::npos) {
        std::string_view const sub = t.substr(slash + 1);
        for (std::string_view word : {"audio", "video", "image", "text"})
            if (contains(sub, word)) return {word, word};
    }
    // Known containers keep their own name, as "application/zip" gives application and raw. A type
    // such as "font/woff2" ends up as unknown and raw.
    for (std::string_view word : {"application", "message", "multipart"})
        if (contains(p, word)) return {word, "raw"};
    return {"unknown", "raw"};
}

// Matches the whole type only, so `t` must already be lower-cased and without parameters.
// "application/vnd.api+json" has no extension here although `mime_of` calls it json.
std::optional<std::string_view> file_extension(std::string_view t) {
    static constexpr std::pair<std::string_view, std::string_view> table[] = {
        {"text/xml", "xml"},          {"application/xml", "xml"},
        {"text/css", "css"},          {"text/csv", "csv"},
        {"text/html", "html"},        {"text/yaml", "yaml"},
        {"application/yaml", "yaml"}, {"text/plain", "txt"},
        {"image/png", "png"},         {"image/gif", "gif"},
        {"image/jpeg", "jpeg"},       {"image/svg+xml", "svg"},
        {"text/javascript", "js"},    {"application/javascript", "js"},
        {"application/pdf", "pdf"},   {"application/zip", "zip"},
        {"application/json", "json"}, {"application/octet-stream", "bin"},
    };
    for (auto const& [type, ext] : table)
        if (t == type) return ext;
    return std::nullopt;
}

// Takes the header as received, since the normalised type has lost its parameters. The first
// charset parameter wins: `text/html; Charset="UTF-8"` gives "utf8". With no such parameter the
// answer is also "utf8", but one with an empty value gives an empty text.
std::string charset_of(std::string_view content_type) {
    std::size_t at = content_type.find(';');
    while (at != std::string_view::npos) {
        std::size_t next = content_type.find(';', at + 1);
        std::string_view part =
            content_type.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
        // Moved on before the `continue` lines below; otherwise a part without "=" or with another
        // name would be examined forever.
        at = next;
        std::size_t eq = part.find('=');
        if (eq == std::string_view::npos) continue;
        if (lower_ascii(platform::text::trim(part.substr(0, eq))) != "charset") continue;
        std::string_view value = platform::text::trim(part.substr(eq + 1));
        while (value.starts_with('"')) value.remove_prefix(1);
        while (value.ends_with('"')) value.remove_suffix(1);
        std::string out = lower_ascii(value);
        return out == "utf-8" ? "utf8" : out;
    }
    return "utf8";
}

// Lower-cased, every white space character gone, cut at the first ";".
std::string normalised_type(std::string_view content_type) {
    std::string lowered = lower_ascii(content_type);
    std::string out;
    std::string_view rest = lowered;
    // `trim` serves as the white space test, on one whole UTF-8 character at a time: a character
    // that trims to nothing is dropped. "Text / HTML; charset=x" ends as "text/html".
    while (!rest.empty()) {
        std::string_view trimmed = platform::text::trim(rest);
        if (trimmed.size() != rest.size() && trimmed.data() != rest.data()) {
            // Leading white space: skip it.
            rest = rest.substr(static_cast<std::size_t>(trimmed.data() - rest.data()));
            continue;
        }
        // The lead byte tells how many bytes the character has; a stray continuation byte counts
        // as a character of its own.
        std::size_t len = 1;
        auto lead = static_cast<unsigned char>(rest[0]);
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        // A character cut off at the end of the text would otherwise claim more bytes than remain,
        // and `remove_prefix` must not go past the end.
        len = std::min(len, rest.size());
        std::string_view ch = rest.substr(0, len);
        if (!platform::text::trim(ch).empty()) out.append(ch);
        rest.remove_prefix(len);
    }
    return out.substr(0, out.find(';'));
}

// Finds the marker in exactly this spelling, so a "filename*=" parameter is passed over. Quotes
// protect a semicolon: `filename="a;b.txt"` gives "a;b.txt", while the same name without quotes
// gives "a". An empty name counts as none, which lets `content_info` choose the default.
std::optional<std::string> file_name_of(std::string_view disposition) {
    constexpr std::string_view marker = "filename=";
    std::size_t at = disposition.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = platform::text::trim(disposition.substr(at + marker.size()));
    std::string_view name;
    if (rest.starts_with('"')) {
        rest.remove_prefix(1);
        name = rest.substr(0, rest.find('"'));
    } else {
        name = platform::text::trim(rest.substr(0, rest.find(';')));
    }
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

// Reads a length the way a number is read from text, with the fraction cut off: "12.9" gives 12
// and "1e3" gives 1000. A missing header, a value of another kind, a number out of range for a
// double or text with anything left over, such as "12kb", gives `fallback`.
std::int64_t content_length(Value const& value, std::size_t fallback) {
    Value const* v = js::read_value(value);
    if (!v) return static_cast<std::int64_t>(fallback);
    if (v->kind() == rhai::Kind::Int) return v->as_int();
    if (v->kind() != rhai::Kind::String) return static_cast<std::int64_t>(fallback);
    std::string text(platform::text::trim(js::to_plain_string(*v)));
    double n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return static_cast<std::int64_t>(fallback);
    // `from_chars` also accepts "nan" and "inf". Casting those, or a double outside the 64-bit
    // range, to an integer is undefined, so they are settled before the cast.
    if (std::isnan(n)) return 0;
    // As a double this literal is exactly 2^63, the first value too large for `int64_t`; hence
    // `>=` and not `>`.
    if (n >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (n <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(n));
}

// Looks up one member of an array or map and gives unit for anything it can't find. Array keys
// must be decimal digits, with one leading "+" allowed, so "length" or "-1" finds nothing.
Value member_get(Value const& holder, std::string const& key) {
    Value const* h = js::read_value(holder);
    if (!h) return Value();
    if (h->kind() == rhai::Kind::Array) {
        std::string_view digits = key;
        if (digits.starts_with('+')) digits.remove_prefix(1);
        if (digits.empty() ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return Value();
        std::size_t index = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // A run of digits too long for `size_t` sets `ec` and so counts as out of range.
        if (ec != std::errc() || index >= h->items().size()) return Value();
        return h->items()[index];
    }
    if (h->kind() == rhai::Kind::Map)
        if (Value const* found = h->entries().find(key)) return *found;
    return Value();
}

// Visits children before their parent, as the reviver of `JSON.parse` expects. For {"a":[1,2]} the
// reviver is called with the keys "0", "1", "a" and last "". The new value goes back to the
// caller, which stores it in the holder; the first error ends the whole walk.
rhai::NativeResult walk(rhai::CallContext& ctx, Value const& reviver, Value& holder, std::string const& key) {
    Value member = member_get(holder, key);
    if (member.kind() == rhai::Kind::Array) {
        member.make_unique();
        for (std::size_t j = 0; j < member.items().size(); ++j) {
            auto r = walk(ctx, reviver, member, std::to_string(j));
            if (!r) return r;
            // A unit result is stored in place rather than removed, so the later indexes don't
            // shift. Maps differ: there a unit result deletes the key.
            member.items()[j] = std::move(*r);
        }
    } else if (member.kind() == rhai::Kind::Map) {
        member.make_unique();
        // The keys are copied first because the loop below removes and replaces entries of the
        // same map.
        std::vector<std::string> keys;
        for (auto const& [k, v] : member.entries().items()) keys.push_back(k);
        for (auto const& k : keys) {
            auto r = walk(ctx, reviver, member, k);
            if (!r) return r;
            if (r->is_unit())
                member.entries().remove(k);
            else
                member.entries().set(k, std::move(*r));
        }
    }
    // The holder goes along as `this`, so a reviver can look at the siblings of the member it is
    // given.
    return js::call_js_function_with_this(ctx, reviver, &holder, {Value::string(key), std::move(member)});
}

bool is_script_function(Value const& value) {
    Value const* v = js::read_value(value);
    return v && v->kind() == rhai::Kind::Fn;
}

}  // namespace

std::string json_error_message(std::string_view text, platform::Error const& error) {
    // The reader's message ends in " at line L column C".
    std::string_view message = error.message;
    // These stand when the message carries no position; column 0 is then treated like column 1
    // when the character is looked up.
    std::size_t line = 1, column = 0;
    std::string_view kind = message;
    // Searched from the end, so the same words earlier in the message can't be taken for the
    // position. The 9 and 8 skipped below are the lengths of " at line " and " column ".
    if (auto at = message.rfind(" at line "); at != std::string_view::npos) {
        kind = message.substr(0, at);
        std::string_view pos = message.substr(at + 9);
        auto [end, ec] = std::from_chars(pos.data(), pos.data() + pos.size(), line);
        std::string_view after(end, static_cast<std::size_t>(pos.data() + pos.size() - end));
        if (after.starts_with(" column ")) {
            after.remove_prefix(8);
            std::from_chars(after.data(), after.data() + after.size(), column);
        }
    }
    namespace m = platform::json::messages;
    // When the input just stops there is no character to blame, so the lookup below is skipped.
    bool const early_end =
        kind == m::eof_list || kind == m::eof_object || kind == m::eof_string || kind == m::eof_value;
    std::string const where = std::to_string(line) + ":" + std::to_string(column);
    if (!early_end) {
        // The line of the text, without its line end.
        std::string_view rest = text;
        for (std::size_t n = 1; n < line && !rest.empty(); ++n) {
            auto lf = rest.find('\n');
            rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        }
        std::string_view the_line = rest.substr(0, rest.find('\n'));
        if (the_line.ends_with('\r')) the_line.remove_suffix(1);
        // Characters counted, not bytes.
        std::size_t want = column == 0 ? 0 : column - 1, index = 0, at = 0;
        // Steps over a first byte and then its continuation bytes (10xxxxxx), so a multi-byte
        // character uses up one column.
        while (at < the_line.size() && index < want) {
            ++at;
            while (at < the_line.size() && (static_cast<unsigned char>(the_line[at]) & 0xC0) == 0x80) ++at;
            ++index;
        }
        if (at < the_line.size()) {
            std::size_t end = at + 1;
            while (end < the_line.size() && (static_cast<unsigned char>(the_line[end]) & 0xC0) == 0x80) ++end;
            return "Unexpected token '" + std::string(the_line.substr(at, end - at)) + "' at " + where;
        }
    }
    return "Unexpected token at " + where;
}

// `walk` reads a member out of a holder, so the root is wrapped in a map under the empty key. What
// the reviver returns for that key is the final result, even if it is unit.
rhai::NativeResult apply_json_reviver(rhai::CallContext& ctx, rhai::Value const& reviver, rhai::Value value) {
    rhai::Map map;
    map.set("", std::move(value));
    Value holder = Value::map(std::move(map));
    return walk(ctx, reviver, holder, "");
}

// The text the server sent wins, then the standard phrase for the code, then "Unknown", so the
// result is not empty.
std::string response_status_text(std::optional<std::uint16_t> code, std::string_view text) {
    if (!text.empty()) return std::string(text);
    if (code) {
        auto phrase = platform::http::status_reason_phrase(*code);
        if (!phrase.empty()) return std::string(phrase);
    }
    return "Unknown";
}

// Both lists exist from the start; the methods below use the pointers without a null check.
PmResponse::PmResponse()
    : headers(std::make_shared<PmPropertyList>(PmListKind::header)),
      cookies(std::make_shared<PmPropertyList>(PmListKind::cookie)) {}

std::shared_ptr<PmResponse> PmResponse::from_record(response::ResponseRecord const& record) {
    auto object = std::make_shared<PmResponse>();
    object->status = response_status_text(record.status, record.status_text);
    for (auto const& [name, value] : record.headers)
        object->headers->members.push_back(make_key_value_member(name, value, false));
    object->id = random_uuid_v4();
    // Fills either `raw` or `body`, not both. With `raw` set, the script's `body` property stays
    // empty and the text comes from `text()`; with only `body` set, `stream` and `responseSize`
    // stay empty.
    if (record.view.raw.is_body())
        object->raw = record.view.body;
    else if (record.view.raw)
        object->raw = record.view.raw.shared_own();
    else
        object->body = record.view.text();
    // Without a status, code and time both keep their initial values, even if the record has a
    // duration. `to_json` and `inspection_form` leave out whichever of them is unit.
    if (record.status) {
        object->code = Value::integer(*record.status);
        object->response_time = Value::integer(static_cast<std::int64_t>(record.duration_ms));
    }
    return object;
}

namespace {

// The response's text, held by the response; null when it has none.
response::SharedBody const* text_body(PmResponse const& r) {
    // Decodes on the first call and reuses `raw_text` afterwards, so `raw` must not change once
    // the text has been read, or the two would disagree. The returned pointer goes into the
    // response and is good only while that lives unchanged.
    if (r.raw) {
        if (!r.raw_text) r.raw_text = response::body_text(*r.raw);
        return &*r.raw_text;
    }
    return r.body ? &*r.body : nullptr;
}

}  // namespace

// A large body reaches the script without a copy.
rhai::Value PmResponse::text() const {
    auto const* shown = text_body(*this);
    return shown ? Value::shared_string(shown->shared()) : Value();
}

std::string_view PmResponse::body_bytes() const {
    // The view points into this object's own storage, so it must not outlive the response. No body
    // and an empty body look the same here.
    if (raw) return *raw;
    return body ? std::string_view(*body) : std::string_view();
}

platform::expected<rhai::Value, std::string> PmResponse::parse_body(bool jsonp) const {
    auto const* shown = text_body(*this);
    // A missing body is parsed as the word "undefined", which is what JavaScript makes of a
    // missing value, and not as an empty text.
    std::string_view rest = shown ? std::string_view(*shown) : std::string_view("undefined");
    // Declared outside the `if` because `rest` points into it until parsing and the error message
    // are done.
    std::string stripped;
    if (jsonp) {
        stripped = helpers::strip_jsonp_padding(rest);
        rest = stripped;
    }
    while (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    // The error message is built from the same `rest`, so its line and column count from after the
    // removed byte order marks and JSONP padding, not from the start of the body.
    auto parsed = platform::json::parse(rest, platform::json::script_options);
    if (!parsed) return platform::unexpected(json_error_message(rest, parsed.error()));
    return js::json_to_js_value(std::move(*parsed));
}

rhai::NativeResult PmResponse::parse_json(rhai::CallContext& ctx, bool jsonp,
                                          rhai::Value const& reviver) const {
    auto value = parse_body(jsonp);
    if (!value) return platform::unexpected(js::make_js_error("JSONError", value.error()));
    // Anything but a function, a missing argument included, is ignored as a reviver and the parsed
    // value is returned as it is.
    if (is_script_function(reviver))
        return apply_json_reviver(ctx, Value(reviver.deref()), std::move(*value));
    return std::move(*value);
}

rhai::Value PmResponse::content_info() const {
    // A missing and an empty Content-Type are treated alike, as "text/plain". Without any headers
    // the result is type text, format plain, charset "utf8", extension "txt" and the file name
    // "response.txt".
    std::string content_type = header_text(*headers, "Content-Type").value_or("");
    if (content_type.empty()) content_type = "text/plain";
    std::string const t = normalised_type(content_type);
    Mime const mime = mime_of(t);
    auto const ext = file_extension(t);
    std::string name = file_name_of(header_text(*headers, "Content-Disposition").value_or(""))
                           .value_or(ext ? "response." + std::string(*ext) : std::string("response"));
    rhai::Map map;
    map.set("contentType", Value::string(t));
    map.set("mimeType", Value::string(std::string(mime.type)));
    map.set("mimeFormat", Value::string(std::string(mime.format)));
    // Uses the full header and not `t`, which was cut at the first ";" and has no charset left.
    map.set("charset", Value::string(charset_of(content_type)));
    if (ext) map.set("fileExtension", Value::string(std::string(*ext)));
    map.set("fileName", Value::string(std::move(name)));
    return Value::map(std::move(map));
}

rhai::Value PmResponse::size() const {
    std::size_t const bytes = body_bytes().size();
    // A usable Content-Length takes precedence over the number of bytes held, so `body` can differ
    // from the length the script sees, for example when the content was decompressed.
    std::int64_t const body_size = content_length(headers->get_value(Value::string("Content-Length")), bytes);
    // Rebuilt only to be measured: "X.X" has the length of a version such as "1.1". Code 200 with
    // status "OK" makes 19 bytes including both line ends, to which the header text is added.
    std::string const line = "HTTP/X.X " + js::to_js_string(code) + " " + status + "\r\n\r\n";
    auto const header_size = static_cast<std::int64_t>(line.size() + headers->to_text().size());
    rhai::Map map;
    map.set("body", Value::integer(body_size));
    map.set("header", Value::integer(header_size));
    map.set("total", Value::integer(header_size + body_size));
    return Value::map(std::move(map));
}

// `name` is the response's own status text, while `detail` and `standardName` come from the code.
// A 200 sent with the text "Fine" has the name "Fine" and the detail "OK".
rhai::Value PmResponse::details() const {
    std::int64_t number = 0;
    if (Value const* c = js::read_value(code); c && c->kind() == rhai::Kind::Int) number = c->as_int();
    std::string_view phrase;
    // Checked before the cast to 16 bits, where 65736 would wrap round to 200. A code that isn't
    // an integer leaves `number` at 0 and gives "Unknown".
    if (number > 0 && number <= 0xFFFF)
        phrase = platform::http::status_reason_phrase(static_cast<std::uint16_t>(number));
    std::string detail = phrase.empty() ? "Unknown" : std::string(phrase);
    rhai::Map map;
    map.set("name", Value::string(status));
    map.set("detail", Value::string(detail));
    map.set("code", code);
    map.set("standardName", Value::string(detail));
    return Value::map(std::move(map));
}

// The header is believed before the content. Only without one are the first bytes compared with
// the start of a gzip stream, and if that fails too, both entries are still present but hold unit.
rhai::Value PmResponse::encoding() const {
    rhai::Map map;
    Value header = headers->get_value(Value::string("Content-Encoding"));
    if (!header.is_unit()) {
        map.set("format", header);
        map.set("source", Value::string("header"));
    } else if (std::string_view bytes = body_bytes(); bytes.starts_with("\x1F\x8B\x08")) {
        map.set("format", Value::string("gzip"));
        map.set("source", Value::string("body"));
    } else {
        map.set("format", Value());
        map.set("source", Value());
    }
    return Value::map(std::move(map));
}

std::string PmResponse::data_uri() const {
    Value info = content_info();
    // Dereferenced without a check, which relies on `content_info` setting "contentType" on every
    // path.
    std::string type = js::to_js_string(*info.entries().find("contentType"));
    // Encodes the bytes and not the decoded text. A plain text body "hi" gives
    // "data:text/plain;base64, aGk=", with the space after the comma.
    return "data:" + type + ";base64, " + platform::encoding::base64_encode(body_bytes());
}

rhai::Value PmResponse::to_json() const {
    rhai::Map map;
    map.set("id", Value::string(id));
    map.set("status", Value::string(status));
    if (!code.is_unit()) map.set("code", code);
    // The JSON form uses the singular "header" and "cookie", unlike the properties `headers` and
    // `cookies`.
    map.set("header", headers->to_array());
    if (body) map.set("body", Value::string(*body));
    if (raw) {
        std::vector<Value> data;
        data.reserve(raw->size());
        // `unsigned char` keeps bytes from 0x80 up as 128 to 255; a plain `char` could make them
        // negative. Each byte becomes a value of its own, so a large body takes far more memory in
        // this form.
        for (unsigned char b : *raw) data.push_back(Value::integer(b));
        rhai::Map stream;
        stream.set("type", Value::string("Buffer"));
        stream.set("data", Value::array(std::move(data)));
        map.set("stream", Value::map(std::move(stream)));
    }
    map.set("cookie", cookies->to_array());
    if (!response_time.is_unit()) map.set("responseTime", response_time);
    if (raw) map.set("responseSize", Value::integer(static_cast<std::int64_t>(raw->size())));
    return Value::map(std::move(map));
}

// Properties come first, then the method names; an unknown name reads as unit and not as an error,
// as in JavaScript. Every read of `stream` copies the bytes into a new blob.
rhai::NativeResult PmResponse::get(HostHandle const& self, std::string_view name) {
    if (name == "id") return Value::string(id);
    if (name == "status") return Value::string(status);
    if (name == "code") return code;
    if (name == "responseTime") return response_time;
    if (name == "responseSize") return raw ? Value::integer(static_cast<std::int64_t>(raw->size())) : Value();
    if (name == "body") return body ? Value::shared_string(body->shared()) : Value();
    if (name == "stream")
        return raw ? Value::blob(std::vector<std::uint8_t>(raw->begin(), raw->end())) : Value();
    if (name == "headers") return pm_object_value(headers);
    if (name == "cookies") return pm_object_value(cookies);
    if (name == "to") return pm_assertion_on(pm_object_value(self));
    for (std::string_view method : kResponseMethods)
        if (method == name) return pm_method_value(self, name);
    return Value();
}

std::optional<rhai::NativeResult> PmResponse::call_method(rhai::CallContext& ctx, HostHandle const&,
                                                          std::string_view name,
                                                          std::vector<rhai::Value> args) {
    // Only `json` and `jsonp` look at an argument, their reviver; further arguments are ignored.
    Value const first = args.empty() ? Value() : args[0];
    if (name == "text") return rhai::NativeResult(text());
    if (name == "json") return parse_json(ctx, false, first);
    if (name == "jsonp") return parse_json(ctx, true, first);
    if (name == "reason") return rhai::NativeResult(Value::string(status));
    if (name == "details") return rhai::NativeResult(details());
    if (name == "size") return rhai::NativeResult(size());
    if (name == "toJSON") return rhai::NativeResult(to_json());
    if (name == "contentInfo") return rhai::NativeResult(content_info());
    if (name == "dataURI") return rhai::NativeResult(Value::string(data_uri()));
    if (name == "encoding") return rhai::NativeResult(encoding());
    // `mime` stays a known method so that a call fails with an explanation rather than as an
    // unknown name.
    if (name == "mime")
        return rhai::NativeResult(platform::unexpected(js::make_js_error("Error", kMimeDiscontinued)));
    return std::nullopt;
}

std::vector<std::string> PmResponse::method_names() const {
    return {std::begin(kResponseMethods), std::end(kResponseMethods)};
}

std::vector<std::string> PmResponse::keys() const {
    return {std::begin(kResponseKeys), std::end(kResponseKeys)};
}

// Asks the host for "headers" by name, so it works for any host object with such a list and not
// just for a response. `nullopt` means there is no host, list or header; a header that is there
// but whose value can't be read gives unit.
std::optional<rhai::Value> PmResponse::header_value_of(rhai::Value const& value, std::string_view name) {
    HostHandle host = PmObject::host_of(value);
    if (!host) return std::nullopt;
    auto headers = host->get(host, "headers");
    if (!headers) return std::nullopt;
    auto list = as_host<PmPropertyList>(*headers);
    if (!list) return std::nullopt;
    auto at = list->index_of_key(Value::string(std::string(name)));
    if (!at) return std::nullopt;
    Value member = list->members[*at];
    if (js::read_value(member) && js::read_value(member)->is_unit()) return std::nullopt;
    return js_get_property(member, "value").value_or(Value());
}

// Also empty for a real response whose code is not an integer, so the caller can't tell that from
// a value of another type.
std::optional<std::int64_t> PmResponse::code_of(rhai::Value const& value) {
    auto response = as_host<PmResponse>(value);
    if (!response) return std::nullopt;
    Value const* c = js::read_value(response->code);
    if (!c || c->kind() != rhai::Kind::Int) return std::nullopt;
    return c->as_int();
}

// Runs without JSONP stripping or a reviver, and hands the error over as plain text, so no call
// context is needed.
platform::expected<rhai::Value, std::string> PmResponse::json_of(rhai::Value const& value) {
    auto response = as_host<PmResponse>(value);
    if (!response) return platform::unexpected(std::string("not a response"));
    return response->parse_body(false);
}

// Unit stands both for a value that is no response and for a response without a body.
rhai::Value PmResponse::text_of(rhai::Value const& value) {
    auto response = as_host<PmResponse>(value);
    return response ? response->text() : Value();
}

// Returns a copy, because `response` may be the last owner of the bytes that the view points to.
std::vector<std::uint8_t> PmResponse::body_bytes_of(rhai::Value const& value) {
    auto response = as_host<PmResponse>(value);
    if (!response) return {};
    std::string_view bytes = response->body_bytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::optional<InspectionForm> PmResponse::inspection_form() const {
    InspectionForm form{"PostmanResponse", {}};
    rhai::Map details;
    details.set("code", code);
    details.set("name", Value::string(status));
    form.pairs.emplace_back("_details", Value::map(std::move(details)));
    form.pairs.emplace_back("id", Value::string(id));
    // Without a code the status is left out here too, though `_details` above still carries it as
    // the name.
    if (!code.is_unit()) {
        form.pairs.emplace_back("status", Value::string(status));
        form.pairs.emplace_back("code", code);
    }
    // Headers and cookies are shown as empty maps whatever the lists hold; their contents are
    // available through the properties.
    form.pairs.emplace_back("headers", Value::map());
    if (body) form.pairs.emplace_back("body", Value::string(*body));
    if (raw) {
        std::vector<Value> bytes;
        bytes.reserve(raw->size());
        for (unsigned char b : *raw) bytes.push_back(Value::integer(b));
        form.pairs.emplace_back("stream", Value::array(std::move(bytes)));
    }
    form.pairs.emplace_back("cookies", Value::map());
    if (!response_time.is_unit()) form.pairs.emplace_back("responseTime", response_time);
    if (raw) form.pairs.emplace_back("responseSize", Value::integer(static_cast<std::int64_t>(raw->size())));
    return form;
}

std::optional<InspectionForm> PmResponse::inspect_view(rhai::Value const& value) {
    auto response = as_host<PmResponse>(value);
    if (!response) return std::nullopt;
    return response->inspection_form();
}

}  // namespace domain::script::postman
