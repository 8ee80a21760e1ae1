// The self-update state (`UpdateState`) and the transitions of a check,
// its download and its installer run, with the status-line texts each one
// shows. Pure functions over `UpdateModel`; the tasks in app/update.cpp
// run the blocking steps and apply their results here on the UI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "app/update/check.h"

namespace app::update {

namespace state {
struct Idle {
    bool operator==(Idle const&) const = default;
};
struct Checking {
    bool operator==(Checking const&) const = default;
};
struct Downloading {
    std::string version;
    std::optional<float> progress;
    bool operator==(Downloading const&) const = default;
};
struct Installing {
    std::string version;
    bool operator==(Installing const&) const = default;
};
struct Ready {
    std::string version;
    bool operator==(Ready const&) const = default;
};
struct UpdateFailed {
    std::string version;
    std::string error;
    bool operator==(UpdateFailed const&) const = default;
};
struct CheckFailed {
    std::string error;
    bool operator==(CheckFailed const&) const = default;
};
}  // namespace state

using UpdateState = std::variant<state::Idle, state::Checking, state::Downloading, state::Installing,
                                 state::Ready, state::UpdateFailed, state::CheckFailed>;

struct StatusMessage {
    std::string text;
    bool is_error = false;
};

struct UpdateModel {
    UpdateState state;
    std::uint64_t generation = 0;
    bool manual = false;
};

bool is_busy(UpdateState const& s);

// A check that may start: its generation and the state to fall back to.
struct StartedCheck {
    std::uint64_t generation = 0;
    UpdateState previous;
    std::optional<StatusMessage> status;
};
std::optional<StartedCheck> begin_check(UpdateModel& m, bool manual);

// Applies a check's outcome when its generation is current. Returns the
// status to show (if any) and, when a download should start, the update.
struct CheckApplied {
    std::optional<StatusMessage> status;
    std::optional<AvailableUpdate> download;
};
std::optional<CheckApplied> finish_check(UpdateModel& m, std::uint64_t generation,
                                         UpdateState const& previous, bool manual,
                                         CheckOutcome const& outcome);

// Mirrors the progress (millionths, or unknown); false once the chain moved on.
bool apply_progress(UpdateModel& m, std::uint64_t generation, std::uint64_t millionths);

// Download result: Installing or UpdateFailed, with its status.
std::optional<StatusMessage> finish_download(UpdateModel& m, std::uint64_t generation,
                                             std::string const& version,
                                             std::optional<std::string> const& error);
// Installer result: Ready or UpdateFailed, with its status.
std::optional<StatusMessage> finish_install(UpdateModel& m, std::uint64_t generation,
                                            std::string const& version,
                                            std::optional<std::string> const& error);

}  // namespace app::update
