/*
 * Follows the environment keys from creation to disk: a data key is sealed into a key file, opened
 * again by password or recovery key, turned into JSON text and restored from it. A password change
 * seals the same data key anew, and restoring keeps an entry only if its recovery key opens the
 * key file stored beside it. Recovery keys pass through a MarkerProtector, whose output is easy to
 * recognise and which can be made to fail. Saving goes through the storage writer, so
 * flush_storage has to run before a test reads the file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/git_sync/crypto.h"
#include "app/git_sync/env_settings.h"
#include "app/storage/coordinator/storage_writer.h"
#include "platform/encoding/base64.h"
#include "sync_support.h"

namespace app::git_sync {
namespace {

using namespace testing;
using domain::sync::DataKey;
using domain::sync::EnvKey;
using domain::sync::KeyFile;

// Protects by wrapping in markers; can be told to fail.
class MarkerProtector final : public platform::protect::UserDataProtector {
public:
    // Affects protect alone; unprotect goes on working, so text written earlier stays readable.
    bool fail = false;
    platform::Result<std::string> protect(std::string_view plain) const override {
        if (fail) return platform::fail("no key for this user");
        // Reversing before the base64 step keeps both the plain text and its ordinary base64 form
        // out of the result, which lets the tests search for leaks.
        std::string reversed(plain.rbegin(), plain.rend());
        return "P[" + platform::encoding::base64_encode(reversed) + "]";
    }
    platform::Result<std::string> unprotect(std::string_view text) const override {
        if (!text.starts_with("P[") || !text.ends_with("]")) return platform::fail("not protected");
        // Three characters are marker: "P[abcd]" has seven, and substr(2, 4) yields "abcd". A text
        // that passes both checks above has at least three characters, so the subtraction can't
        // wrap around.
        auto inner = platform::encoding::base64_decode(text.substr(2, text.size() - 3));
        if (!inner) return platform::fail("not protected");
        return std::string(inner->rbegin(), inner->rend());
    }
};

TEST(SyncKeyFile, CreateGivesTheFixedFormatAndUnlocksBothWays) {
    auto const key = key_of(1);
    auto file = create_env_key(key, "correct horse", 1700000000).value();
    EXPECT_EQ(file.version, 1u);
    EXPECT_EQ(file.cipher, "xchacha20poly1305");
    EXPECT_EQ(file.challenge.size(), 108u);
    // Base64 turns every started group of three bytes into four characters: 80 bytes make 27
    // groups and so the 108 characters checked above.
    EXPECT_EQ(platform::encoding::base64_decode(file.challenge)->size(), 80u);
    EXPECT_EQ(file.password.kdf, "argon2id");
    EXPECT_EQ(file.password.m_cost, 19456u);
    EXPECT_EQ(file.password.t_cost, 2u);
    EXPECT_EQ(file.password.p_cost, 1u);
    EXPECT_EQ(file.password.salt.size(), 24u);
    EXPECT_EQ(file.password.wrapped_key.size(), 108u);
    EXPECT_EQ(file.updated_at, 1700000000u);
    EXPECT_FALSE(file.replaces);
    // A clock before 1970 gives a negative time, which is stored as 0 instead of wrapping to a
    // huge unsigned number.
    EXPECT_EQ(create_env_key(key, "p", -5).value().updated_at, 0u);
    // The challenge tells whether a data key belongs to this file without any password.
    EXPECT_TRUE(file.opens_challenge(key));

    EXPECT_EQ(unlock_env_key(file, "correct horse").value(), key);
    EXPECT_EQ(unlock_env_key(file, domain::sync::format_recovery_key(key)).value(), key);
    // The recovery key needs no key derivation at all.
    auto other_kdf = file;
    // A derivation name that isn't supported blocks the password alone; the recovery key carries
    // the data key itself.
    other_kdf.password.kdf = "scrypt";
    EXPECT_EQ(unlock_env_key(other_kdf, domain::sync::format_recovery_key(key)).value(), key);
    EXPECT_FALSE(unlock_env_key(other_kdf, "correct horse"));

    // A new password keeps the data key, so the recovery key stays valid.
    auto changed = create_env_key(key, "battery staple", 1700000100).value();
    EXPECT_EQ(unlock_env_key(changed, "battery staple").value(), key);
    EXPECT_EQ(unlock_env_key(changed, domain::sync::format_recovery_key(key)).value(), key);
    EXPECT_FALSE(unlock_env_key(changed, "correct horse"));
    // The challenge differs even under the same data key, so compare keys by opening the challenge
    // and not by its text.
    EXPECT_NE(changed.challenge, file.challenge);
}

// One message covers every cause, so a caller can't tell a mistyped password from a damaged key
// file.
TEST(SyncKeyFile, EveryUnlockFailureReadsTheSame) {
    auto const key = key_of(2);
    auto const file = create_env_key(key, "pw", 1).value();
    // Same password, different data key: "pw" does open this file's wrapped key, but the key it
    // gives fails the first file's challenge. That is how the two mixed cases below are caught.
    auto other = create_env_key(key_of(3), "pw", 1).value();
    // Changes a copy, so each case starts from the intact file and damages one thing.
    auto with = [&](auto change) {
        auto f = file;
        change(f);
        return f;
    };
    struct Case {
        char const* name;
        KeyFile file;
        std::string entered;
    } const cases[] = {
        {"wrong password", file, "wrong"},
        {"recovery key of another data key", file, domain::sync::format_recovery_key(key_of(9))},
        {"corrupt salt", with([](KeyFile& f) { f.password.salt = "!!"; }), "pw"},
        {"salt too short for Argon2", with([](KeyFile& f) { f.password.salt = "YQ=="; }), "pw"},
        {"corrupt wrapped key", with([](KeyFile& f) { f.password.wrapped_key = "AAAA"; }), "pw"},
        {"wrapped key of another file", with([&](KeyFile& f) { f.password = other.password; }), "pw"},
        {"challenge of another key", with([&](KeyFile& f) { f.challenge = other.challenge; }), "pw"},
        {"no lanes", with([](KeyFile& f) { f.password.p_cost = 0; }), "pw"},
        {"too little memory for the lanes",
         with([](KeyFile& f) { f.password.m_cost = 8, f.password.p_cost = 2; }), "pw"},
        {"no passes", with([](KeyFile& f) { f.password.t_cost = 0; }), "pw"},
        // Over the caps: refused before any derivation, however large.
        {"memory over the cap", with([](KeyFile& f) { f.password.m_cost = 262145; }), "pw"},
        {"passes over the cap", with([](KeyFile& f) { f.password.t_cost = 4000000000u; }), "pw"},
        {"lanes over the cap", with([](KeyFile& f) { f.password.p_cost = 17; }), "pw"},
        {"huge memory", with([](KeyFile& f) { f.password.m_cost = 4000000000u; }), "pw"},
    };
    // Argon2 wants at least 8 units of memory per lane, so a cost of 8 with 2 lanes is refused
    // where 16 would be the minimum. Zero lanes or passes are invalid too and must end in this
    // error, not in a crash.
    for (auto const& c : cases) {
        auto got = unlock_env_key(c.file, c.entered);
        ASSERT_FALSE(got) << c.name;
        EXPECT_EQ(got.error().message, "That password or recovery key doesn't unlock these environments")
            << c.name;
    }
    // A file with another valid cost still unlocks as it says.
    auto const strong = with([&](KeyFile& f) { f.password = create_env_key(key, "pw", 1).value().password; });
    // The replaced password section wraps the same data key, so the untouched challenge accepts
    // the key it yields.
    EXPECT_EQ(unlock_env_key(strong, "pw").value(), key);
}

TEST(SyncKeyStore, FileTextProtectsEveryRecoveryKey) {
    MarkerProtector protector;
    // No keys still make a valid document, an empty object with its newline, not an empty text.
    EXPECT_EQ(env_keys_text({}, protector).value(), "{}\n");

    EnvKeys keys;
    auto const key = key_of(4);
    auto file = create_env_key(key, "pw", 1700000000).value();
    keys["w1"] = EnvKey{file, key};
    auto const text = env_keys_text(keys, protector).value();
    auto const recovery = domain::sync::format_recovery_key(key);
    EXPECT_EQ(text.find(recovery), std::string::npos);
    // Looks for a piece from inside the recovery key as well, in case part of it were written
    // without its beginning.
    EXPECT_EQ(text.find(recovery.substr(2, 20)), std::string::npos);
    // The data key must not show up as raw bytes or as base64 either, since it opens the
    // environments just as the recovery key does.
    std::string_view raw(reinterpret_cast<char const*>(key.data()), key.size());
    EXPECT_EQ(text.find(raw), std::string::npos);
    EXPECT_EQ(text.find(platform::encoding::base64_encode(raw)), std::string::npos);
    // Indentation and member order are part of the format: recovery_key comes first, then keyfile.
    EXPECT_TRUE(text.starts_with("{\n  \"w1\": {\n    \"recovery_key\": \"P["));
    EXPECT_LT(text.find("\"recovery_key\""), text.find("\"keyfile\""));
    EXPECT_NE(text.find("\n    \"keyfile\": {\n      \"version\": 1,\n      \"cipher\""), std::string::npos);
    EXPECT_TRUE(text.ends_with("}\n}\n"));
    EXPECT_EQ(restore_env_keys(text, protector), keys);

    // One key that can't be protected fails the whole text, and the protector's own message is
    // passed on.
    protector.fail = true;
    auto failed = env_keys_text(keys, protector);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "no key for this user");
}

TEST(SyncKeyStore, RestoreKeepsWhatOpensItsOwnKeyFile) {
    MarkerProtector protector;
    auto const a = key_of(5);
    auto const b = key_of(6);
    auto const file_a = create_env_key(a, "pw", 1).value();
    auto const file_b = create_env_key(b, "pw", 1).value();
    // Builds an entry by hand, so a recovery key can be paired with a key file it doesn't open.
    auto member = [&](std::string const& ws, std::string const& recovery, KeyFile const& file) {
        return "\"" + ws + "\": {\"recovery_key\": \"" + recovery + "\", \"keyfile\": " + file.serialize() +
               "}";
    };
    // One recovery key is stored protected and the other in plain form; restoring has to accept
    // both.
    auto const protected_a = protector.protect(domain::sync::format_recovery_key(a)).value();
    auto const plain_b = domain::sync::format_recovery_key(b);

    // Damage has two grades. An entry whose recovery key is unreadable or doesn't open its key
    // file is dropped alone, while a broken structure, such as a missing keyfile or a repeated
    // workspace, discards the valid entries too.
    struct Case {
        char const* name;
        std::string text;
        std::vector<std::string> restored;
    } const cases[] = {
        {"protected and plain keys",
         "{" + member("w1", protected_a, file_a) + "," + member("w2", plain_b, file_b) + "}",
         {"w1", "w2"}},
        {"a key of another data key is skipped",
         "{" + member("w1", protected_a, file_b) + "," + member("w2", plain_b, file_b) + "}",
         {"w2"}},
        {"an unreadable recovery key is skipped", "{" + member("w1", "P[garbage]", file_a) + "}", {}},
        {"unknown members are ignored",
         "{\"w1\": {\"extra\": 1, \"recovery_key\": \"" + plain_b + "\", \"keyfile\": " + file_b.serialize() +
             "}}",
         {"w1"}},
        {"a member without keyfile spoils all",
         "{" + member("w2", plain_b, file_b) + ", \"w1\": {\"recovery_key\": \"x\"}}",
         {}},
        {"a repeated workspace spoils all",
         "{" + member("w2", plain_b, file_b) + "," + member("w2", plain_b, file_b) + "}",
         {}},
        {"not JSON", "{not json", {}},
        {"an array", "[]", {}},
        {"trailing text", "{" + member("w2", plain_b, file_b) + "} x", {}},
    };
    for (auto const& c : cases) {
        auto keys = restore_env_keys(c.text, protector);
        std::vector<std::string> got;
        // Only the workspace names are collected, so the expected lists must follow the order in
        // which the map is walked.
        for (auto const& [ws, key] : keys) got.push_back(ws);
        EXPECT_EQ(got, c.restored) << c.name;
    }
    auto keys = restore_env_keys("{" + member("w2", plain_b, file_b) + "}", protector);
    EXPECT_EQ(keys.at("w2").key, b);
    EXPECT_EQ(keys.at("w2").keyfile, file_b);
}

TEST(SyncKeyStore, SaveWritesAPrivateFileOrNothing) {
    Sandbox box;
    auto root = box.machine("a");
    MarkerProtector protector;
    EnvKeys keys;
    keys["w1"] = EnvKey{create_env_key(key_of(7), "pw", 1).value(), key_of(7)};
    save_env_keys(root, keys, protector);
    // Without the flush the write might still be waiting, and the checks below would read a
    // missing or older file.
    storage::coordinator::flush_storage();
    auto const path = env_keys_path(root);
    EXPECT_EQ(path, root / "local/sync-env-keys.json");
    // Read and write for the owner, nothing for anyone else.
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(restore_env_keys(text_of(path), protector), keys);

    // Turning one workspace off writes the other alone.
    keys["w2"] = EnvKey{create_env_key(key_of(8), "pw", 1).value(), key_of(8)};
    // Each save writes the whole map it is given, so a workspace erased here disappears from the
    // file with the next save.
    keys.erase("w1");
    save_env_keys(root, keys, protector);
    storage::coordinator::flush_storage();
    auto again = restore_env_keys(text_of(path), protector);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again.contains("w2"));

    // When protection fails nothing is written, not even the other keys.
    protector.fail = true;
    // The map now holds w2 and w3 while the file holds w2 alone, so a write that wrongly went
    // through would change the count checked at the end.
    keys["w3"] = EnvKey{create_env_key(key_of(9), "pw", 1).value(), key_of(9)};
    ::testing::internal::CaptureStderr();
    // Saving returns no error to the caller; the failure is reported on stderr, so capturing
    // starts before this call and ends after the flush.
    save_env_keys(root, keys, protector);
    storage::coordinator::flush_storage();
    auto const err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "failed to serialize " + path.string() + ": no key for this user\n");
    // The earlier file survives a failed save untouched, with its single entry.
    EXPECT_EQ(restore_env_keys(text_of(path), MarkerProtector{}).size(), 1u);
}

}  // namespace
}  // namespace app::git_sync
