#include "domain/response/body_view.h"

#include <atomic>

#include "domain/response/formatted_body.h"
#include "domain/response/stored.h"
#include "platform/ascii.h"
#include "platform/json/document.h"
#include "platform/json/reformat.h"
#include "platform/json/scan.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"
#include "platform/url/percent.h"

namespace domain::response {

namespace {

std::atomic<std::uint64_t> view_version_counter{1};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

SharedText const& empty_body_text() {
    static SharedText const text = std::make_shared<std::string const>(kEmptyBodyText);
    return text;
}

std::string_view skip_byte_order_marks(std::string_view text) {
    while (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    return text;
}

// The text printed from the parsed tree.
std::optional<std::string> tree_pretty_json(std::string_view text) {
    // Each thread parses into one document, whose storage serves the next
    // body; what a large body took (about three times its size) is let go
    // rather than held while idle.
    thread_local platform::json::Document doc;
    constexpr std::size_t kept_text_bytes = 2u << 20;
    auto parsed = platform::json::Document::parse_into(doc, text);
    std::optional<std::string> out;
    if (parsed) {
        out.emplace();
        platform::json::write_pretty(doc.root(), *out);
    }
    if (text.size() > kept_text_bytes)
        doc = platform::json::Document();
    else
        doc.clear();
    return out;
}

std::optional<std::string> pretty_json_document(std::string_view text,
                                                platform::json::PrettyLines* lines = nullptr) {
    // The one-pass printer takes what it can vouch for; the rest (not JSON,
    // repeated names, deep nesting) goes through the compact document.
    // Numbers stay as the body has them: 12345678901234567890 and 1e2 are
    // shown, copied and saved as sent.
    if (lines) {
        if (auto pretty = platform::json::reformat_pretty(text, platform::json::Numbers::AsWritten, *lines))
            return pretty;
    } else if (auto pretty = platform::json::reformat_pretty(text, platform::json::Numbers::AsWritten)) {
        return pretty;
    }
    return tree_pretty_json(text);
}

}  // namespace

std::uint64_t next_view_version() { return view_version_counter.fetch_add(1, std::memory_order_relaxed); }

RawBytes RawBytes::same_as_body() {
    RawBytes raw;
    raw.kind_ = Kind::same_as_body;
    return raw;
}

SharedBody body_text(SharedBody const& body) {
    if (platform::json::valid_utf8(body)) return body;
    return SharedBody(platform::url::utf8_decode_lossy(body));
}

std::optional<std::string_view> ResponseBodyView::raw_bytes() const {
    if (!raw) return std::nullopt;
    if (raw.is_body()) return std::string_view(body);
    return std::string_view(raw.own());
}

std::string_view ResponseBodyView::shown_text() const {
    if (pretty) {
        if (!printed_pretty)
            printed_pretty =
                std::make_shared<std::string const>(print_pretty_range(body, *pretty, 0, pretty->size));
        return *printed_pretty;
    }
    if (display && !display->empty()) return *display;
    return body;
}

std::size_t ResponseBodyView::shown_size() const {
    if (pretty) return static_cast<std::size_t>(pretty->size);
    if (display && !display->empty()) return display->size();
    return body.size();
}

std::string_view body_json_text(std::string_view text) { return fast_trim(skip_byte_order_marks(text)); }

std::optional<std::string> parse_body_json(std::string_view text) {
    std::string_view const rest = body_json_text(text);
    if (rest.empty() || rest.size() > kMaxReformatBytes) return std::nullopt;
    return pretty_json_document(rest);
}

std::optional<FormattedText> format_body_json(std::string_view text) {
    std::string_view const rest = body_json_text(text);
    if (rest.empty() || rest.size() > kMaxReformatBytes) return std::nullopt;
    platform::json::PrettyLines lines;
    auto pretty = pretty_json_document(rest, &lines);
    if (!pretty) return std::nullopt;
    FormattedText out;
    // The lines are known when the one-pass printer wrote the text; a text
    // printed from the tree is searched for them.
    out.index = lines.starts.empty()
                    ? build_line_index(*pretty)
                    : build_pretty_line_index(*pretty, std::move(lines.starts), lines.depths);
    out.text = std::move(*pretty);
    return out;
}

std::optional<FormattedText> format_body_json_from_tree(std::string_view text) {
    std::string_view const rest = body_json_text(text);
    if (rest.empty() || rest.size() > kMaxReformatBytes) return std::nullopt;
    auto pretty = tree_pretty_json(rest);
    if (!pretty) return std::nullopt;
    FormattedText out;
    out.index = build_line_index(*pretty);
    out.text = std::move(*pretty);
    return out;
}

void ResponseBodyView::rebuild() {
    pretty.reset();
    printed_pretty.reset();
    if (body.empty()) {
        display = empty_body_text();
    } else if (body.size() <= kMaxRebuildPrettyBytes) {
        std::string_view const rest = skip_byte_order_marks(body);
        std::optional<std::string> pretty = pretty_json_document(rest);
        std::string_view const candidate = pretty ? std::string_view(*pretty) : rest;
        if (candidate == body)
            display.reset();
        else
            display = std::make_shared<std::string const>(pretty ? std::move(*pretty) : std::string(rest));
    } else {
        display.reset();
    }
    line_index = build_line_index(shown_text());
    view_version = next_view_version();
}

void ResponseBodyView::set_text(SharedBody text, LineIndex index) {
    // The bytes as received outlive the text that stood for them.
    if (raw.is_body() && text != body) raw = RawBytes(std::move(body));
    body = std::move(text);
    display.reset();
    line_index = std::move(index);
    pretty.reset();
    printed_pretty.reset();
    view_version = next_view_version();
}

void ResponseBodyView::show_formatted(SharedText text, LineIndex index) {
    display = std::move(text);
    line_index = std::move(index);
    pretty.reset();
    printed_pretty.reset();
    view_version = next_view_version();
}

void ResponseBodyView::show_pretty(std::shared_ptr<PrettyIndex const> index) {
    static SharedText const stands_for_pretty = std::make_shared<std::string const>();
    display = stands_for_pretty;
    line_index = {};
    pretty = std::move(index);
    printed_pretty.reset();
    view_version = next_view_version();
}

void ResponseBodyView::clear() {
    body.clear();
    raw = {};
    display.reset();
    line_index = {};
    pretty.reset();
    printed_pretty.reset();
    view_version = 0;
}

bool is_image_content_type(std::span<HeaderPair const> headers) {
    HeaderPair const* header = find_header(headers, "content-type");
    if (!header) return false;
    std::string_view const value = platform::text::trim_start(header->second);
    if (value.empty()) return false;
    return platform::ascii::lowered(value.substr(0, 6)) == "image/";
}

}  // namespace domain::response
