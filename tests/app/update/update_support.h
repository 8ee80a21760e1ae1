// What the update tests share: a signing key pair, signatures, a loopback
// HTTPS server that answers by path, and a temporary install tree.
#pragma once

#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "platform/http/loopback_server.h"

namespace update_testing {

namespace fs = std::filesystem;
using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;

// Each instance makes its own Ed25519 pair, so a signature from one does not verify under the key
// of another.
struct Keys {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    Keys() {
        // Has to run before the key pair is made. A result of 1 means libsodium was already
        // initialised, so only a negative one is a failure.
        if (sodium_init() < 0) std::abort();
        crypto_sign_keypair(pk, sk);
    }
    std::string public_hex() const {
        // Two hex digits for each byte and one more for the terminating zero that sodium_bin2hex
        // writes.
        char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
        sodium_bin2hex(hex, sizeof hex, pk, sizeof pk);
        return hex;
    }
    std::string sign(std::string const& data) const {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<unsigned char const*>(data.data()), data.size(),
                             sk);
        // Raw signature bytes may include zeros, so the length is passed explicitly.
        return std::string(reinterpret_cast<char*>(sig), sizeof sig);
    }
};

// Answers each path with a fixed response; anything else is 404.
struct Service {
    SSL_CTX* tls = platform::http::testing::make_self_signed_context();
    std::mutex mutex;
    std::map<std::string, std::string> answers;
    std::vector<std::string> targets;
    // Declared after the mutex, answers and targets that its handler uses, so they exist before
    // the first request and are destroyed after the server.
    LoopbackServer server{[this](WireRequest const& r) {
                              std::lock_guard lock(mutex);
                              targets.push_back(r.target);
                              // Without a '?' find returns npos and substr keeps the whole target.
                              // The query is dropped only for the lookup; targets keeps it.
                              auto path = r.target.substr(0, r.target.find('?'));
                              auto it = answers.find(path);
                              return it == answers.end() ? response(404, "") : it->second;
                          },
                          tls};
    ~Service() { SSL_CTX_free(tls); }
    void answer(std::string const& path, std::string raw) {
        std::lock_guard lock(mutex);
        // Takes a whole response as response() builds it, and replaces an earlier one for the same
        // path.
        answers[path] = std::move(raw);
    }
    std::string url(std::string const& path) const { return server.url(path); }
    std::string ca() const { return platform::http::testing::certificate_pem(tls); }
};

struct TempTree {
    fs::path root;
    TempTree() {
        // The process id separates test processes running at once, the object's address separates
        // trees alive in one process.
        root = fs::temp_directory_path() / ("velmor-update-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(root);
    }
    ~TempTree() { fs::remove_all(root); }
};

inline void write_file(fs::path const& p, std::string const& text) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so a script is completely written
    // before the caller runs it.
    std::ofstream(p, std::ios::binary) << text;
}

// A missing file reads as an empty string, which lets the restart test poll for a result that is
// not there yet.
inline std::string read_file(fs::path const& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace update_testing
