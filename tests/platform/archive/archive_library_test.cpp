#include "platform/archive/archive_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

bool libarchive_mapped() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("libarchive.so") != std::string::npos;
}

// The program links no libarchive: it is mapped by the first load only, and
// then every function is there and reads an archive.
TEST(ArchiveLibrary, MappedOnlyOnceLoadedThenReadsArchives) {
    EXPECT_FALSE(libarchive_mapped());
    auto first = platform::archive::load_archive();
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_TRUE(libarchive_mapped());
    auto again = platform::archive::load_archive();
    ASSERT_TRUE(again);
    EXPECT_EQ(*first, *again);

    auto const& lib = **first;
    struct archive* a = lib.read_new();
    ASSERT_NE(a, nullptr);
    lib.read_support_format_tar(a);
    // Not a tar: the reader says so in its own words, it does not crash.
    std::string const junk = "not an archive at all";
    int rc = lib.read_open_memory(a, junk.data(), junk.size());
    struct archive_entry* entry = nullptr;
    if (rc == ARCHIVE_OK) rc = lib.read_next_header(a, &entry);
    EXPECT_EQ(rc, ARCHIVE_FATAL);
    ASSERT_NE(lib.error_string(a), nullptr);
    EXPECT_FALSE(std::string(lib.error_string(a)).empty());
    lib.read_free(a);
}

}  // namespace
