#include "domain/opencollection_write/profile_blocks.h"

#include <gtest/gtest.h>

#include "domain/opencollection_write/document.h"

namespace domain::opencollection_write {
namespace {

TEST(ProfileBlocks, EnvironmentDocumentCarriesEveryFlag) {
    std::vector<request::EnvVar> vars = {{"base", "https://x", true, false, false, {}},
                                         {"token", "", false, true, false, {}}};
    auto doc = environment_document("Staging", vars, "oc-env-staging", -2);
    EXPECT_EQ(
        *serialise_document(doc),
        "name: Staging\n\nvariables:\n- name: base\n  value: https://x\n  enabled: true\n  secret: false\n"
        "- name: token\n  enabled: false\n  secret: true\n\nextensions:\n  velmor:\n    id: oc-env-staging\n"
        "    order: -2\n");
}

TEST(ProfileBlocks, VelmorExtensionReplacesExtensions) {
    auto doc = read_existing_yaml("info:\n  name: a\nextensions:\n  other: 1\n  velmor:\n    id: old\n");
    ASSERT_TRUE(doc);
    VelmorExtension history{"history", "h1", 4, 1700000000123, "r1", "sha256:ab", "resp"};
    set_velmor_extension(*doc, history);
    EXPECT_EQ(
        *serialise_document(*doc),
        "info:\n  name: a\n\nextensions:\n  velmor:\n    kind: history\n    schema_version: 1\n    id: h1\n"
        "    order: 4\n    sent_at_ms: 1700000000123\n    request_id: r1\n    request_fingerprint: "
        "sha256:ab\n"
        "    response_id: resp\n");
    VelmorExtension request{"collection_request", "r1",        std::nullopt, 5, std::nullopt,
                            "sha256:ignored",     std::nullopt};
    set_velmor_extension(*doc, request);
    EXPECT_EQ(
        *serialise_document(*doc),
        "info:\n  name: a\n\nextensions:\n  velmor:\n    kind: collection_request\n    schema_version: 1\n"
        "    id: r1\n    saved_at_ms: 5\n");
}

}  // namespace
}  // namespace domain::opencollection_write
