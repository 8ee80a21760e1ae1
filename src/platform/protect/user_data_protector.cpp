/*
 * Seals small texts with libsodium's secretbox under one key per user, and finds or creates that
 * key. `user_data_protector` joins the two halves: its `SecretBoxProtector` calls a key source
 * that asks the Secret Service first, falls back to the key file and caches the first success
 * under a mutex. Both stores hold the key as base64 text, written by `key_text` and read back by
 * `key_from_text`. A text opens only under the key that sealed it, so replacing a stored key makes
 * earlier values unreadable.
 */
#include "platform/protect/user_data_protector.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

#include "platform/encoding/base64.h"
#include "platform/fs/read_file.h"
#include "platform/protect/secret_library.h"
#include "platform/text/white_space.h"

namespace platform::protect {

namespace {

constexpr std::string_view kKeyFileName = "user-data.key";
constexpr std::string_view kSecretPurpose = "user-data-protection";

// libsodium has to be initialised before use. sodium_init returns 1 when that was already done, so
// only a negative result is a failure; the static runs it once.
bool sodium_ready() {
    static bool const ready = sodium_init() >= 0;
    return ready;
}

Result<UserKey> key_from_text(std::string_view text) {
    auto bytes = encoding::base64_decode(text::trim(text));
    UserKey key{};
    // Exactly 32 decoded bytes are accepted; a shorter or longer value is refused rather than
    // padded or cut.
    bool const sized = bytes && bytes->size() == key.size();
    if (sized) std::copy(bytes->begin(), bytes->end(), key.begin());
    if (bytes) sodium_memzero(bytes->data(), bytes->size());
    if (!sized) return fail("the user key is damaged");
    return key;
}

std::string key_text(UserKey const& key) {
    return encoding::base64_encode(std::string_view(reinterpret_cast<char const*>(key.data()), key.size()));
}

UserKey fresh_key() {
    (void)sodium_ready();
    UserKey key{};
    randombytes_buf(key.data(), key.size());
    return key;
}

std::string protect_error_text(int code) { return fs::system_error_text(code); }

// Each missing folder on the way is made 0700.
Result<void> make_folders(std::filesystem::path const& folder) {
    std::filesystem::path prefix;
    // For /home/u/.config/velmor this tries /, /home, /home/u and so on. EEXIST is the normal
    // answer for folders already there, whose mode is left alone.
    for (auto const& part : folder) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return fail(protect_error_text(errno));
    }
    return {};
}

// Only a regular file of this user that nobody else can read is trusted.
Result<std::optional<UserKey>> read_key_file(std::filesystem::path const& path, unsigned uid) {
    // O_NOFOLLOW refuses a symbolic link as the last component, and O_NONBLOCK keeps the open from
    // hanging on a FIFO before fstat can reject it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only a missing file gives an empty result, which lets `file_user_key` make a key; other
        // failures stay errors, so an unreadable key is not replaced.
        if (errno == ENOENT) return std::optional<UserKey>();
        return fail(protect_error_text(errno));
    }
    struct stat st {};
    // Checked on the open descriptor rather than the path, so the file tested is the file read.
    // 077 masks group and others: mode 0600 passes, 0640 fails.
    bool trusted = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == uid &&
                   (st.st_mode & 077) == 0 && st.st_size < 4096;
    std::string text;
    if (trusted) {
        char buf[4096];
        ssize_t n = 0;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
        sodium_memzero(buf, sizeof buf);
        if (n < 0) trusted = false;
    }
    ::close(fd);
    if (!trusted) {
        sodium_memzero(text.data(), text.size());
        return fail(fmt::format("{} is not a private file of this user", path.string()));
    }
    auto key = key_from_text(text);
    sodium_memzero(text.data(), text.size());
    if (!key) return fail(fmt::format("{}: {}", path.string(), key.error().message));
    return std::optional<UserKey>(*key);
}

// Written in full to a private temporary file that is then linked to its
// name, so a second process sees either no key file or a whole one, and the
// one that links first wins.
Result<bool> write_key_file(std::filesystem::path const& path, UserKey const& key) {
    auto temporary = path;
    temporary += fmt::format(".tmp-{}-{}", ::getpid(), randombytes_random());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail(protect_error_text(errno));
    std::string text = key_text(key) + "\n";
    // The sync comes before the link, so the final name is not given to a file whose content has
    // yet to reach the disk.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    sodium_memzero(text.data(), text.size());
    int const write_error = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temporary.c_str());
        return fail(protect_error_text(write_error ? write_error : EIO));
    }
    // link, unlike rename, refuses to replace an existing name. EEXIST therefore means another
    // process won, and the result is false instead of an error.
    bool const linked = ::link(temporary.c_str(), path.c_str()) == 0;
    int const link_error = errno;
    ::unlink(temporary.c_str());
    if (!linked && link_error != EEXIST) return fail(protect_error_text(link_error));
    return linked;
}

SecretSchema const* key_schema() {
    static SecretSchema const schema = {
        "app.velmor.UserDataKey",
        SECRET_SCHEMA_NONE,
        {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

// Only a session bus that is already there is asked: without one, GLib
// would start a bus of its own for the question.
bool session_bus_known() {
    if (char const* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

UserKey::~UserKey() { sodium_memzero(data(), size()); }

Result<std::string> SecretBoxProtector::protect(std::string_view plain) const {
    if (!sodium_ready()) return fail("the cryptography library did not start");
    auto key = TRY(source_());
    // The layout is a 24-byte nonce, a 16-byte tag and a ciphertext as long as the text. Five
    // bytes of text make 45 bytes, which become 60 base64 characters after the prefix.
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // The nonce must be new for each call, since repeating one under the same key breaks
    // secretbox's secrecy. The same text therefore seals differently each time.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<unsigned char const*>(plain.data()), plain.size(), out,
                          key.data());
    return std::string(kProtectedPrefix) + encoding::base64_encode(sealed);
}

Result<std::string> SecretBoxProtector::unprotect(std::string_view text) const {
    // The shape is checked before the key is asked for, so a text that is no protected value does
    // not cause a key to be looked up or created.
    if (!text.starts_with(kProtectedPrefix)) return fail(std::string(kNotProtected));
    auto sealed = encoding::base64_decode(text.substr(kProtectedPrefix.size()));
    if (!sealed || sealed->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return fail(std::string(kNotProtected));
    if (!sodium_ready()) return fail("the cryptography library did not start");
    auto key = TRY(source_());
    auto const* in = reinterpret_cast<unsigned char const*>(sealed->data());
    std::string plain(sealed->size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // A nonzero result means the tag did not match, from another key or altered bytes, and nothing
    // decrypted is returned.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   in + crypto_secretbox_NONCEBYTES,
                                   sealed->size() - crypto_secretbox_NONCEBYTES, in, key.data()) != 0)
        return fail(std::string(kCannotUnprotect));
    return plain;
}

std::optional<std::filesystem::path> user_key_file_path(
    std::function<std::optional<std::string>(std::string_view)> const& env) {
    std::filesystem::path base;
    // An empty value is not an absolute path either, so it too falls through to HOME.
    if (auto xdg = env("XDG_CONFIG_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        base = *xdg;
    } else if (auto home = env("HOME"); home && !home->empty()) {
        base = std::filesystem::path(*home) / ".config";
    } else {
        return std::nullopt;
    }
    return base / "velmor" / kKeyFileName;
}

Result<UserKey> file_user_key(std::filesystem::path const& path, unsigned uid) {
    if (auto existing = TRY(read_key_file(path, uid))) return *existing;
    TRY(make_folders(path.parent_path()));
    UserKey key = fresh_key();
    if (TRY(write_key_file(path, key))) return key;
    // Another process wrote its key first; that one is the key.
    auto theirs = TRY(read_key_file(path, uid));
    if (!theirs) return fail(protect_error_text(ENOENT));
    return *theirs;
}

std::optional<UserKey> secret_service_user_key() {
    if (!session_bus_known()) return std::nullopt;
    // Without libsecret there is no Secret Service to ask: the key file serves.
    auto loaded = load_secret();
    if (!loaded) return std::nullopt;
    SecretLibrary const& secret = **loaded;
    GError* error = nullptr;
    gchar* found =
        secret.password_lookup_sync(key_schema(), nullptr, &error, "purpose", kSecretPurpose.data(), nullptr);
    // A failed lookup does not tell whether a key is stored, so none is made here. A null result
    // without an error means there is none yet.
    if (error) {
        secret.error_free(error);
        return std::nullopt;
    }
    if (found) {
        auto key = key_from_text(found);
        secret.password_free(found);
        if (!key) return std::nullopt;
        return *key;
    }
    UserKey key = fresh_key();
    std::string text = key_text(key);
    gboolean stored =
        secret.password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT, "Velmor user data key",
                                   text.c_str(), nullptr, &error, "purpose", kSecretPurpose.data(), nullptr);
    sodium_memzero(text.data(), text.size());
    if (error) secret.error_free(error);
    // A key that was not stored would be lost with the process, along with whatever it had sealed,
    // so it is dropped and the key file serves.
    if (!stored) return std::nullopt;
    return key;
}

UserDataProtector const& user_data_protector() {
    static std::mutex key_mutex;  // "user data key lock"
    static std::optional<UserKey> cached;
    static SecretBoxProtector const protector([]() -> Result<UserKey> {
        // The lock is held for the whole lookup, so threads arriving together cannot each make a
        // key. A failure is not cached, and the next call tries again.
        std::lock_guard lock(key_mutex);
        if (cached) return *cached;
        if (auto key = secret_service_user_key()) {
            cached = *key;
            return *key;
        }
        auto path = user_key_file_path([](std::string_view name) -> std::optional<std::string> {
            if (char const* v = std::getenv(std::string(name).c_str())) return std::string(v);
            return std::nullopt;
        });
        if (!path) return fail("no folder for the user key: neither XDG_CONFIG_HOME nor HOME is set");
        auto key = TRY(file_user_key(*path, ::geteuid()));
        cached = key;
        return key;
    });
    return protector;
}

}  // namespace platform::protect
