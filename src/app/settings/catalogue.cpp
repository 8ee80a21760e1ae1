/*
 * Holds the fixed table of settings pages and searches it. A query is expected to have gone
 * through settings_query, because the candidate texts are lower-cased when compared while the
 * query is used as it stands. A page whose title matches is kept whole; otherwise it is cut down
 * to the switches and special sections that match, or dropped. Results refer to pages and switches
 * by index, so they have to be read together with settings_pages.
 */
#include "app/settings/catalogue.h"

#include <array>

#include "keymap/command.h"
#include "keymap/fixed_keys.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace app::settings {

namespace {

// Special sections have no switch rows to search, so these lists stand in for their text. The
// query is looked for as one substring of the whole list, so word order counts: "light dark" is
// found here, "dark theme" is not. Entries must be lower case.
constexpr std::string_view kThemeWords =
    "theme color palette default light dark one ayu gruvbox zed select appearance";
constexpr std::string_view kKeymapWords =
    "keymap base keyboard shortcut shortcuts preset bruno postman velmor yaak";
constexpr std::string_view kImportWords =
    "import data postman bruno insomnia yaak export collection backup migrate external link opencollection "
    "workspace sqlite";
constexpr std::string_view kScriptWords =
    "script syntax language postman bruno rhai velmor pm bru javascript js";
// The literals join into one string, and the space at the end of each piece keeps the words apart.
// It also lets a phrase run across pieces: "what to sync" matches over three of them.
constexpr std::string_view kSyncWords =
    "git sync auto automatic push pull now schedule interval minutes close closing quit repo remote url what "
    "to "
    "sync settings collections environments requests favorites history encryption password recovery key "
    "reset "
    "advanced panel";
constexpr std::string_view kDataWords =
    "data folder directory location files storage profile local open finder explorer reveal path";

bool contains(std::string_view text, std::string_view query) {
    return platform::ascii::lowered(text).find(query) != std::string::npos;
}

bool keymap_matches(std::string_view query) {
    if (contains(kKeymapWords, query)) return true;
    for (auto const& group : keymap::keymap_command_groups()) {
        if (contains(group.title, query)) return true;
        // The range includes both ends and steps through the enum's numeric values, so a group's
        // commands must be numbered without gaps.
        for (auto c = static_cast<std::size_t>(group.first); c <= static_cast<std::size_t>(group.last); ++c) {
            auto const& info = keymap::command_info(static_cast<keymap::KeymapCommand>(c));
            if (contains(info.title, query) || contains(info.shown_id, query)) return true;
        }
    }
    for (auto const& group : keymap::fixed_key_groups())
        for (auto const& key : group.keys)
            if (contains(key.title, query)) return true;
    return false;
}

// A row's position is its page number: Sync must stay at 6 and Keymap at 8 to agree with kSyncPage
// and kKeymapPage. A row too few for kSettingsPageCount would still compile and leave an untitled
// page at the end.
std::array<SettingsPage, kSettingsPageCount> build_pages() {
    return {{
        {"Appearance", shell::appearance_switches(), {.theme = true}},
        {"Params & Headers", shell::params_and_headers_switches(), {}},
        {"Requests", shell::request_switches(), {}},
        {"Scripts", {}, {.script_syntax = true}},
        {"Responses", shell::response_switches(), {}},
        {"Git", shell::git_switches(), {}},
        {"Sync", {}, {.sync = true}},
        {"Privacy", shell::telemetry_switches(), {}},
        {"Keymap", {}, {.keymap = true}},
        {"Import Data", {}, {.import = true}},
        {"Data", {}, {.data = true}},
    }};
}

}  // namespace

std::span<SettingsPage const, kSettingsPageCount> settings_pages() {
    // Built on the first call and kept for the rest of the program, so the returned span does not
    // dangle.
    static auto const pages = build_pages();
    return pages;
}

std::string settings_query(std::string_view typed) {
    return platform::ascii::lowered(platform::text::trim(typed));
}

std::vector<SettingsPageMatch> settings_pages_matching(std::string_view query) {
    std::vector<SettingsPageMatch> out;
    auto const pages = settings_pages();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        auto const& page = pages[p];
        SettingsPageMatch m;
        m.page = p;
        // A title hit skips the finer tests below, so "git" keeps every switch of the Git page,
        // whatever the labels say.
        if (query.empty() || contains(page.title, query)) {
            for (std::size_t i = 0; i < page.toggles.size(); ++i) m.toggles.push_back(i);
            m.sections = page.sections;
            out.push_back(std::move(m));
            continue;
        }
        for (std::size_t i = 0; i < page.toggles.size(); ++i) {
            auto const& t = page.toggles[i];
            if (contains(t.label, query) || contains(t.description, query)) m.toggles.push_back(i);
        }
        auto const& s = page.sections;
        // Each flag needs the page's own flag as well as a word match, so "shortcut" turns on the
        // keymap section on the Keymap page and nowhere else. A new section needs its own line
        // here.
        m.sections.theme = s.theme && contains(kThemeWords, query);
        m.sections.keymap = s.keymap && keymap_matches(query);
        m.sections.import = s.import && contains(kImportWords, query);
        m.sections.script_syntax = s.script_syntax && contains(kScriptWords, query);
        m.sections.sync = s.sync && contains(kSyncWords, query);
        m.sections.data = s.data && contains(kDataWords, query);
        if (!m.toggles.empty() || m.sections != SectionFlags{}) out.push_back(std::move(m));
    }
    return out;
}

SettingsPageMatch const* shown_settings_match(std::vector<SettingsPageMatch> const& matches,
                                              std::size_t chosen) {
    // The result points into the caller's vector and is valid while that vector is unchanged. With
    // pages 5 and 6 kept and 8 chosen, page 5 is returned.
    for (auto const& m : matches)
        if (m.page == chosen) return &m;
    return matches.empty() ? nullptr : &matches.front();
}

}  // namespace app::settings
