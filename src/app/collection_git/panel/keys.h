// The pure key tables of the git panel: what a key does on the project diff
// page, and which way the Changes list selection moves.
#pragma once

#include <cstdint>
#include <string_view>

namespace app::collection_git {

enum class DiffKeyAction : std::uint8_t {
    None,
    PreviousHunk,
    NextHunk,
    // Stage (or unstage) the selected hunk, then move to the next one.
    StageAndNext,
    UnstageAndNext,
    // Stage, or unstage when fully staged; no move.
    ToggleStaged,
    ToggleAllFiles,
    // The first key of the restore chord.
    ArmRestoreChord,
};

// The key compared in lower case.
DiffKeyAction diff_key_action(std::string_view key, bool control, bool alt, bool shift);

enum class ChangeMove : std::uint8_t { Next, Previous, First, Last };

}  // namespace app::collection_git
