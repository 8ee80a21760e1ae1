// Reads arbitrary bytes as every file of profile sync that can come from
// another machine or a damaged disk: a key file (and its unlock, at costs
// small enough to fuzz), a sealed blob and a sealed text, a recovery key,
// the bases map, the stored key store, git's name-status lines with the
// commit message and preview rows made of them, a settings document with
// its flattening and comparison, and tree paths. What reads is written and
// read again and must come back equal. None of it may crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/git_sync/commit_message.h"
#include "app/git_sync/crypto.h"
#include "app/git_sync/diff/preview.h"
#include "app/git_sync/diff/settings_compare.h"
#include "app/git_sync/env_settings.h"
#include "app/git_sync/path_kind.h"
#include "domain/sync/env_key.h"
#include "domain/sync/records.h"
#include "platform/records/read.h"

namespace {

using domain::sync::DataKey;

// Protects by prefixing, so both the protected and the plain reading of a
// stored key are exercised.
class PrefixProtector final : public platform::protect::UserDataProtector {
public:
    platform::Result<std::string> protect(std::string_view plain) const override {
        return "p:" + std::string(plain);
    }
    platform::Result<std::string> unprotect(std::string_view text) const override {
        if (!text.starts_with("p:")) return platform::fail("plain");
        return std::string(text.substr(2));
    }
};

void check(bool ok) {
    if (!ok) std::abort();
}

DataKey fixed_key() {
    DataKey k{};
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return k;
}

void key_file(std::string_view text) {
    auto file = domain::sync::KeyFile::deserialize(text);
    if (!file) return;
    check(domain::sync::KeyFile::deserialize(file->serialize()).value() == *file);
    auto const key = fixed_key();
    (void)file->opens_challenge(key);
    (void)domain::sync::EnvKey{*file, key}.accepts_key_file(*file);
    auto const& w = file->password;
    if (w.m_cost <= 64 && w.t_cost <= 2 && w.p_cost <= 2)
        (void)app::git_sync::unlock_env_key(*file, "password");
}

void sealed(std::string_view bytes) {
    auto const key = fixed_key();
    if (auto plain = domain::sync::open_sealed(key, bytes, "ad")) {
        check(domain::sync::seal_env_value(key, domain::sync::SealNonce{}, *plain, "ad").size() ==
              plain->size() + 48);
    }
    (void)domain::sync::open_sealed_secrets(key, "environments/x.yml", bytes);
    auto text = domain::sync::seal_secrets_text(key, "n", bytes);
    check(domain::sync::open_sealed_secrets(key, "n", text).value() == bytes);
}

void recovery(std::string_view text) {
    auto key = domain::sync::parse_recovery_key(text);
    if (!key) return;
    check(domain::sync::parse_recovery_key(domain::sync::format_recovery_key(*key)) == key);
}

void bases(std::string_view text) {
    auto map = platform::records::read_json_bytes<domain::sync::SyncBases>(text);
    if (!map) return;
    check(platform::records::read_json_bytes<domain::sync::SyncBases>(domain::sync::sync_bases_text(*map))
              .value() == *map);
}

void key_store(std::string_view text) {
    PrefixProtector protector;
    auto keys = app::git_sync::restore_env_keys(text, protector);
    if (keys.empty()) return;
    auto written = app::git_sync::env_keys_text(keys, protector).value();
    check(app::git_sync::restore_env_keys(written, protector) == keys);
}

void name_status(std::string_view text) {
    (void)app::git_sync::sync_commit_message(text);
    (void)app::git_sync::parse_pending_changes(text, "w1", false, "/nonexistent/repo", "/nonexistent/tree",
                                               "/nonexistent/index");
    (void)app::git_sync::classify_sync_path(text);
    (void)app::git_sync::sync_item_name(text);
}

void settings(std::string_view text) {
    auto doc = app::git_sync::read_settings_document(text);
    if (!doc) return;
    for (auto const& [key, value] : app::git_sync::flatten_settings(*doc))
        (void)app::git_sync::setting_value_text(key, value);
    check(app::git_sync::compare_settings(*doc, *doc).empty());
    (void)app::git_sync::compare_settings(*doc, platform::json::Value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const bytes(reinterpret_cast<char const*>(data), size);
    key_file(bytes);
    sealed(bytes);
    recovery(bytes);
    bases(bytes);
    key_store(bytes);
    name_status(bytes);
    settings(bytes);
    return 0;
}
