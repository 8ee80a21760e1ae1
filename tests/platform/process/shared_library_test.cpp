/*
 * Loads zlib at run time and compares the functions found there with those this test is linked
 * against. Single names go through bind(), and whole tables through open_and_bind(), which fills
 * the caller's function pointers. Libraries and names that do not exist check the error texts.
 */
#include "platform/process/shared_library.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform::process {
namespace {

TEST(SharedLibrary, BindsTheLibrarysOwnFunctions) {
    auto z = SharedLibrary::open("libz.so.1");
    ASSERT_TRUE(z) << z.error().message;
    // Taking the type from zlib's own header keeps the pointer's signature right for the call
    // below.
    decltype(&::zlibVersion) version = nullptr;
    ASSERT_TRUE(z->bind(version, "zlibVersion"));
    EXPECT_STREQ(version(), ::zlibVersion());

    // A name the library lacks leaves nothing to call.
    decltype(&::zlibVersion) missing = version;
    // The pointer starts out valid, so the null check after this shows that a failed bind clears
    // it.
    EXPECT_FALSE(z->bind(missing, "zlibVersionThatIsNot"));
    EXPECT_EQ(missing, nullptr);
}

TEST(SharedLibrary, AMissingLibraryIsAnErrorNamingIt) {
    auto none = SharedLibrary::open("libvelmor-absent.so.9");
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().message.find("libvelmor-absent.so.9 could not be loaded"), std::string::npos)
        << none.error().message;
}

// The table binds all of its functions or reports, naming the library,
// every one that is missing.
TEST(SharedLibrary, BindsATableOrNamesWhatIsMissing) {
    decltype(&::zlibVersion) version = nullptr;
    decltype(&::crc32) crc = nullptr;
    // Each entry pairs a name with one of the local pointers, and binding the table sets those
    // variables, which are then called directly.
    Symbol const present[] = {{"zlibVersion", version}, {"crc32", crc}};
    auto bound = open_and_bind("libz.so.1", present);
    ASSERT_TRUE(bound) << bound.error().message;
    EXPECT_STREQ(version(), ::zlibVersion());
    EXPECT_EQ(crc(0, reinterpret_cast<Bytef const*>("abc"), 3),
              ::crc32(0, reinterpret_cast<Bytef const*>("abc"), 3));

    struct Case {
        char const* soname;
        char const* first;
        char const* second;
        std::vector<std::string> named;
    };
    // The second case expects both missing names in table order, joined by a comma. In the last
    // one the library itself fails to load, so no function name is expected.
    Case const cases[] = {
        {"libz.so.1", "zlibVersion", "zlibNoSuchFunction", {"libz.so.1 lacks", "zlibNoSuchFunction"}},
        {"libz.so.1",
         "zlibMissingOne",
         "zlibMissingTwo",
         {"libz.so.1 lacks", "zlibMissingOne, zlibMissingTwo"}},
        {"libvelmor-absent.so.9", "zlibVersion", "crc32", {"libvelmor-absent.so.9 could not be loaded"}},
    };
    for (auto const& c : cases) {
        // Both pointers have the type of zlibVersion, even for "crc32". They are never called,
        // because every case must fail.
        decltype(&::zlibVersion) a = nullptr;
        decltype(&::zlibVersion) b = nullptr;
        Symbol const table[] = {{c.first, a}, {c.second, b}};
        auto r = open_and_bind(c.soname, table);
        ASSERT_FALSE(r) << c.soname << " " << c.second;
        for (auto const& part : c.named)
            EXPECT_NE(r.error().message.find(part), std::string::npos) << r.error().message;
    }
}

}  // namespace
}  // namespace platform::process
