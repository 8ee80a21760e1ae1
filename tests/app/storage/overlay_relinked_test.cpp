// A linked collection that comes back into the workspace (its link restored
// from outside) is saved with what its folder holds now: the secrets of
// requests its folder no longer has go, though nothing else in the save
// changed.
#include <gtest/gtest.h>

#include <string>

#include "app/storage/coordinator/storage_writer.h"
#include "crash_support.h"
#include "load_support.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;

constexpr char kToken[] = "TOKEN-OF-A-GONE-REQUEST";

std::string request_secrets_text(DataRoot const& root) {
    return text_of(root.path() / "local/secrets/requests.json");
}

TEST(OverlayRelinked, ACollectionBackWithoutARequestKeepsNoneOfItsSecrets) {
    DataRoot root;
    auto const folder = root.path() / "linked/api";
    fs::create_directories(folder);
    auto with_request = linked(folder);
    with_request.items.emplace_back(saved("oc-get.yml", "Get", request_with_secrets(kToken)));

    ASSERT_TRUE(coordinator::save_profile(root.path(), crash_testing::profile({with_request})));
    fs::path request_file;
    for (auto const& [name, bytes] : tree_of(folder))
        if (name != "opencollection.yml") request_file = folder / name;
    ASSERT_FALSE(request_file.empty());
    auto const request_bytes = text_of(request_file);
    ASSERT_NE(request_secrets_text(root).find(kToken), std::string::npos);

    // Taken out of the workspace: another workspace may link the folder, so
    // its secrets stay.
    ASSERT_TRUE(coordinator::save_profile(root.path(), crash_testing::profile({})));
    ASSERT_NE(request_secrets_text(root).find(kToken), std::string::npos);

    // Meanwhile the request file goes; then the link comes back.
    fs::remove(request_file);
    ASSERT_TRUE(coordinator::save_profile(root.path(), crash_testing::profile({linked(folder)})));
    EXPECT_EQ(request_secrets_text(root).find(kToken), std::string::npos);

    // A file put back under that name later (a checkout) is a request without them.
    put(request_file, request_bytes);
    tree_read::LoadErrors errors;
    auto const loaded = load_testing::load_for_save(root.path(), errors);
    EXPECT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    ASSERT_EQ(loaded.collections->size(), 1u);
    auto const& items = loaded.collections->front().items;
    ASSERT_EQ(items.size(), 1u);
    ASSERT_NE(items.front().request(), nullptr);
    EXPECT_EQ(items.front().request()->request.auth.token, "");
}

}  // namespace
}  // namespace app::storage
