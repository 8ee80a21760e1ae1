/*
 * Decodes the key and the signature first, so a malformed one fails before the file is opened,
 * then maps the whole file read-only and has libsodium check it as a single message. A result
 * without an error means the signature matched.
 */
#include "app/update/signature.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

namespace app::update {

namespace {

std::string_view trimmed(std::string_view s) {
    auto const a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    // "  ab\n" gives a = 2 and a last index of 3, so two characters remain.
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

template <std::size_t N>
std::optional<std::array<unsigned char, N>> from_hex(std::string_view hex) {
    if (hex.size() != 2 * N) return std::nullopt;
    std::array<unsigned char, N> out{};
    std::size_t len = 0;
    // With no characters to ignore and no end pointer, a separator between digits makes the
    // decoding fail.
    if (sodium_hex2bin(out.data(), N, hex.data(), hex.size(), nullptr, &len, nullptr) != 0 || len != N)
        return std::nullopt;
    return out;
}

}  // namespace

platform::Result<void> verify_signature(std::string const& path, std::string_view signature,
                                        std::string_view public_key_hex) {
    // A repeated call returns 1, so only a negative value is a failure.
    if (sodium_init() < 0) return platform::fail("the signature library could not start");
    auto const key = from_hex<crypto_sign_PUBLICKEYBYTES>(trimmed(public_key_hex));
    if (!key) return platform::fail("this build has no update signing key");
    std::array<unsigned char, crypto_sign_BYTES> sig{};
    // Raw bytes are not trimmed: one of them may happen to equal a space or newline.
    if (signature.size() == crypto_sign_BYTES) {
        std::memcpy(sig.data(), signature.data(), sig.size());
    } else if (auto hex = from_hex<crypto_sign_BYTES>(trimmed(signature))) {
        sig = *hex;
    } else {
        return platform::fail("the signature is malformed");
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return platform::fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return platform::fail("the installer is not a regular file");
    }
    auto const size = static_cast<std::size_t>(st.st_size);
    // mmap refuses a zero length, so an empty file keeps a null map. The mapping stays valid after
    // the descriptor is closed.
    void* map = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    ::close(fd);
    if (size && map == MAP_FAILED) return platform::fail(std::strerror(errno));
    int const rc =
        crypto_sign_verify_detached(sig.data(), static_cast<unsigned char const*>(map), size, key->data());
    if (map) ::munmap(map, size);
    if (rc != 0) return platform::fail("the installer's signature does not match");
    return {};
}

}  // namespace app::update
