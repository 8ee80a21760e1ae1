/*
 * Moves the model from a check through download and install to Ready or a failure. begin_check
 * raises the generation, and the later steps carry that number back; a result whose number no
 * longer matches leaves the model untouched. The state saved by begin_check returns through
 * finish_check, which falls back to it when no download follows.
 */
#include "app/update/state.h"

#include "app/update/download.h"

namespace app::update {

namespace {

// A finished or failed update outlasts a later check that brings nothing. An old CheckFailed does
// not: it becomes Idle.
UpdateState restored(UpdateState const& previous) {
    if (std::holds_alternative<state::Ready>(previous) ||
        std::holds_alternative<state::UpdateFailed>(previous))
        return previous;
    return state::Idle{};
}

}  // namespace

bool is_busy(UpdateState const& s) {
    return std::holds_alternative<state::Checking>(s) || std::holds_alternative<state::Downloading>(s) ||
           std::holds_alternative<state::Installing>(s);
}

std::optional<StartedCheck> begin_check(UpdateModel& m, bool manual) {
    // Refusing before the generation is raised keeps the running chain's results current.
    if (is_busy(m.state)) return std::nullopt;
    m.manual = manual;
    ++m.generation;
    // Copies the state before Checking overwrites it.
    StartedCheck started{m.generation, m.state, std::nullopt};
    m.state = state::Checking{};
    if (manual) started.status = StatusMessage{"Checking for Velmor updates\u2026", false};
    return started;
}

// Null means a stale result, while a CheckApplied with both fields empty means a quiet one that
// was applied. An automatic check that fails is quiet: it restores the earlier state and shows no
// error.
std::optional<CheckApplied> finish_check(UpdateModel& m, std::uint64_t generation,
                                         UpdateState const& previous, bool manual,
                                         CheckOutcome const& outcome) {
    if (m.generation != generation) return std::nullopt;
    CheckApplied out;
    if (std::holds_alternative<NothingNewer>(outcome)) {
        m.state = restored(previous);
        if (manual) out.status = StatusMessage{"Velmor is up to date", false};
    } else if (auto const* error = std::get_if<std::string>(&outcome)) {
        if (manual) {
            m.state = state::CheckFailed{*error};
            out.status = StatusMessage{"Update check failed: " + *error, true};
        } else {
            m.state = restored(previous);
        }
    } else {
        auto const& update = std::get<AvailableUpdate>(outcome);
        auto const version = update.version.text();
        m.state = state::Downloading{version, std::nullopt};
        out.status = StatusMessage{"Downloading Velmor " + version + "\u2026", false};
        out.download = update;
    }
    return out;
}

// Half of kProgressDone gives 0.5. The unknown marker is tested first, as it is no amount to
// divide, and clears the fraction.
bool apply_progress(UpdateModel& m, std::uint64_t generation, std::uint64_t millionths) {
    auto* d = std::get_if<state::Downloading>(&m.state);
    if (m.generation != generation || !d) return false;
    if (millionths == kProgressUnknown)
        d->progress.reset();
    else
        d->progress = static_cast<float>(millionths) / static_cast<float>(kProgressDone);
    return true;
}

std::optional<StatusMessage> finish_download(UpdateModel& m, std::uint64_t generation,
                                             std::string const& version,
                                             std::optional<std::string> const& error) {
    if (m.generation != generation) return std::nullopt;
    if (error) {
        m.state = state::UpdateFailed{version, *error};
        return StatusMessage{"Update download failed: " + *error, true};
    }
    // Installing still counts as busy, so no new check can raise the generation before
    // finish_install.
    m.state = state::Installing{version};
    return StatusMessage{"Installing Velmor " + version + "\u2026", false};
}

// Both outcomes end the busy period, so a new check may start, and restored() keeps either one.
std::optional<StatusMessage> finish_install(UpdateModel& m, std::uint64_t generation,
                                            std::string const& version,
                                            std::optional<std::string> const& error) {
    if (m.generation != generation) return std::nullopt;
    if (error) {
        m.state = state::UpdateFailed{version, *error};
        return StatusMessage{"Update installation failed: " + *error, true};
    }
    m.state = state::Ready{version};
    return StatusMessage{"Velmor " + version + " is ready to use", false};
}

}  // namespace app::update
