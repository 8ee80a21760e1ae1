/*
 * Checks how Bruno's data folder and collections are found on a machine built in a temporary
 * folder. Each test lays out files and environment variables, runs a finder and compares the notes
 * or entries it returns. Collections come from three sources in turn: the recent list in
 * preferences.json, one workspace.yml, and a walk of the default location. The walks are also
 * tested alone for their depth limit, skipped folders and links that loop.
 */
#include "domain/onboarding/bruno.h"

#include <gtest/gtest.h>

#include "domain/onboarding/fixture.h"

namespace domain::onboarding {
// Lets GoogleTest print an entry field by field when a comparison fails. It has to stand in the
// entry's own namespace, as it is found by argument-dependent lookup.
inline void PrintTo(BrunoFolderEntry const& e, std::ostream* os) {
    *os << "{" << static_cast<int>(e.kind) << ", " << e.name << ", " << e.path << ", " << e.detail << ", "
        << e.file_count << ", " << static_cast<int>(e.origin) << "}";
}
}  // namespace domain::onboarding

namespace {

using namespace domain::onboarding;
using onboarding_test::Machine;
namespace fs = std::filesystem;
using K = BrunoFolderKind;
using O = BrunoFolderOrigin;

// Builds preferences.json by joining text. Nothing is escaped, so paths must be free of quotes and
// backslashes, and general is pasted in as ready JSON members; an empty one gives an empty object.
std::string preferences(std::vector<std::string> const& recent, std::string const& general) {
    std::string list;
    for (auto const& r : recent) list += (list.empty() ? "\"" : ", \"") + r + "\"";
    return "{\"lastOpenedCollections\": [" + list + "], \"preferences\": {\"general\": {" + general + "}}}";
}

// The collections text is pasted under its key as it is, so each item brings its own indent and
// line end.
void workspace(Machine const& m, fs::path const& folder, std::string const& collections) {
    m.file(folder / "workspace.yml", "name: ws\ncollections:\n" + collections);
}

TEST(BrunoDiscovery, DetectionAndTheDataFolder) {
    struct Case {
        char const* name;
        void (*setup)(Machine&);
        std::string note;
        bool data;
    };
    // The setups capture nothing, as they are stored as plain function pointers; all they need
    // comes through the machine.
    std::vector<Case> const cases = {
        {"nothing", [](Machine&) {}, "", false},
        {"APPDATA data folder",
         [](Machine& m) {
             m.env.set("APPDATA", m.root() / "roaming");
             m.folder("roaming/bruno");
         },
         "Found Bruno user data at <root>/roaming/bruno", true},
        {"the config home when APPDATA is unset",
         [](Machine& m) {
             m.env.set("HOME", m.root() / "home");
             m.folder("home/.config/bruno");
         },
         "Found Bruno user data at <root>/home/.config/bruno", true},
        {"installation only",
         [](Machine& m) {
             // An installation or a launcher counts as detected but gives no data folder, so the
             // two results are checked apart.
             m.env.set("LOCALAPPDATA", m.root() / "local");
             m.folder("local/Programs/Bruno");
         },
         std::string(kBrunoInstallNote), false},
        {"found by the locator",
         [](Machine& m) {
             m.env.set("PATH", m.root() / "bin");
             m.file("bin/bruno");
         },
         "Found Bruno launcher at <root>/bin/bruno", false},
    };
    for (auto const& c : cases) {
        // A new machine for each case restores the environment, so variables set by one case do
        // not reach the next.
        Machine m;
        c.setup(m);
        auto found = find_bruno_install();
        auto note = c.note;
        // The temporary path is known only at run time, so the six characters of the placeholder
        // are replaced here.
        if (auto at = note.find("<root>"); at != std::string::npos) note.replace(at, 6, m.root().string());
        EXPECT_EQ(found.note, note.empty() ? std::nullopt : std::optional(note)) << c.name;
        EXPECT_EQ(found.detected, !note.empty()) << c.name;
        EXPECT_EQ(bruno_data_folder().has_value(), c.data) << c.name;
    }
}

TEST(BrunoDiscovery, GathersRecentWorkspaceAndDefaultFoldersOnce) {
    Machine m;
    auto data = m.folder("bruno");
    auto api = m.folder("Work/Api");
    m.file("Work/Api/opencollection.yml", "info:\n  name: Shop API\n");
    // Five files below this folder end in yml in some letter case, yet three are expected as
    // requests, so the figure is not a plain count by extension.
    m.file("Work/Api/get.yml", "x");
    m.file("Work/Api/post.yml", "x");
    m.file("Work/Api/environments/dev.yml", "x");
    m.file("Work/Api/notes.YML", "x");
    auto legacy = m.folder("ws/legacy");
    m.file("ws/legacy/bruno.json", R"({"name": "Legacy"})");
    m.file("ws/legacy/one.bru", "x");
    // A name that is only a dot and letters has no extension for std::filesystem, so this file is
    // not counted and one request file remains.
    m.file("ws/legacy/.bru", "x");
    m.folder("defaults/deep/a/b/c/d");
    m.file("defaults/deep/a/b/c/bruno.json", "{}");
    // This marker lies below c, which is a collection already, so it gives no entry of its own.
    m.file("defaults/deep/a/b/c/d/bruno.json", "{}");
    m.file("defaults/node_modules/pkg/bruno.json", "{}");
    m.file("defaults/oc/opencollection.yml", "info: {}\n");
    // The same folder in lower case with a slash at the end. It must be recognised as the recent
    // Api entry; otherwise it would be listed again as missing.
    auto lower_api = (m.root() / "work/api/").string();
    // The blank recent path is dropped, while the one that is gone stays as a missing entry. The
    // configured workspace folder does not exist, so the choice falls to the numbered folders.
    m.file("bruno/preferences.json",
           preferences({api.string(), (m.root() / "gone/Old").string(), "  "},
                       "\"defaultWorkspacePath\": \"" + (m.root() / "nowhere").string() +
                           "\", \"defaultLocation\": \"" + (m.root() / "defaults").string() + "\""));
    // Must not be read: the numbered folder written next goes before the plain one, so an entry
    // named Wrong would show a wrong choice.
    workspace(m, "bruno/default-workspace", "  - {name: Wrong, path: " + (m.root() / "x").string() + "}\n");
    // The relative path starts from the folder of this workspace.yml: two levels up from
    // bruno/default-workspace-2 is the root, giving ws/legacy. Items with an empty name or no path
    // are dropped, and a path to a file is kept as unrecognized.
    workspace(m, "bruno/default-workspace-2",
              "  - {name: ' Legacy name ', path: ../../ws/legacy}\n"
              "  - {name: Same, path: '" +
                  lower_api + "'}\n  - {name: '', path: /nope}\n  - {name: NoPath}\n  - {name: File, path: " +
                  (m.root() / "bruno/preferences.json").string() + "}\n");
    auto folders = find_bruno_collections(data);
    // The order matters: recent entries, then workspace entries, then the default location. Names
    // from the marker files win over the workspace's names, as Legacy shows; oc and c have no name
    // in theirs and take the folder's.
    std::vector<BrunoFolderEntry> const expected = {
        {K::OpenCollection, "Shop API", api, "3 request files \u00b7 recently opened in Bruno", 3,
         O::RecentlyOpened},
        {K::Missing, "Old", m.root() / "gone/Old", "recently opened in Bruno", 0, O::RecentlyOpened},
        {K::NativeBruno, "Legacy", legacy, "1 request file \u00b7 in Bruno workspace", 1, O::InWorkspace},
        {K::Unrecognized, "File", m.root() / "bruno/preferences.json", "not a directory", 0, O::InWorkspace},
        {K::OpenCollection, "oc", m.root() / "defaults/oc",
         "0 request files \u00b7 in Bruno's default folder", 0, O::DefaultLocation},
        {K::NativeBruno, "c", m.root() / "defaults/deep/a/b/c",
         "0 request files \u00b7 in Bruno's default folder", 0, O::DefaultLocation},
    };
    EXPECT_EQ(folders, expected);
}

TEST(BrunoDiscovery, WorkspaceFolderChoice) {
    struct Case {
        char const* name;
        bool configured;            // defaultWorkspacePath names folder "mine" with a workspace.yml
        std::vector<int> numbered;  // default-workspace-N folders with a workspace.yml
        bool plain;                 // default-workspace holds one
        std::string expected;       // the hint of the one collection listed
    };
    std::vector<Case> const cases = {
        {"the configured folder first", true, {3}, true, "mine"},
        {"the highest number next", false, {2, 7}, true, "7"},
        {"99 is the highest looked at", false, {99, 100}, false, "99"},
        {"the plain folder last", false, {}, true, "plain"},
        {"none", false, {}, false, ""},
    };
    for (auto const& c : cases) {
        Machine m;
        auto data = m.folder("bruno");
        // A workspace path is configured in every case, but the folder empty has no workspace.yml,
        // so the search has to go on past it.
        m.file("bruno/preferences.json",
               preferences({}, "\"defaultWorkspacePath\": \"" +
                                   (m.root() / (c.configured ? "mine" : "empty")).string() + "\""));
        m.folder("empty");
        // The path does not exist, so the entry is listed as missing under its hint, and that name
        // tells which workspace.yml was read.
        auto entry = [&](std::string const& hint) {
            return "  - {name: '" + hint + "', path: /gone/" + hint + "}\n";
        };
        if (c.configured) workspace(m, "mine", entry("mine"));
        for (int n : c.numbered)
            workspace(m, "bruno/default-workspace-" + std::to_string(n), entry(std::to_string(n)));
        if (c.plain) workspace(m, "bruno/default-workspace", entry("plain"));
        auto folders = find_bruno_collections(data);
        if (c.expected.empty()) {
            EXPECT_TRUE(folders.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(folders.size(), 1u) << c.name;
        EXPECT_EQ(folders[0].name, c.expected) << c.name;
        EXPECT_EQ(folders[0].kind, K::Missing) << c.name;
    }
}

TEST(BrunoDiscovery, LargeOrBrokenPreferencesCountAsAbsent) {
    for (auto const& text : {std::string(1'048'577, ' '), std::string("{not json"), std::string("[1, 2]")}) {
        Machine m;
        auto data = m.folder("bruno");
        auto api = m.folder("api");
        auto prefs = preferences({api.string()}, "");
        // Valid preferences padded with blanks to 1 MiB plus one byte. Only the size can make them
        // count as absent; if they were read, api would be listed as a second entry.
        if (text.size() > 1'000'000) prefs.resize(1'048'577, ' ');
        m.file("bruno/preferences.json", text.size() > 1'000'000 ? prefs : text);
        workspace(m, "bruno/default-workspace", "  - {name: kept, path: /gone/kept}\n");
        auto folders = find_bruno_collections(data);
        ASSERT_EQ(folders.size(), 1u) << text.substr(0, 10);
        EXPECT_EQ(folders[0].name, "kept");
    }
}

TEST(BrunoDiscovery, WalksAreBoundedAndEnterEachFolderOnce) {
    Machine m;
    auto root = m.folder("c");
    m.file("c/a.bru");
    m.file("c/sub/b.bru");
    m.file("c/.git/x.bru");
    m.file("c/node_modules/y.bru");
    m.file("c/.velmor/z.bru");
    m.file("c/1/2/3/4/5/6/7/8/deep.bru");
    m.file("c/1/2/3/4/5/6/7/8/9/too-deep.bru");
    // Points back at the walk's start. Following it would count a.bru and the others again.
    fs::create_directory_symlink(root, root / "sub" / "loop");
    std::uint64_t count = 0;
    count_files_with_extension(root, "bru", 0, count);
    // The three are a.bru, sub/b.bru and deep.bru. Eight folders down is still entered, the ninth
    // is not, and the .git, node_modules and .velmor folders are passed over.
    EXPECT_EQ(count, 3u);

    auto defaults = m.folder("d");
    fs::create_directory_symlink(defaults, defaults / "again");
    m.file("d/x/bruno.json", "{}");
    m.file("d/x/inner/bruno.json", "{}");
    m.file("d/y/opencollection.yml");
    m.file("d/y/z/bruno.json", "{}");
    std::vector<fs::path> roots;
    find_native_bruno_roots(defaults, 0, roots);
    // Only x is a root: its inner folder lies below a root already found, and y holds an
    // OpenCollection marker, which also keeps z out.
    EXPECT_EQ(roots, (std::vector<fs::path>{defaults / "x"}));
}

TEST(BrunoDiscovery, NamesAndDetails) {
    Machine m;
    m.file("named/opencollection.yml", "info:\n  name: '  Padded  '\n");
    m.file("blank/opencollection.yml", "info:\n  name: '  '\n");
    m.file("broken/bruno.json", "{");
    m.folder("plain");
    // The byte 0xff is not valid UTF-8. The folder keeps it on disk, while the displayed name has
    // U+FFFD in its place.
    m.folder(fs::path("odd\xff"));
    struct Case {
        char const* folder;
        std::optional<std::string> hint;
        std::string name;
        std::string detail;
    };
    // The marker's name comes first and keeps its padding, then the hint, then the folder's name;
    // a blank one is passed over. The broken bruno.json still marks a collection, so its detail
    // counts files instead of saying that there is no marker.
    std::vector<Case> const cases = {
        {"named", "Hint", "  Padded  ", "0 request files \u00b7 recently opened in Bruno"},
        {"blank", "Hint", "Hint", "0 request files \u00b7 recently opened in Bruno"},
        {"blank", "  ", "blank", "0 request files \u00b7 recently opened in Bruno"},
        {"broken", std::nullopt, "broken", "0 request files \u00b7 recently opened in Bruno"},
        {"plain", std::nullopt, "plain", "no collection marker \u00b7 recently opened in Bruno"},
        {"odd\xff", std::nullopt, "odd\ufffd", "no collection marker \u00b7 recently opened in Bruno"},
    };
    for (auto const& c : cases) {
        auto entry = describe_bruno_folder(m.root() / c.folder, c.hint, O::RecentlyOpened);
        EXPECT_EQ(entry.name, c.name) << c.folder;
        EXPECT_EQ(entry.detail, c.detail) << c.folder;
    }
}

}  // namespace
