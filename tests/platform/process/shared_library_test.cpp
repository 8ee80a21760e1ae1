#include "platform/process/shared_library.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace platform::process {
namespace {

TEST(SharedLibrary, BindsTheLibrarysOwnFunctions) {
    auto z = SharedLibrary::open("libz.so.1");
    ASSERT_TRUE(z) << z.error().message;
    decltype(&::zlibVersion) version = nullptr;
    ASSERT_TRUE(z->bind(version, "zlibVersion"));
    EXPECT_STREQ(version(), ::zlibVersion());

    // A name the library lacks leaves nothing to call.
    decltype(&::zlibVersion) missing = version;
    EXPECT_FALSE(z->bind(missing, "zlibVersionThatIsNot"));
    EXPECT_EQ(missing, nullptr);
}

TEST(SharedLibrary, AMissingLibraryIsAnErrorNamingIt) {
    auto none = SharedLibrary::open("libvelmor-absent.so.9");
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().message.find("libvelmor-absent.so.9 could not be loaded"), std::string::npos)
        << none.error().message;
}

}  // namespace
}  // namespace platform::process
