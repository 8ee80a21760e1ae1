/*
 * Builds one request item by parsing the text once into a list of blocks and then looking blocks
 * up by name. The method block comes first, because its `body` and `auth` entries name the modes
 * that decide which body and auth blocks are read afterwards. The helpers share nothing but that
 * block list, so they don't depend on each other's order. Missing blocks give empty texts, empty
 * arrays or defaults, not errors.
 */
#include "domain/import/bru/request_file.h"

#include <algorithm>
#include <array>
#include <string>

#include "domain/import/bru/auth.h"
#include "domain/import/bru/convert.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::import::bru {

namespace {

using platform::text::trim;

// `http` is the odd one out: its verb stands in a `method` entry, while the others carry it in the
// block name.
constexpr std::array<std::string_view, 10> kMethodBlocks = {
    "get", "post", "put", "delete", "patch", "options", "head", "connect", "trace", "http",
};

// Changes ASCII letters only, without regard to the locale: "m-search" gives "M-SEARCH", and the
// bytes of a UTF-8 sequence stay as they are.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// An absent entry and a blank one both give the empty string, so callers apply their default after
// a single test for empty.
std::string trimmed_entry(BruDictionary const* d, std::string_view key) {
    auto const* e = first_entry(d, key);
    return e ? std::string(trim(e->value)) : std::string();
}

std::string block_text_or_empty(std::string const* text) { return text ? *text : std::string(); }

// The first match in file order wins, not the first in kMethodBlocks, and a block of that name
// without a dictionary is passed over. The result points into `blocks` and is valid only as long
// as they are.
BruBlock const* method_block(BruBlocks const& blocks) {
    for (auto const& b : blocks)
        if (b.dictionary() &&
            std::find(kMethodBlocks.begin(), kMethodBlocks.end(), b.name) != kMethodBlocks.end())
            return &b;
    return nullptr;
}

// Goes through all blocks instead of taking the first match, so a repeated block, or `query` next
// to `params:query`, adds its entries too, in file order.
Array params(BruBlocks const& blocks) {
    Array out;
    for (auto const& b : blocks) {
        auto const* d = b.dictionary();
        if (!d) continue;
        std::string_view type;
        if (b.name == "query" || b.name == "params:query")
            type = "query";
        else if (b.name == "params:path")
            type = "path";
        else
            continue;
        for (auto const& e : *d) {
            auto o = entry_object(e);
            o.set("type", std::string(type));
            out.emplace_back(std::move(o));
        }
    }
    return out;
}

// Each entry starts as a text part and turns into a file part only when its value, with the
// content type split off, reads as a file reference.
Array multipart_parts(BruBlocks const& blocks) {
    Array out;
    auto const* d = first_dictionary(blocks, "body:multipart-form");
    if (!d) return out;
    for (auto const& e : *d) {
        auto split = split_content_type(e.value);
        Object o;
        o.set("name", e.key);
        o.set("enabled", e.enabled);
        o.set("contentType", split.content_type);
        o.set("type", "text");
        o.set("value", split.value);
        if (e.description) o.set("description", *e.description);
        if (auto file = file_reference(split.value)) {
            Array paths;
            std::size_t start = 0;
            // Paths are separated by `|` and empty pieces are dropped, so "a.png||b.png" gives two
            // paths. With "a|" the second pass starts at 2, equal to the size, finds an empty
            // piece and leaves through the break.
            while (start <= file->size()) {
                auto bar = file->find('|', start);
                auto piece =
                    file->substr(start, bar == std::string_view::npos ? file->size() - start : bar - start);
                if (!piece.empty()) paths.emplace_back(piece);
                if (bar == std::string_view::npos) break;
                start = bar + 1;
            }
            o.set("type", "file");
            o.set("value", std::move(paths));
        }
        out.emplace_back(std::move(o));
    }
    return out;
}

// An entry's enabled flag becomes `selected`. A value that is no file reference is kept as the
// path just as it stands.
Array file_body(BruBlocks const& blocks) {
    Array out;
    auto const* d = first_dictionary(blocks, "body:file");
    if (!d) return out;
    for (auto const& e : *d) {
        auto split = split_content_type(e.value);
        Object o;
        auto file = file_reference(split.value);
        o.set("filePath", file ? std::string(*file) : split.value);
        o.set("contentType", split.content_type);
        o.set("selected", e.enabled);
        out.emplace_back(std::move(o));
    }
    return out;
}

// The mode is matched exactly, and an unknown one gives an object holding only `mode`. Mode names
// and block names can differ: `formUrlEncoded` reads the block `body:form-urlencoded`.
Object body_object(BruBlocks const& blocks, std::string const& mode) {
    Object body;
    body.set("mode", mode);
    if (mode == "json") {
        // A plain `body` block is only the fallback: `body:json` wins when it is present, even if
        // it holds no text.
        auto const* b = first_block(blocks, "body:json");
        if (!b) b = first_block(blocks, "body");
        body.set("json", block_text_or_empty(b ? b->text() : nullptr));
    } else if (mode == "text" || mode == "xml" || mode == "sparql") {
        // Here the mode serves as both member name and block suffix: "xml" reads `body:xml` into
        // `xml`.
        body.set(mode, block_text_or_empty(first_text(blocks, "body:" + mode)));
    } else if (mode == "graphql") {
        Object g;
        g.set("query", block_text_or_empty(first_text(blocks, "body:graphql")));
        g.set("variables", block_text_or_empty(first_text(blocks, "body:graphql:vars")));
        body.set("graphql", std::move(g));
    } else if (mode == "formUrlEncoded") {
        body.set("formUrlEncoded", block_entry_objects(blocks, "body:form-urlencoded"));
    } else if (mode == "multipartForm") {
        body.set("multipartForm", multipart_parts(blocks));
    } else if (mode == "file") {
        body.set("file", file_body(blocks));
    }
    return body;
}

// No `settings` block gives nullopt, so the request gets no `settings` member; a block without
// usable entries still gives an empty object.
std::optional<Object> settings_object(BruBlocks const& blocks) {
    auto const* d = first_dictionary(blocks, "settings");
    if (!d) return std::nullopt;
    Object o;
    // A flag that is present is true only for the exact text "true"; "TRUE" or "1" gives false. An
    // absent flag is left unset, which is not the same as false.
    for (auto key : {"encodeUrl", "followRedirects"})
        if (auto const* e = first_entry(d, key)) o.set(key, trim(e->value) == "true");
    // A value that is no decimal number leaves its key unset, so `timeout: inherit` adds nothing.
    for (auto key : {"maxRedirects", "timeout"})
        if (auto const* e = first_entry(d, key))
            if (auto n = decimal_number(e->value)) o.set(key, *n);
    return o;
}

}  // namespace

Object read_request_file(std::string_view fallback_name, std::string_view text) {
    auto blocks = parse_blocks(text);
    auto const* meta = first_dictionary(blocks, "meta");

    Object item;
    auto type = trimmed_entry(meta, "type");
    item.set("type", type.empty() ? std::string("http") : type);
    auto name = trimmed_entry(meta, "name");
    item.set("name", name.empty() ? std::string(fallback_name) : name);
    // An absent seq and an unreadable one both end as 1.
    std::uint64_t seq = 1;
    if (auto const* e = first_entry(meta, "seq")) seq = decimal_number(e->value).value_or(1);
    item.set("seq", seq);

    std::string method, url, body_mode = "none", auth_mode = "none";
    // Without a method block the item is still built, with an empty method and URL and both modes
    // at "none".
    if (auto const* block = method_block(blocks)) {
        auto const* d = block->dictionary();
        method = block->name == "http" ? upper(trimmed_entry(d, "method")) : upper(block->name);
        // The URL is taken untrimmed, unlike the verb and the two modes.
        if (auto const* e = first_entry(d, "url")) url = e->value;
        if (auto mode = trimmed_entry(d, "body"); !mode.empty()) body_mode = mode;
        if (auto mode = trimmed_entry(d, "auth"); !mode.empty()) auth_mode = mode;
    }
    // Must run after the method block has had its say, so that a mode named there is kept. An
    // explicit "none" and a missing mode are treated alike.
    if (body_mode == "none" && first_block(blocks, "body")) body_mode = "json";

    Object request;
    request.set("method", method);
    request.set("url", url);
    request.set("params", params(blocks));
    request.set("headers", block_entry_objects(blocks, "headers"));
    request.set("auth", auth_object(blocks, auth_mode));
    request.set("body", body_object(blocks, body_mode));
    request.set("script", script_object(blocks));
    request.set("vars", vars_object(blocks));
    request.set("assertions", block_entry_objects(blocks, "assert"));
    request.set("tests", block_text_or_empty(first_text(blocks, "tests")));
    request.set("docs", block_text_or_empty(first_text(blocks, "docs")));
    if (auto settings = settings_object(blocks)) request.set("settings", std::move(*settings));
    item.set("request", std::move(request));

    Array examples;
    // Each example block adds an empty object: its contents are not read, so only the number of
    // examples is passed on.
    for (auto const& b : blocks)
        if (b.name == "example") examples.emplace_back(Object{});
    if (!examples.empty()) item.set("examples", std::move(examples));

    // Tags are taken only from an entry that holds a list; one with a plain value is ignored.
    if (auto const* tags = first_entry(meta, "tags"); tags && tags->list) {
        Array list;
        for (auto const& t : *tags->list) list.emplace_back(t);
        item.set("tags", std::move(list));
    }
    return item;
}

}  // namespace domain::import::bru
