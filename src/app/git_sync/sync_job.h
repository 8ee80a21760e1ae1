// What a background job of profile sync is given (`SyncJob`, `JobPlace`)
// and the channel its git credential questions travel on (`PromptBridge`).
// A job never sees the application: these copies are all it reads.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/collection_git/askpass.h"
#include "domain/sync/env_key.h"
#include "domain/sync/records.h"
#include "platform/result.h"

namespace app::storage::coordinator {
class StorageWriter;
}

namespace app::git_sync {

struct SyncJob {
    std::string url;
    std::optional<domain::sync::EnvKey> env_key;
    domain::sync::SyncScope scope;
};

using collection_git::AskpassSession;

// None refuses every question at once (the automatic and closing pushes).
using PromptBridge = std::optional<collection_git::PromptSender>;

// The failure of a step, in the user's words.
struct FailedText {
    std::string message;
};

// Where the job's profile lives and the writer whose queued saves it waits
// for before reading it.
struct JobPlace {
    std::filesystem::path data_root;
    storage::coordinator::StorageWriter* writer = nullptr;

    std::filesystem::path profile() const { return data_root / "profile"; }
    // Blocks until the writer has written what was posted before.
    void flush() const;
};

// The askpass session for a job's remote git runs.
platform::Result<AskpassSession> open_askpass(PromptBridge bridge);

// The first line of a text, without a carriage return before its break.
std::string first_line(std::string_view text);

}  // namespace app::git_sync
