// Takes arbitrary bytes as the old text of a request file and of a folder
// document and merges an edited request and folder into them. None of it may
// crash, hang or run out of memory, and a text that comes back must be one
// document the writer can read again.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view text(reinterpret_cast<char const*>(data), size);
    domain::auth::AuthState inherited;
    auto old = parse_request_text(text, inherited, "fallback");
    auto request = old ? old->request : domain::request::RequestState{};
    request.url += "/changed";
    request.headers.push_back({"X-Added", "1", "", true});
    check_reads(write_request_file(RequestWrite{text, "Name", "fallback", &inherited, 1, &request}));

    std::vector<domain::request::EnvVar> vars = {{"a", "1", true, false, false, {}}};
    domain::opencollection::RequestRuntime runtime;
    runtime.skip_inherited = {"auth"};
    check_reads(write_folder_file(FolderWrite{text, "Folder", "folder", "folder", 2, vars, &runtime}));
    return 0;
}
