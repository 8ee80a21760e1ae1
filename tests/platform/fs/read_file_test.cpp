/*
 * Tests reading a file into a string under a size cap and a check on the kind of file. The fixture
 * gives each test a folder, made before and removed after it, and the cases compare either the
 * text or the exact error message. Sizes known up front are refused early; devices must be stopped
 * during the read.
 */
#include "platform/fs/read_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace platform::fs {
namespace {

namespace stdfs = std::filesystem;

class ReadFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = stdfs::temp_directory_path() / ("velmor-read-file-" + std::to_string(::getpid()));
        stdfs::create_directories(dir);
    }
    void TearDown() override { stdfs::remove_all(dir); }
    stdfs::path write(std::string const& name, std::string const& text) {
        auto path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    stdfs::path dir;
};

TEST_F(ReadFile, ReadsAndRefuses) {
    auto small = write("small", "hello");
    auto sparse = dir / "sparse";
    { std::ofstream(sparse, std::ios::binary); }
    // Sets the size to 1 TiB without writing data, so the file claims far more than the cap of 10.
    stdfs::resize_file(sparse, 1ull << 40);
    auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ReadLimits capped{.max_bytes = 10, .too_large = "too big"};

    EXPECT_EQ(read_file(small, capped).value(), "hello");
    EXPECT_EQ(read_file(small, {.max_bytes = 4, .too_large = "too big"}).error().message, "too big");
    // Refused from its size, before a terabyte of zeros is read.
    EXPECT_EQ(read_file(sparse, capped).error().message, "too big");
    EXPECT_EQ(read_file(dir, capped).error().message, "Is a directory");
    EXPECT_EQ(read_file(dir / "missing", capped).error().message, "No such file or directory");
    // Opening does not wait for a writer.
    EXPECT_EQ(read_file(fifo, capped).error().message, kNotARegularFile);
    // Allowing other kinds of file still does not make a folder readable.
    EXPECT_EQ(read_file(dir, {.regular_only = false}).error().message, "Is a directory");
}

TEST_F(ReadFile, DevicesAreCappedWhileReading) {
    // An endless device has no size to check up front.
    auto text = read_file("/dev/zero", {.max_bytes = 100'000, .too_large = "too big", .regular_only = false});
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, "too big");
}

}  // namespace
}  // namespace platform::fs
