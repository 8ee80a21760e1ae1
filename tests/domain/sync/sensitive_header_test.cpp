/*
 * Checks that is_sensitive_header compares whole names, ignoring letter case and surrounding
 * spaces or tabs: " X-Api-Key " matches, but "X-Api-Keys" and "x api key" do not.
 */
#include "domain/sync/sensitive_header.h"

#include <gtest/gtest.h>

namespace domain::sync {
namespace {

TEST(SensitiveHeader, CredentialHeadersInAnyCaseAndPadding) {
    for (auto name : {"cookie", "Set-Cookie", "AUTHORIZATION", "Proxy-Authorization", "api-key",
                      " X-Api-Key ", "x-auth-token", "X-Access-Token", "\tx-session-token"})
        EXPECT_TRUE(is_sensitive_header(name)) << name;
    for (auto name : {"", "Accept", "X-Api-Keys", "authorisation", "x-token", "Cookie2", "x api key"})
        EXPECT_FALSE(is_sensitive_header(name)) << name;
}

}  // namespace
}  // namespace domain::sync
