/*
 * Converts the in-memory key map to a JSON file's text and back. Saving formats each key as
 * recovery text, protects it and hands the finished text to the storage writer. Restoring first
 * reads the whole file, then unprotects each entry and proves its key against the key file stored
 * beside it. Recovery texts held in between sit in wrappers that wipe them on scope exit.
 */
#include "app/git_sync/env_settings.h"

#include <sodium.h>

#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/paths.h"
#include "platform/json/reader.h"
#include "platform/records/read.h"
#include "platform/records/write.h"

namespace app::git_sync {

namespace {

// `recovery_key` holds protected text when written; when read it may also be plain text.
struct StoredEnvKey {
    std::string recovery_key;
    domain::sync::KeyFile keyfile;
};

// Recovery-key texts are the data keys themselves.
struct WipedText {
    std::string text;
    // Runs on early returns too, and wipes the buffer before the string releases it.
    ~WipedText() { sodium_memzero(text.data(), text.size()); }
};

}  // namespace

}  // namespace app::git_sync

// Stands outside app::git_sync because a specialization must be declared in a namespace enclosing
// its template.
template <>
struct platform::records::Record<app::git_sync::StoredEnvKey> {
    using T = app::git_sync::StoredEnvKey;
    static constexpr std::string_view name = "StoredEnvKey";
    static constexpr FieldInfo fields[] = {
        field<&T::recovery_key>("recovery_key").required(),
        field<&T::keyfile>("keyfile").required(),
    };
};

namespace app::git_sync {

std::filesystem::path env_keys_path(std::filesystem::path const& data_root) {
    return storage::root::local_dir(data_root) / kEnvKeysFileName;
}

platform::Result<std::string> env_keys_text(EnvKeys const& keys,
                                            platform::protect::UserDataProtector const& protector) {
    std::map<std::string, StoredEnvKey> stored;
    for (auto const& [workspace, key] : keys) {
        WipedText plain{domain::sync::format_recovery_key(key.key)};
        auto protected_text = protector.protect(plain.text);
        // One failure gives up the whole text: the file is replaced as a whole, so skipping an
        // entry would drop that workspace's key from disk.
        if (!protected_text) return platform::fail(std::move(protected_text).error().message);
        stored.emplace(workspace, StoredEnvKey{std::move(*protected_text), key.keyfile});
    }
    auto text = platform::records::write_json_pretty(stored);
    text += '\n';
    return text;
}

void save_env_keys(std::filesystem::path const& data_root, EnvKeys const& keys,
                   platform::protect::UserDataProtector const& protector) {
    auto path = env_keys_path(data_root);
    // Built before anything is posted, so a failure leaves the existing file alone.
    auto text = env_keys_text(keys, protector);
    if (!text) {
        std::fputs(fmt::format("failed to serialize {}: {}\n", path.string(), text.error().message).c_str(),
                   stderr);
        return;
    }
    storage::coordinator::post_write_file(std::move(path), std::move(*text),
                                          storage::root::FileAccess::owner_only);
}

void save_env_keys(std::filesystem::path const& data_root, EnvKeys const& keys) {
    save_env_keys(data_root, keys, platform::protect::user_data_protector());
}

EnvKeys restore_env_keys(std::string_view text, platform::protect::UserDataProtector const& protector) {
    // A repeated workspace or a trailing text makes the whole file unusable.
    auto read_all = [&]() -> platform::Result<std::vector<std::pair<std::string, StoredEnvKey>>> {
        // Reading sits in a lambda so that TRY can leave with an error, which the outer function
        // turns into an empty map.
        platform::json::Reader r(text, platform::json::strict_options);
        std::vector<std::pair<std::string, StoredEnvKey>> out;
        std::set<std::string, std::less<>> seen;
        TRY(r.begin_object());
        std::string scratch;
        while (TRY(r.next_member())) {
            std::string key(TRY(r.read_key(scratch)));
            auto stored = TRY(platform::records::read_json_node<StoredEnvKey>(r));
            if (!seen.insert(key).second) return platform::fail("repeated workspace " + key);
            out.emplace_back(std::move(key), std::move(stored));
        }
        TRY(r.end_object());
        TRY(r.finish());
        return out;
    };
    EnvKeys keys;
    auto entries = read_all();
    if (!entries) return keys;
    for (auto& [workspace, stored] : *entries) {
        WipedText recovery{std::move(stored.recovery_key)};
        if (auto opened = protector.unprotect(recovery.text)) {
            WipedText unprotected{std::move(*opened)};
            // The swap leaves the protected text in `unprotected`, so both buffers are wiped when
            // their owners go. When unprotecting fails, the text is tried as it stands.
            std::swap(recovery.text, unprotected.text);
        }
        auto key = domain::sync::parse_recovery_key(recovery.text);
        // Drops just this entry, unlike a parse error above, which drops them all.
        if (!key || !stored.keyfile.opens_challenge(*key)) continue;
        keys[workspace] = domain::sync::EnvKey{std::move(stored.keyfile), *key};
    }
    return keys;
}

}  // namespace app::git_sync
