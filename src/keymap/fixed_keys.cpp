/*
 * Lays out constant tables of titles and key texts, one for each place where the keys work, and
 * gives them out as one ordered list of titled groups. The entries are display text only and no
 * key is handled here, so a change to the code that answers a key has to be repeated in its table
 * by hand. The same keys may stand in several tables, since a table speaks for its own place:
 * Ctrl+C is "Copy" anywhere but "Close" in the branch and stash picker.
 */
#include "keymap/fixed_keys.h"

#include <array>

namespace keymap {

namespace {

// Keys that do the same thing share one entry: "Ctrl+Y, Ctrl+Shift+Z" reads as two ways to redo,
// not as a sequence.
constexpr FixedKey kAnywhere[] = {
    {"Send Request", "F5"},
    {"Search Response Body", "Ctrl+Shift+F"},
    {"Next Request Section", "Ctrl+]"},
    {"Previous Request Section", "Ctrl+["},
    {"Next Page Tab", "Ctrl+Tab"},
    {"Previous Page Tab", "Ctrl+Shift+Tab"},
    {"Rename Selected Collection or Folder", "F2"},
    {"Delete Selected Collection or Folder", "Ctrl+Delete"},
    {"Toggle Full Screen", "F11"},
    {"Copy", "Ctrl+C"},
    {"Cut", "Ctrl+X"},
    {"Paste", "Ctrl+V"},
    {"Select All", "Ctrl+A"},
    {"Undo", "Ctrl+Z"},
    {"Redo", "Ctrl+Y, Ctrl+Shift+Z"},
};

constexpr FixedKey kLists[] = {
    {"Move Through a List", "\u2191, \u2193"},
    {"Choose", "Enter"},
    {"Back or Close", "Esc"},
    {"Next Field", "Tab"},
    {"Previous Field", "Shift+Tab"},
};

constexpr FixedKey kResponseSearch[] = {
    {"Next Match", "Enter"},
    {"Previous Match", "Shift+Enter"},
    {"Clear, Then Close", "Esc"},
};

// A space with no comma before it marks a sequence: "Ctrl+G D" is Ctrl+G followed by D.
constexpr FixedKey kGitPanel[] = {
    {"Move Through Changes", "\u2191, \u2193, Home, End"},
    {"Stage or Unstage Selected", "Space"},
    {"Stage All", "Ctrl+Space"},
    {"Unstage All", "Ctrl+Shift+Space"},
    {"Open Selected", "Enter"},
    {"Open Selected Diff", "Alt+Enter"},
    {"Fold or Unfold", "\u2190, \u2192"},
    {"Discard Selected", "Delete, Backspace"},
    {"Copy Path", "Ctrl+Alt+C"},
    {"Copy Relative Path", "Ctrl+Alt+Shift+C"},
    {"Toggle Staged of Selected", "Ctrl+Alt+Y"},
    {"Entry Menu", "Shift+F10, Menu"},
    {"Commit", "Ctrl+Enter"},
    {"Amend Last Commit", "Ctrl+Shift+Enter"},
    {"Open Commit Editor", "Shift+Esc"},
    {"Changes Tab", "Ctrl+1"},
    {"History Tab", "Ctrl+2"},
    {"Open Project Diff", "Ctrl+G D"},
    {"Fetch", "Ctrl+G G"},
    {"Push", "Ctrl+G \u2191"},
    {"Force Push", "Ctrl+G Shift+\u2191"},
    {"Pull", "Ctrl+G \u2193"},
    {"Discard Tracked Changes", "Ctrl+G Backspace"},
    {"Discard Untracked Files", "Ctrl+G Shift+Backspace"},
};

constexpr FixedKey kGitPicker[] = {
    {"Next Entry", "Ctrl+N, Tab"},
    {"Previous Entry", "Ctrl+P, Shift+Tab"},
    {"First or Last Entry", "Home, End"},
    {"Other Tab", "Ctrl+Tab"},
    {"Branches Tab", "Alt+1"},
    {"Stashes Tab", "Alt+2"},
    {"Check Out or Apply", "Enter"},
    {"Pop Stash", "Ctrl+Enter"},
    {"Delete Branch or Drop Stash", "Ctrl+Shift+Backspace"},
    {"View Stash", "Ctrl+Shift+V"},
    {"Next Branch Filter", "Ctrl+Shift+I"},
    {"Branch Filter Menu", "Ctrl+K"},
    {"Close", "Ctrl+C"},
};

// A comma can also be the key itself. In "Shift+F7, Alt+," the first comma has a space after it
// and separates two alternatives; the last has none and belongs to the second.
constexpr FixedKey kProjectDiff[] = {
    {"Next Hunk", "F7, Alt+."},           {"Previous Hunk", "Shift+F7, Alt+,"},
    {"Stage Hunk and Go On", "Alt+Y"},    {"Unstage Hunk and Go On", "Alt+Shift+Y"},
    {"Toggle Hunk Staged", "Ctrl+Alt+Y"}, {"Fold or Unfold All Files", "Ctrl+Shift+Enter"},
    {"Restore Hunk", "Ctrl+K Ctrl+R"},
};

// The groups hold spans over the arrays above, which therefore need static storage. A new table
// needs a row here and a larger array size.
constexpr std::array<FixedKeyGroup, 6> kFixedKeyGroups{{
    {"Built In: Anywhere", kAnywhere},
    {"Built In: Lists, Menus and Dialogs", kLists},
    {"Built In: Response Search", kResponseSearch},
    {"Built In: Git Panel", kGitPanel},
    {"Built In: Branch and Stash Picker", kGitPicker},
    {"Built In: Project Diff", kProjectDiff},
}};

}  // namespace

std::span<FixedKeyGroup const> fixed_key_groups() { return kFixedKeyGroups; }

}  // namespace keymap
