/*
 * Checks the built-in keymap files as text, as parsed sections and as the keystrokes they give
 * each command. The tests look a file up by path, parse it through sections_of and compare the
 * result with tables written out here. Section order matters, since several tests reach the
 * "TextInput" section by its index, 2. The command table is the reference for the Windows default
 * and the overlays, and the Linux and macOS defaults are then compared with its first column.
 */
#include "keymap/assets.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "keymap/keymap_file.h"
#include "keymap/load.h"

namespace keymap {
namespace {

std::vector<KeymapFileSection> sections_of(std::string_view path) {
    auto text = keymap_asset(path);
    EXPECT_TRUE(text) << path;
    // Returns before the missing text is dereferenced. The failure is recorded above, and the
    // caller gets an empty list.
    if (!text) return {};
    auto sections = parse_keymap(*text);
    EXPECT_TRUE(sections) << path << ": " << sections.error().message;
    return sections ? *sections : std::vector<KeymapFileSection>{};
}

TEST(keymap_files, LookupIsByExactPathInTableOrder) {
    std::vector<std::string_view> paths;
    for (auto const& f : keymap_files()) paths.push_back(f.path);
    EXPECT_EQ(paths,
              (std::vector<std::string_view>{
                  "keymaps/default-windows.json", "keymaps/default-linux.json", "keymaps/default-macos.json",
                  "keymaps/linux/postman.json", "keymaps/linux/yaak.json", "keymaps/linux/bruno.json",
                  "keymaps/macos/postman.json", "keymaps/macos/yaak.json", "keymaps/macos/bruno.json"}));
    // There are no overlays under a windows folder. The other misses show that lookup does not
    // fold case, drop a leading slash or "./", turn backslashes round or accept a folder.
    for (std::string_view missing :
         {"keymaps/windows/bruno.json", "keymaps/windows/yaak.json", "Keymaps/default-windows.json",
          "/keymaps/default-windows.json", "./keymaps/default-windows.json", "keymaps\\default-windows.json",
          "keymaps/", ""})
        EXPECT_FALSE(keymap_asset(missing)) << missing;
}

TEST(keymap_files, FilesAreTwoSpaceJsonWithCrLfAndTheirSections) {
    struct Case {
        std::string_view path;
        std::vector<std::string> contexts;  // "-" for a section without one
        // Zero skips the count, as the overlays have only a "Workspace" section and so nothing at
        // index 2.
        std::size_t text_input_bindings;
    };
    // The order is part of the check, and it puts "TextInput" at index 2, which this test and the
    // next one rely on.
    std::vector<std::string> const base = {"-",
                                           "Workspace",
                                           "TextInput",
                                           "TextInput && mode == full",
                                           "TextInput && mode == auto_height",
                                           "Picker > TextInput"};
    Case const cases[] = {
        {"keymaps/default-windows.json", base, 39},       {"keymaps/default-linux.json", base, 44},
        {"keymaps/default-macos.json", base, 47},         {"keymaps/linux/bruno.json", {"Workspace"}, 0},
        {"keymaps/linux/postman.json", {"Workspace"}, 0}, {"keymaps/linux/yaak.json", {"Workspace"}, 0},
        {"keymaps/macos/bruno.json", {"Workspace"}, 0},   {"keymaps/macos/postman.json", {"Workspace"}, 0},
        {"keymaps/macos/yaak.json", {"Workspace"}, 0},
    };
    for (auto const& c : cases) {
        auto text = *keymap_asset(c.path);
        // The opening bracket stands alone, the first object is indented by two spaces and its
        // first key by four.
        EXPECT_TRUE(text.starts_with("[\r\n  {\r\n    \"")) << c.path;
        EXPECT_TRUE(text.ends_with("}\r\n]\r\n")) << c.path;
        // A blank line would read "\r\n\r\n", which contains "\n\r", so this bars blank lines
        // between the entries.
        EXPECT_EQ(text.find("\n\r"), std::string_view::npos);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') {
                // Every line feed needs a carriage return before it. The assertion stops at the
                // first bare one instead of reporting each line of the file.
                ASSERT_EQ(text[i - 1], '\r') << c.path << " at " << i;
            }
        auto sections = sections_of(c.path);
        std::vector<std::string> contexts;
        for (auto const& s : sections) contexts.push_back(s.context.value_or("-"));
        EXPECT_EQ(contexts, c.contexts) << c.path;
        if (c.text_input_bindings) {
            EXPECT_EQ(sections[2].bindings.size(), c.text_input_bindings) << c.path;
        }
    }
    // Only the macOS text-input sections ask for key equivalents.
    auto mac = sections_of("keymaps/default-macos.json");
    // Indexes 2 and 5 are "TextInput" and "Picker > TextInput". The two mode sections between them
    // leave the flag off.
    std::vector<bool> flags;
    for (auto const& s : mac) flags.push_back(s.use_key_equivalents);
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true, false, false, true}));
    for (auto const& s : sections_of("keymaps/default-windows.json")) EXPECT_FALSE(s.use_key_equivalents);
}

TEST(keymap_files, DedicatedLinuxKeysSitBeforeTheirWindowsNeighbours) {
    // The bindings are copied, because the vector that sections_of returns is gone at the end of
    // this statement.
    auto linux = sections_of("keymaps/default-linux.json")[2].bindings;
    std::vector<std::string> keys;
    for (auto const& m : linux) keys.push_back(m.key);
    // A key that is not found gives keys.size(). A missing dedicated key therefore makes the left
    // side below size + 1, which no position can equal, so the check cannot pass by accident.
    auto at = [&](std::string_view k) { return std::find(keys.begin(), keys.end(), k) - keys.begin(); };
    for (auto [dedicated, next] :
         {std::pair{"cut", "shift-delete"}, std::pair{"copy", "ctrl-insert"},
          std::pair{"paste", "shift-insert"}, std::pair{"undo", "ctrl-z"}, std::pair{"redo", "ctrl-y"}})
        EXPECT_EQ(at(dedicated) + 1, at(next)) << dedicated;
}

// The application command bindings of every built-in file, command by
// command: default (Windows and Linux), Bruno, Postman, Yaak, then the macOS
// Bruno, Postman and Yaak overlays; keystrokes in file order.
struct CommandRow {
    KeymapCommand command;
    // One cell for each file, in the order of the columns array in the test below. Several
    // keystrokes are joined with ", ", and an empty cell means that the file does not bind the
    // command, which then keeps its default keystroke.
    char const* cells[7];
};
// Keystrokes are compared as text, so the order of modifiers counts: "alt-cmd-w" and "cmd-alt-w"
// would not match. SwitchToPreviousTab shows a cell with two keystrokes, "ctrl-{, ctrl-shift-[",
// in the order the file lists them.
CommandRow const kCommandTable[] = {
    {KeymapCommand::CloseTab, {"ctrl-w", "", "", "", "cmd-w", "cmd-w", "cmd-w"}},
    {KeymapCommand::CloseAllTabs,
     {"ctrl-shift-w", "", "ctrl-alt-w", "", "cmd-shift-w", "alt-cmd-w", "cmd-shift-w"}},
    {KeymapCommand::Save, {"ctrl-s", "", "", "", "cmd-s", "cmd-s", "cmd-s"}},
    {KeymapCommand::SaveAllTabs, {"ctrl-shift-s", "", "", "", "cmd-shift-s", "cmd-shift-s", "cmd-shift-s"}},
    {KeymapCommand::ReopenLastClosedTab,
     {"ctrl-shift-t", "", "", "", "cmd-shift-t", "cmd-shift-t", "cmd-shift-t"}},
    {KeymapCommand::SwitchToTabGroup, {"ctrl-1", "", "", "", "cmd-1", "cmd-1", "cmd-1"}},
    {KeymapCommand::SwitchToLastTab, {"ctrl-9", "", "", "", "cmd-9", "cmd-9", "cmd-9"}},
    {KeymapCommand::SwitchToPreviousTab,
     {"ctrl-shift-tab", "ctrl-{, ctrl-shift-[", "ctrl-shift-tab", "", "cmd-shift-[", "ctrl-shift-tab",
      "ctrl-shift-tab"}},
    {KeymapCommand::SwitchToNextTab,
     {"ctrl-tab", "ctrl-}, ctrl-shift-]", "ctrl-tab", "", "cmd-shift-]", "ctrl-tab", "ctrl-tab"}},
    {KeymapCommand::MoveTabLeft,
     {"ctrl-alt-[", "ctrl-[", "ctrl-shift-up", "", "cmd-[", "shift-cmd-up", "alt-cmd-["}},
    {KeymapCommand::MoveTabRight,
     {"ctrl-alt-]", "ctrl-]", "ctrl-shift-down", "", "cmd-]", "shift-cmd-down", "alt-cmd-]"}},
    {KeymapCommand::SidebarSearch, {"ctrl-f", "ctrl-f", "ctrl-f", "ctrl-f", "cmd-f", "cmd-f", "cmd-f"}},
    {KeymapCommand::CopyItem, {"ctrl-c", "", "", "", "cmd-c", "cmd-c", "cmd-c"}},
    {KeymapCommand::PasteItem, {"ctrl-v", "", "", "", "cmd-v", "cmd-v", "cmd-v"}},
    {KeymapCommand::CloneItem, {"ctrl-d", "", "", "", "cmd-d", "cmd-d", "cmd-d"}},
    {KeymapCommand::RenameItem, {"f2", "ctrl-r", "ctrl-e", "", "cmd-r", "cmd-e", "ctrl-shift-r"}},
    {KeymapCommand::CollapseSidebar, {"ctrl-b", "ctrl-\\", "ctrl-\\", "", "cmd-\\", "cmd-\\", "cmd-b"}},
    {KeymapCommand::SendRequest,
     {"f5", "ctrl-enter", "ctrl-enter", "ctrl-enter", "cmd-enter", "cmd-enter", "cmd-enter"}},
    {KeymapCommand::ChangeLayout, {"ctrl-j", "", "ctrl-alt-v", "", "cmd-j", "alt-cmd-v", "cmd-j"}},
    {KeymapCommand::FocusUrl, {"ctrl-l", "", "", "", "cmd-l", "cmd-l", "cmd-l"}},
    {KeymapCommand::ShowCookies,
     {"ctrl-shift-k", "ctrl-shift-k", "ctrl-alt-c", "", "cmd-shift-k", "alt-cmd-c", "cmd-shift-k"}},
    {KeymapCommand::OpenCollection, {"ctrl-o", "", "", "", "cmd-o", "cmd-o", "cmd-o"}},
    {KeymapCommand::ImportCollection,
     {"ctrl-shift-i", "", "ctrl-shift-o", "", "cmd-shift-i", "shift-cmd-o", "cmd-shift-i"}},
    {KeymapCommand::EditEnvironment,
     {"ctrl-alt-e", "ctrl-e", "ctrl-alt-e", "ctrl-shift-e", "cmd-e", "alt-cmd-e", "shift-cmd-e"}},
    {KeymapCommand::NewRequest, {"ctrl-n", "", "", "", "cmd-n", "cmd-n", "cmd-n"}},
    {KeymapCommand::GlobalSearch, {"ctrl-alt-w", "ctrl-k", "ctrl-k", "ctrl-k", "cmd-k", "cmd-k", "cmd-k"}},
    {KeymapCommand::ToggleCodePanel,
     {"ctrl-alt-b", "ctrl-alt-b", "ctrl-alt-m", "", "cmd-alt-b", "alt-cmd-m", "cmd-alt-b"}},
    {KeymapCommand::SelectTheme,
     {"ctrl-t", "ctrl-alt-t", "ctrl-alt-t", "ctrl-alt-t", "cmd-alt-t", "cmd-alt-t", "cmd-alt-t"}},
    {KeymapCommand::OpenTerminal, {"ctrl-alt-t", "ctrl-t", "ctrl-t", "ctrl-t", "cmd-t", "cmd-t", "cmd-t"}},
    {KeymapCommand::GitFocusPanel, {"ctrl-shift-g", "", "", "", "", "", ""}},
    {KeymapCommand::GitStageEntry, {"alt-y", "", "", "", "", "", ""}},
    {KeymapCommand::GitUnstageEntry, {"alt-shift-y", "", "", "", "", "", ""}},
    {KeymapCommand::OpenPreferences, {"ctrl-,", "", "", "", "cmd-,", "cmd-,", "cmd-,"}},
    {KeymapCommand::CloseApp, {"ctrl-q", "ctrl-shift-q", "ctrl-shift-w", "", "cmd-q", "cmd-q", "cmd-q"}},
};

TEST(keymap_files, CommandBindingsOfEveryFileFollowTheTable) {
    // A command added without a row fails here, before the loops below could pass over it
    // unnoticed.
    ASSERT_EQ(std::size(kCommandTable), kCommandCount);
    // Must keep the order of CommandRow::cells, since one index selects both the file and the
    // cell.
    char const* const columns[7] = {"keymaps/default-windows.json", "keymaps/linux/bruno.json",
                                    "keymaps/linux/postman.json",   "keymaps/linux/yaak.json",
                                    "keymaps/macos/bruno.json",     "keymaps/macos/postman.json",
                                    "keymaps/macos/yaak.json"};
    for (int col = 0; col < 7; ++col) {
        auto sections = sections_of(columns[col]);
        std::size_t bound = 0;
        for (auto const& row : kCommandTable) {
            auto keys = command_keystrokes(sections, row.command);
            // Counts keystrokes, not commands, because one command may have several in a file.
            bound += keys.size();
            // Joining an empty list gives empty text, so an unbound command matches an empty cell
            // without a special case.
            EXPECT_EQ(fmt::format("{}", fmt::join(keys, ", ")), row.cells[col])
                << columns[col] << " " << command_info(row.command).name;
        }
        // Nothing else is bound in the workspace sections.
        for (auto const& s : sections)
            if (s.context == "Workspace") {
                // bound holds the keystrokes found for all the listed commands, so a larger
                // section has an entry that belongs to none of them. For example, the Yaak column
                // of the Linux overlays has six filled cells, so its "Workspace" section must have
                // exactly 6 entries. This works because each of these files has a single
                // "Workspace" section.
                EXPECT_EQ(s.bindings.size(), bound) << columns[col];
            }
    }
    // The Linux default binds the commands as the Windows one; macOS moves only SidebarSearch.
    auto linux = sections_of("keymaps/default-linux.json");
    auto mac = sections_of("keymaps/default-macos.json");
    for (auto const& row : kCommandTable) {
        EXPECT_EQ(fmt::format("{}", fmt::join(command_keystrokes(linux, row.command), ", ")), row.cells[0]);
        // The macOS default keeps the ctrl keystrokes for the other commands, such as "ctrl-s" for
        // Save. The cmd forms in the last three columns come from the overlays.
        auto expected = row.command == KeymapCommand::SidebarSearch ? std::string("cmd-f") : row.cells[0];
        EXPECT_EQ(fmt::format("{}", fmt::join(command_keystrokes(mac, row.command), ", ")), expected);
    }
}

TEST(keymap_files, ReaderEdgeCases) {
    struct Case {
        char const* name;
        char const* text;
        // Number of sections expected. Comments, trailing commas and unknown keys are all accepted
        // and add none.
        std::size_t sections;
    };
    Case const cases[] = {
        {"empty array", "[]", 0},
        {"comment first", "// nothing bound\n[]", 0},
        {"block comment", "/* a */ [ /* b */ ] /* c */", 0},
        {"trailing commas", R"([{"bindings": {"f5": "velmor::SendRequest",},},])", 1},
        {"unknown key", R"([{"comment": "x", "bindings": {}}])", 1},
    };
    for (auto const& c : cases) {
        auto r = parse_keymap(c.text);
        ASSERT_TRUE(r) << c.name << ": " << r.error().message;
        EXPECT_EQ(r->size(), c.sections) << c.name;
    }
    // A null context and one made only of spaces both parse.
    auto blank = parse_keymap(R"([{"context": null}, {"context": "   "}])");
    ASSERT_TRUE(blank);
    // Loading has to accept the blank context too: it must not be reported as an invalid
    // predicate. The line break inside the raw string is plain JSON whitespace.
    EXPECT_TRUE(
        keymap::load_keymap_bindings(PlatformKind::Windows, KeymapPreset::Velmor, R"([{"context": "   ",
        "bindings": {"f6": "velmor::Save"}}])")
            .errors.empty());
    // A repeated key keeps its first position but takes its last value. Three entries shrink to
    // two: "f5" stays at index 0 and now holds "velmor::SendRequest", and "f6" follows with its
    // null.
    auto twice =
        parse_keymap(R"([{"bindings": {"f5": "velmor::Save", "f6": null, "f5": "velmor::SendRequest"}}])");
    ASSERT_TRUE(twice);
    auto const& members = (*twice)[0].bindings.members();
    // Guards the indexing below. The null value counts as a member.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].key, "f5");
    EXPECT_EQ(members[0].value.as_string(), "velmor::SendRequest");
    // Text after the closing bracket is an error, and so is an element that is not an object.
    EXPECT_FALSE(parse_keymap("[] x"));
    EXPECT_FALSE(parse_keymap("[1]"));
}

}  // namespace
}  // namespace keymap
