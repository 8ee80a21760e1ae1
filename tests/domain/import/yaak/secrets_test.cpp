// Decrypted values land where the secret overlay keeps them out of shared
// files: auth secrets and credential headers of requests, and environment
// and collection variables marked secret.
#include <gtest/gtest.h>

#include "domain/import/yaak/fixture.h"
#include "domain/import/yaak/import.h"
#include "domain/persistence/overlay.h"

namespace {

using namespace domain::import::yaak;
namespace overlay = domain::persistence::secret_overlay;

// The key text is kKeyText of seal.h behind its "YK" prefix, so blocks sealed with test_key() open
// under it.
domain::import::ImportResult import_fixture() {
    auto document = import_test::fixture("workspace.json");
    auto key = decode_workspace_key("YK041061050R3GG28A1C60T3GF208H44RM2MB1E60S38DHR78Y3WG0");
    EXPECT_TRUE(key);
    auto result = import_export(document, *key);
    EXPECT_TRUE(result);
    return *result;
}

bool contains(std::string const& haystack, std::string_view needle) {
    return haystack.find(needle) != std::string::npos;
}

TEST(YaakSecrets, DecryptedRequestSecretsGoToTheOverlay) {
    auto result = import_fixture();
    auto const& users = *result.collections[0].items[0].folder();
    // The indexes follow the order of the imported tree, so adding or renaming an item in
    // workspace.json can shift them.
    auto const& get_user = users.children[2].request()->request;
    auto const& upload = users.children[0].folder()->children[0].request()->request;

    auto split = overlay::split_request(get_user);
    // Secrets are keyed by field path with indexes from zero, and at() throws when the path is
    // missing. The whole header value moves out, while the search below looks for the bare key, so
    // a half-masked value would be caught too.
    EXPECT_EQ(split.secrets.at("headers[1].value"), "Key x-key-123");
    EXPECT_FALSE(contains(platform::records::write_json_compact(split.stored), "x-key-123"));

    auto split_upload = overlay::split_request(upload);
    EXPECT_EQ(split_upload.secrets.at("auth.password"), "s3cr3t-password");
    EXPECT_FALSE(contains(platform::records::write_json_compact(split_upload.stored), "s3cr3t-password"));
}

TEST(YaakSecrets, DecryptedVariablesAreMarkedSecret) {
    auto result = import_fixture();
    // The first argument becomes the start of each secret's path, and the index is the variable's
    // position in the full list, not among the secrets alone.
    auto split = overlay::split_env_vars("collection", result.collections[0].variables.to_vector());
    EXPECT_EQ(split.secrets.at("collection.variables[1].value"), "db-pass");
    EXPECT_EQ(split.secrets.at("collection.variables[2].value"), "tok-abc");
    for (auto const& v : split.stored) {
        EXPECT_NE(v.value, "db-pass");
        EXPECT_NE(v.value, "tok-abc");
    }
}

}  // namespace
