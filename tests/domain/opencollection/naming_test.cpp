/*
 * Checks how slugs, display names and unused file and folder names are made. Slugs come from free
 * text or from a request's method and URL. The functions for new names take a parent, a wanted
 * name and a list of existing paths, and count up until the name is free. They also have to keep
 * the result to one path segment and away from names that the collection reader treats specially.
 */
#include "domain/opencollection/naming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace domain::opencollection {
namespace {

request::RequestState request_of(std::string method, std::string url) {
    request::RequestState r;
    r.method = std::move(method);
    r.url = std::move(url);
    return r;
}

// Characters outside ASCII letters and digits act as separators. A run of them becomes one dash,
// and dashes at either end are dropped: "Ünïcode" loses its first letter and has its `ï` turned
// into the dash of "n-code". Text with nothing usable gives an empty slug.
TEST(Naming, Slugify) {
    struct Case {
        std::string_view in, out;
    } cases[] = {
        {"Get Users (beta)!", "get-users-beta"},
        {"Ünïcode", "n-code"},
        {"----", ""},
        {"", ""},
        {"a  b", "a-b"},
        {"日本 API", "api"},
        {"v1.2", "v1-2"},
    };
    for (auto const& c : cases) EXPECT_EQ(slugify(c.in), c.out) << c.in;
}

// The slug is the method plus at most the last two fixed path segments, so `/a/b/c/` gives
// "post-b-c". Host and query are left out, and a segment with a variable is dropped whole:
// `pre{{y}}` leaves no "pre". The query has to go before the path is split, or `?x=a/b` would add
// a segment "b". The display name is the slug with spaces, except for "New Request" when method
// and URL are both empty.
TEST(Naming, RequestSlugAndDisplayName) {
    struct Case {
        std::string method, url, slug, name;
    } cases[] = {
        {"GET", "{{baseUrl}}/users/{{id}}/posts", "get-users-posts", "get users posts"},
        {"GET", "https://api.example.com/users/42?full=1", "get-users-42", "get users 42"},
        {"GET", "https://api.example.com/users/{{userId}}", "get-users", "get users"},
        {"PUT", "http://h/a/{{x}}/b/pre{{y}}", "put-a-b", "put a b"},
        {"", "", "request", "New Request"},
        {"GET", "", "get", "get"},
        {"post", "  /a/b/c/  ", "post-b-c", "post b c"},
        {"GET", "relative/path?x=a/b", "get-relative-path", "get relative path"},
        {"DELETE", "https://example.com", "delete", "delete"},
    };
    for (auto const& c : cases) {
        auto r = request_of(c.method, c.url);
        EXPECT_EQ(request_url_slug(r), c.slug) << c.url;
        EXPECT_EQ(auto_request_name(r), c.name) << c.url;
    }
}

std::vector<std::filesystem::path> paths(std::initializer_list<char const*> list) {
    std::vector<std::filesystem::path> out;
    for (auto const* p : list) out.emplace_back(p);
    return out;
}

// Only the last component of an existing path counts, whatever parent is passed, so the list
// itself decides which names are taken. The lowest free number wins: with "a" and "a-2" taken, the
// next is "a-1". A path ending in a slash has an empty `filename()`, but its folder name must
// still count as taken.
TEST(Naming, NewFolderNamesCountUpFromTheBase) {
    auto existing = paths({"/c/api/folder", "/c/api/folder-1", "/c/api/x.yml"});
    EXPECT_EQ(new_folder_name(std::nullopt, "folder", existing), "folder-2");
    EXPECT_EQ(new_folder_name(std::string_view("api/"), "folder", existing), "api/folder-2");
    EXPECT_EQ(new_folder_name(std::string_view("api//"), "", existing), "api/folder-2");
    EXPECT_EQ(new_folder_name(std::nullopt, " Users ", existing), " Users ") << "used as given";
    EXPECT_EQ(new_folder_name(std::nullopt, "x.yml", existing), "x.yml-1");
    auto gaps = paths({"a", "a-2"});
    EXPECT_EQ(new_folder_name(std::nullopt, "a", gaps), "a-1");
    auto trailing = paths({"/c/users/"});
    EXPECT_EQ(new_folder_name(std::nullopt, "users", trailing), "users-1");
}

// The stem is compared without its extension, so a folder "request" blocks "request.yml" too. A
// name with only a leading dot is all stem, which is why ".hidden" counts up as ".hidden-1.yml".
TEST(Naming, NewRequestFileNamesCompareStems) {
    auto existing = paths({"api/request.yml", "api/request", "api/.hidden", "api/get-users.yml"});
    EXPECT_EQ(new_request_file_name(std::nullopt, "request", existing), "request-1.yml");
    EXPECT_EQ(new_request_file_name(std::string_view("api"), "", existing), "api/request-1.yml");
    EXPECT_EQ(new_request_file_name(std::nullopt, "get-users", existing), "get-users-1.yml");
    EXPECT_EQ(new_request_file_name(std::nullopt, ".hidden", existing), ".hidden-1.yml");
    EXPECT_EQ(new_request_file_name(std::nullopt, "post-users", existing), "post-users.yml");
    auto only_folder = paths({"request"});
    EXPECT_EQ(new_request_file_name(std::nullopt, "request", only_folder), "request-1.yml");
}

// Separators, colons and control characters each become a dash, and so does a run of two or more
// dots: "../../etc" turns into four dashes and "etc". Reserved names differ by kind:
// "environments" is refused for a folder but fine as a file, while "folder" and "opencollection"
// are refused only as files. The match is case-sensitive, so "Folder" stays.
TEST(Naming, WantedNamesStayOneSegment) {
    struct Case {
        std::string_view wanted, folder, file;
    } cases[] = {
        {"../../etc", "----etc", "----etc.yml"},
        {"..", "-", "-.yml"},
        {".", "-", "-.yml"},
        {"a/b\\c:d", "a-b-c-d", "a-b-c-d.yml"},
        {"tab\there\n", "tab-here-", "tab-here-.yml"},
        {"v1...v2", "v1-v2", "v1-v2.yml"},
        {"/", "-", "-.yml"},
        {"C:\\Windows", "C--Windows", "C--Windows.yml"},
        {"normal name.v2", "normal name.v2", "normal name.v2.yml"},
        // Names the reader passes over would make the entry vanish on the
        // next read, so they are never handed out.
        {".velmor", "-velmor", ".velmor.yml"},
        {".git", "-git", ".git.yml"},
        {"environments", "environments-1", "environments.yml"},
        {"node_modules", "node_modules-1", "node_modules.yml"},
        {"folder", "folder", "folder-1.yml"},
        {"opencollection", "opencollection", "opencollection-1.yml"},
        {"Folder", "Folder", "Folder.yml"},
    };
    // The list of existing names is empty, so a "-1" in a result comes from a reserved name and
    // not from a clash.
    for (auto const& c : cases) {
        EXPECT_EQ(new_folder_name(std::string_view("api"), c.wanted, {}), "api/" + std::string(c.folder))
            << c.wanted;
        EXPECT_EQ(new_request_file_name(std::nullopt, c.wanted, {}), c.file) << c.wanted;
        auto made = std::filesystem::path("api") / new_folder_name(std::nullopt, c.wanted, {});
        // After normalizing, the path must still start at "api", so no wanted name can climb out
        // of the parent. The count of two components shows that it does not nest deeper either.
        EXPECT_EQ(made.lexically_normal().begin()->string(), "api") << c.wanted;
        EXPECT_EQ(std::distance(made.begin(), made.end()), 2) << c.wanted;
    }
    // The number added for a reserved name also has to skip names already taken, so 1 is passed
    // over for 2.
    auto existing = paths({"environments-1"});
    EXPECT_EQ(new_folder_name(std::nullopt, "environments", existing), "environments-2");
}

}  // namespace
}  // namespace domain::opencollection
