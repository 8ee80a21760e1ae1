// Takes arbitrary bytes as the old text of a request file and of a folder
// document and merges an edited request and folder into them. None of it may
// crash, hang or run out of memory; a text that comes back must be one
// document the writer can read again, a request text must read back with
// its edits, and saving the same again must settle to writing nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "domain/opencollection_write/document.h"
#include "domain/opencollection_write/request_writer.h"

namespace {

using namespace domain::opencollection_write;

void check_reads(WriteResult const& r) {
    if (r && *r && !read_existing_yaml(**r)) std::abort();
}

// What a file can hold of a request: rows with nothing in them are left out,
// and an example without a method is a GET.
domain::request::RequestState as_filed(domain::request::RequestState r) {
    auto drop_empty = [](std::vector<domain::request::KeyValue>& rows) {
        std::erase_if(rows, [](auto const& row) {
            return row.key.empty() && row.value.empty() && row.description.empty();
        });
    };
    drop_empty(r.params);
    drop_empty(r.path_params);
    drop_empty(r.headers);
    drop_empty(r.form_params);
    for (auto& e : r.examples)
        if (e.request_method.empty()) e.request_method = "GET";
    return r;
}

// Whether the old document, written whole, reads as the old text does. Where
// it does not (a tag, or "null" for an empty scalar, which the readers take
// by its spelling), a rewrite may change what untouched keys read as.
bool reads_alike_rewritten(std::string_view text, ReadRequest const& old,
                           domain::auth::AuthState const& inherited) {
    auto doc = read_existing_yaml(text);
    if (!doc) return false;
    auto fresh = serialise_document(*doc);
    if (!fresh) return false;
    auto again = parse_request_text(*fresh, inherited, "fallback");
    return again && again->name == old.name && again->request == old.request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view text(reinterpret_cast<char const*>(data), size);
    domain::auth::AuthState inherited;
    auto old = parse_request_text(text, inherited, "fallback");
    auto request = old ? old->request : domain::request::RequestState{};
    request.url += "/changed";
    request.headers.push_back({"X-Added", "1", "", true});
    auto written = write_request_file(RequestWrite{text, "Name", "fallback", &inherited, 1, &request});
    check_reads(written);
    if (old && written && *written && reads_alike_rewritten(text, *old, inherited)) {
        // The request reads back as written, and a save settles after at
        // most one more write (a first rewrite may drop empty rows).
        auto back = parse_request_text(**written, inherited, "fallback");
        if (!back || as_filed(back->request) != as_filed(request)) std::abort();
        auto settled =
            write_request_file(RequestWrite{**written, "Name", "fallback", &inherited, 1, &request});
        if (!settled) std::abort();
        if (*settled) {
            auto again =
                write_request_file(RequestWrite{**settled, "Name", "fallback", &inherited, 1, &request});
            if (!again || *again) std::abort();
        }
    }

    std::vector<domain::request::EnvVar> vars = {{"a", "1", true, false, false, {}}};
    domain::opencollection::RequestRuntime runtime;
    runtime.skip_inherited = {"auth"};
    auto folder = write_folder_file(FolderWrite{text, "Folder", "folder", "folder", 2, vars, &runtime});
    check_reads(folder);
    if (folder && *folder) {
        auto again =
            write_folder_file(FolderWrite{**folder, "Folder", "folder", "folder", 2, vars, &runtime});
        if (!again || *again) std::abort();
    }
    return 0;
}
