/*
 * Feeds JSON texts to the release parser and checks which of three forms comes out: a selected
 * version with its address, one release, or a list of releases. A table first compares only the
 * form, read from the index of the result's variant. The later tests look at the values, at the
 * two kinds of error message and at bytes that are not UTF-8. Nothing is fetched; each body is a
 * literal or is put together in the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/storage/documents/release_response.h"

namespace app::storage::documents {
namespace {

// The first three stand for the variant's alternatives 0, 1 and 2, so their order must follow the
// variant's. `error` comes last because it has no alternative behind it.
enum class Shape { selected, one, list, error };

// The failed result is dealt with first, as it has no shape to read. After that the index is cast
// directly: a list has index 2 and becomes `Shape::list`.
Shape shape_of(platform::Result<ReleaseResponse> const& r) {
    if (!r) return Shape::error;
    return static_cast<Shape>(r->shape.index());
}

TEST(ReleaseResponse, Shapes) {
    std::string const asset =
        R"({"name": "Velmor-Setup-x86_64.run", "browser_download_url": "https://d/x.exe"})";
    // Used alone for the single release and twice for the list, so both cases rest on the same
    // valid object.
    std::string const release = R"({"tag_name": "v1.2.0", "assets": [)" + asset + "]}";
    struct Case {
        char const* name;
        std::string body;
        Shape want;
    };
    // The selected form needs both `version` and `url` and wins when the release keys are there
    // too. If it does not fit, the release form is still tried: a doubled `version` is an error by
    // itself but gives a release when `tag_name` and `assets` are present. Unknown keys are passed
    // over, while one bad element fails a whole list. The last body opens 100,000 arrays and must
    // come back as an error, not exhaust the stack.
    Case const cases[] = {
        {"selected", R"({"version": "1.2.0", "url": "https://u"})", Shape::selected},
        {"selected wins over release keys", R"({"version": "1", "url": "u", "tag_name": "v1", "assets": []})",
         Shape::selected},
        {"only version", R"({"version": "1"})", Shape::error},
        {"one release", release, Shape::one},
        {"release with no assets", R"({"tag_name": "v2-pre", "assets": []})", Shape::one},
        {"unknown keys at every level",
         R"({"tag_name": "v1", "draft": false, "assets": [{"name": "a", "browser_download_url": "b", "size": 1}]})",
         Shape::one},
        {"empty list", "[]", Shape::list},
        {"list of releases", "[" + release + ", " + release + "]", Shape::list},
        {"asset without url", R"({"tag_name": "v1", "assets": [{"name": "a"}]})", Shape::error},
        {"same inside a list", R"([{"tag_name": "v1", "assets": [{"name": "a"}]}])", Shape::error},
        {"version twice falls through", R"({"version": "1", "version": "2", "url": "u"})", Shape::error},
        {"version twice but a release",
         R"({"version": "1", "version": "2", "url": "u", "tag_name": "v", "assets": []})", Shape::one},
        {"number", "5", Shape::error},
        {"trailing text", R"({"version": "1", "url": "u"} x)", Shape::error},
        {"not json", "<html>", Shape::error},
        {"empty body", "", Shape::error},
        {"null", "null", Shape::error},
        {"assets null", R"({"tag_name": "v1", "assets": null})", Shape::error},
        {"list with a stray value", R"([{"tag_name": "v1", "assets": []}, 5])", Shape::error},
        {"nesting far too deep", std::string(100000, '['), Shape::error},
    };
    for (auto const& c : cases) EXPECT_EQ(shape_of(ReleaseResponse::deserialize(c.body)), c.want) << c.name;
}

TEST(ReleaseResponse, ValuesAndMessages) {
    auto selected = ReleaseResponse::deserialize(R"({"version": "1.2.0", "url": "https://u"})");
    ASSERT_TRUE(selected);
    // `std::get` throws if the variant holds another form, so this line checks the form along with
    // the values.
    EXPECT_EQ(std::get<SelectedRelease>(selected->shape), (SelectedRelease{"1.2.0", "https://u"}));

    auto list = ReleaseResponse::deserialize(
        R"([{"tag_name": "v1.3.0-pre", "assets": [{"name": "Velmor-Setup-x86_64.run", "browser_download_url": "d"}]}])");
    ASSERT_TRUE(list);
    // A reference into `list`, which has to stay alive for the checks below.
    auto const& releases = std::get<std::vector<GithubRelease>>(list->shape);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].tag_name, "v1.3.0-pre");
    EXPECT_EQ(releases[0].assets[0], (GithubAsset{std::string(kInstallerAssetName), "d"}));

    auto none = ReleaseResponse::deserialize(R"({"version": "1"})");
    ASSERT_FALSE(none);
    // Valid JSON that fits no form gets this fixed message. Text after the closing brace is a
    // fault of the JSON itself, and the check after it wants a different message there.
    EXPECT_EQ(none.error().message, kNoReleaseShape);
    auto trailing = ReleaseResponse::deserialize(R"({"version": "1", "url": "u"} x)");
    ASSERT_FALSE(trailing);
    EXPECT_NE(trailing.error().message, kNoReleaseShape);

    // `assets` may be empty but not absent.
    EXPECT_TRUE(GithubRelease::deserialize(R"({"tag_name": "v1", "assets": []})"));
    EXPECT_FALSE(GithubRelease::deserialize(R"({"tag_name": "v1"})"));
}

// The body comes from the network; a text that is not UTF-8 never reaches
// the version or the download address.
TEST(ReleaseResponse, InvalidUtf8InAnyShapeFails) {
    // One body for each form, each broken differently: a lead byte followed by one that cannot
    // continue it, the byte FF that UTF-8 does not use, and an encoded surrogate half. The last
    // lies deepest, in an asset's address inside a list.
    for (std::string body :
         {"{\"version\": \"1\xC3\x28\", \"url\": \"u\"}", "{\"tag_name\": \"v1\xFF\", \"assets\": []}",
          "[{\"tag_name\": \"v1\", \"assets\": [{\"name\": \"a\", "
          "\"browser_download_url\": \"\xED\xA0\x80\"}]}]"})
        EXPECT_FALSE(ReleaseResponse::deserialize(body)) << body;
    // A release parsed directly, without the step that picks a form, must refuse the same bytes.
    EXPECT_FALSE(GithubRelease::deserialize("{\"tag_name\": \"v1\xFF\", \"assets\": []}"));
}

}  // namespace
}  // namespace app::storage::documents
