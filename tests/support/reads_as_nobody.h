// Reads that permissions bind even when the tests run as root (as CI does):
// for as long as a `ReadsAsNobody` lives, the calling thread opens files as
// the user "nobody" (its file-system user and group; taking them also drops
// root's file capabilities), and the test's folder belongs to that user.
// Threads started meanwhile by that thread read as nobody too. Run as any
// other user, it changes nothing.
#pragma once

#include <fcntl.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace test_support {

class ReadsAsNobody {
public:
    explicit ReadsAsNobody(std::filesystem::path const& folder) {
        if (::geteuid() != 0) return;
        uid_t uid = 65534;
        gid_t gid = 65534;
        if (auto const* pw = ::getpwnam("nobody")) {
            uid = pw->pw_uid;
            gid = pw->pw_gid;
        }
        std::error_code ec;
        bool owned = ::lchown(folder.c_str(), uid, gid) == 0;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            owned = owned && ::lchown(it->path().c_str(), uid, gid) == 0;
        if (!owned || ec) {
            failure_ = "could not hand " + folder.string() + " to nobody";
            return;
        }
        ::setfsgid(gid);
        ::setfsuid(uid);
        switched_ = true;
        // Both calls answer the identity held before; asking again tells
        // whether the switch took.
        if (static_cast<uid_t>(::setfsuid(uid)) != uid || static_cast<gid_t>(::setfsgid(gid)) != gid) {
            failure_ = "could not take the file-system identity of nobody";
            return;
        }
        int const fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            failure_ = "nobody cannot reach " + folder.string();
        else
            ::close(fd);
    }
    ~ReadsAsNobody() {
        if (!switched_) return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    ReadsAsNobody(ReadsAsNobody const&) = delete;
    ReadsAsNobody& operator=(ReadsAsNobody const&) = delete;

    // Empty when the reads are bound by permissions; else why they are not.
    std::string const& failure() const { return failure_; }

private:
    bool switched_ = false;
    std::string failure_;
};

}  // namespace test_support
