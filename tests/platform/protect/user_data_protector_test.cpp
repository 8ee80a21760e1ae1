/*
 * Checks that text sealed with one user's key opens only with that key, and that the key file is
 * created, read back and refused under the right conditions. The protector gets its key from a
 * function, so the sealing test uses fixed keys in memory. The file test works in a temporary
 * folder, and the path test passes in a made-up environment.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/protect/user_data_protector.h"

namespace platform::protect {
namespace {

namespace fs = std::filesystem;

// Gives a test its own new folder and removes it with all its contents at the end of the scope.
class KeyFolder {
public:
    KeyFolder() {
        std::string pattern = (fs::temp_directory_path() / "velmor-protect-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's writable buffer and
        // not a constant.
        char* made = ::mkdtemp(pattern.data());
        path_ = made ? fs::path(made) : fs::path();
    }
    ~KeyFolder() {
        std::error_code ec;
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        fs::remove_all(path_, ec);
    }
    fs::path const& path() const { return path_; }

private:
    fs::path path_;
};

// Uses lstat, so a symbolic link is not followed. The structure starts zeroed, so a missing file
// gives 0 and fails the comparisons.
unsigned mode_of(fs::path const& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(SyncKeyUserProtection, SealsUnderTheUsersKeyAndOpensOnlyWithIt) {
    UserKey one{};
    one.fill(1);
    UserKey two{};
    two.fill(2);
    // The functions capture the keys by reference, so both keys must outlive the protectors.
    SecretBoxProtector mine([&]() -> Result<UserKey> { return one; });
    SecretBoxProtector theirs([&]() -> Result<UserKey> { return two; });
    auto sealed = mine.protect("VR1234-secret").value();
    EXPECT_TRUE(sealed.starts_with(kProtectedPrefix));
    EXPECT_EQ(sealed.find("VR1234"), std::string::npos);
    // Sealing the same text twice gives different results, so sealed values cannot be compared to
    // see whether their texts are equal.
    EXPECT_NE(sealed, mine.protect("VR1234-secret").value());
    EXPECT_EQ(mine.unprotect(sealed).value(), "VR1234-secret");
    EXPECT_EQ(theirs.unprotect(sealed).error().message, kCannotUnprotect);
    EXPECT_EQ(mine.unprotect("VR1234-secret").error().message, kNotProtected);
    // The prefix is kept whole, so it is the shortened rest that must be refused.
    auto cut = sealed.substr(0, kProtectedPrefix.size() + 8);
    EXPECT_FALSE(mine.unprotect(cut));
    SecretBoxProtector broken([]() -> Result<UserKey> { return fail("no key"); });
    EXPECT_EQ(broken.protect("x").error().message, "no key");
    // Text that is no protected value never asks for the key.
    EXPECT_EQ(broken.unprotect("plain").error().message, kNotProtected);
}

TEST(SyncKeyUserProtection, KeyFileIsMadeOncePrivatelyAndTrustedOnlyWhenPrivate) {
    KeyFolder dir;
    // Neither "config" nor "velmor" exists yet, so the first call has to create the folders as
    // well as the key.
    auto const path = dir.path() / "config/velmor/user-data.key";
    auto first = file_user_key(path, ::geteuid());
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(mode_of(path.parent_path()), 0700u);
    EXPECT_EQ(file_user_key(path, ::geteuid()).value(), *first);
    std::vector<std::string> names;
    for (auto const& e : fs::directory_iterator(path.parent_path())) names.push_back(e.path().filename());
    // Only the key itself may remain in the folder, with no temporary file beside it.
    EXPECT_EQ(names, std::vector<std::string>{"user-data.key"});

    ::chmod(path.c_str(), 0644);
    EXPECT_FALSE(file_user_key(path, ::geteuid()));
    ::chmod(path.c_str(), 0600);
    // The mode is private again, so the wrong owner is the only reason left to refuse the file.
    EXPECT_FALSE(file_user_key(path, ::geteuid() + 1));
    fs::remove(path);
    // The link's target does not exist; the call must fail and not create a key through the link.
    fs::create_symlink(dir.path() / "elsewhere", path);
    EXPECT_FALSE(file_user_key(path, ::geteuid()));
    fs::remove(path);
    std::ofstream(path) << "not a key";
    ::chmod(path.c_str(), 0600);
    // Owner and mode are right here, so the refusal comes from the content.
    EXPECT_FALSE(file_user_key(path, ::geteuid()));
}

TEST(SyncKeyUserProtection, KeyFileLivesInTheUsersConfigFolder) {
    auto env = [](std::map<std::string, std::string> vars) {
        // Captures the map by value because the returned function outlives the parameter.
        return [vars](std::string_view name) -> std::optional<std::string> {
            auto it = vars.find(std::string(name));
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
    };
    EXPECT_EQ(user_key_file_path(env({{"XDG_CONFIG_HOME", "/x/cfg"}, {"HOME", "/home/u"}})),
              fs::path("/x/cfg/velmor/user-data.key"));
    // A relative XDG_CONFIG_HOME is ignored and the path falls back to HOME, in line with the XDG
    // rule that such paths must be absolute.
    EXPECT_EQ(user_key_file_path(env({{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/u"}})),
              fs::path("/home/u/.config/velmor/user-data.key"));
    EXPECT_EQ(user_key_file_path(env({{"HOME", "/home/u"}})),
              fs::path("/home/u/.config/velmor/user-data.key"));
    EXPECT_EQ(user_key_file_path(env({})), std::nullopt);
}

}  // namespace
}  // namespace platform::protect
