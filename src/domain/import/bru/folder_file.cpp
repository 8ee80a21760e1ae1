/*
 * Parses the text once into blocks and copies them into one object: `request` and `docs` in each
 * case, `meta` only when the text has that block. The path reader checks the file, reads its text
 * and hands it to the same text-only builder, so both ways in give the same shape. A failed read
 * ends in a note instead of an error.
 */
#include "domain/import/bru/folder_file.h"

#include <system_error>

#include "domain/import/bru/auth.h"
#include "domain/import/bru/convert.h"
#include "domain/opencollection/folder_files.h"
#include "platform/text/white_space.h"
#include "platform/url/percent.h"

namespace domain::import::bru {

namespace {

std::string text_or_empty(std::string const* text) { return text ? *text : std::string(); }

}  // namespace

Object folder_root(std::string_view text) {
    auto blocks = parse_blocks(text);
    Object request;
    request.set("headers", block_entry_objects(blocks, "headers"));
    request.set("script", script_object(blocks));
    request.set("vars", vars_object(blocks));
    request.set("tests", text_or_empty(first_text(blocks, "tests")));
    // A missing or blank mode leaves `auth` out altogether. The collection importer takes a
    // missing `auth` object as keeping the parent's auth, so an empty one must not be written
    // here.
    if (auto const* mode = first_entry(first_dictionary(blocks, "auth"), "mode")) {
        auto trimmed = platform::text::trim(mode->value);
        if (!trimmed.empty()) request.set("auth", auth_object(blocks, trimmed));
    }

    Object root;
    root.set("request", std::move(request));
    root.set("docs", text_or_empty(first_text(blocks, "docs")));
    if (auto const* meta = first_dictionary(blocks, "meta")) {
        Object m;
        if (auto const* name = first_entry(meta, "name")) m.set("name", name->value);
        // A seq that is no decimal number is left out rather than stored as 0.
        if (auto const* seq = first_entry(meta, "seq"))
            if (auto n = decimal_number(seq->value)) m.set("seq", *n);
        root.set("meta", std::move(m));
    }
    return root;
}

std::optional<Object> read_folder_file(std::filesystem::path const& path, std::vector<ImportNote>& notes) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    // The status follows symbolic links, so a link to a regular file is read like the file itself.
    if (ec || !std::filesystem::is_regular_file(status)) return std::nullopt;
    auto text = opencollection::files::read_text(path);
    if (!text) {
        notes.emplace_back(path_text(path), "Can't read file (" + text.error().message +
                                                ") — its headers, auth and scripts were skipped");
        return std::nullopt;
    }
    return folder_root(*text);
}

std::string path_text(std::filesystem::path const& path) {
    return platform::url::utf8_decode_lossy(path.string());
}

}  // namespace domain::import::bru
