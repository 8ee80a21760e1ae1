// The pure parts of reading a collection folder on arbitrary bytes: root and
// environment documents, folder and file names made from a wanted name, id
// slugs, request references and key-value lines. None of it may crash or
// hang, and a made name must stay one segment inside its parent folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "domain/collection/model.h"
#include "domain/collection/names.h"
#include "domain/opencollection/collection.h"
#include "domain/opencollection/naming.h"
#include "domain/opencollection/read_environments.h"
#include "domain/opencollection/single_document.h"

namespace {

// Both slash kinds and the colon are refused on every platform. "." and ".." fail only as whole
// names, so "..a" passes.
bool is_one_safe_segment(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and would compare below 0x20;
        // without the cast every non-ASCII name would be refused.
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

std::size_t utf8_characters(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // A byte from 0xC0 up takes all continuation bytes after it, however many; a stray
        // continuation byte counts by itself. So C3 A9 21 gives 2, C3 A9 A9 gives 1 and 80 80
        // gives 2.
        if (c >= 0xC0)
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
        ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    using namespace domain;
    std::string_view text(reinterpret_cast<char const*>(data), size);

    (void)opencollection::read_single_document<opencollection::CollectionRoot>(text);
    (void)opencollection::read_environment_file(text, "fallback");

    // The input is also listed as an existing path, so the wanted name can collide with one
    // already taken.
    std::vector<std::filesystem::path> existing = {"folder", "request.yml", std::string(text)};
    auto folder = opencollection::new_folder_name(std::nullopt, text, existing);
    auto file = opencollection::new_request_file_name(std::string_view("api/"), text, existing);
    // The prefix test must come before substr(4), which throws when the name is shorter than the
    // four bytes of "api/".
    if (!is_one_safe_segment(folder) || !file.starts_with("api/") ||
        !is_one_safe_segment(std::string_view(file).substr(4)))
        __builtin_trap();

    auto slug = opencollection::slugify(text);
    // An empty slug passes all three tests.
    if (slug.starts_with('-') || slug.ends_with('-') || slug.find("--") != std::string::npos)
        __builtin_trap();
    // The slug must have one byte for each character counted above, so empty text must give an
    // empty slug.
    if (collection::id_slug(text).size() != utf8_characters(text)) __builtin_trap();

    // "Login" and "login" differ only in case and sit in different folders, the second in the
    // caller's own.
    std::vector<collection::RequestCandidate> candidates = {{"oc-a.yml", "Login", {}},
                                                            {"oc-auth/login.yml", "login", {"Auth"}},
                                                            {"x", "Other", {"Auth", "Deep"}}};
    std::vector<std::string> caller = {"Auth"};
    auto found = collection::resolve_request_reference(candidates, caller, text);
    // Finding no match is accepted; a match must be a valid index into the candidates.
    if (found && *found >= candidates.size()) __builtin_trap();

    (void)collection::parse_key_value_lines(text);
    (void)collection::path_display_name(std::filesystem::path(std::string(text)));
    (void)collection::path_parent_text(std::filesystem::path(std::string(text)));
    return 0;
}
