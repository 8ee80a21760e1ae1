#include "domain/onboarding/locate_app.h"

#include <gtest/gtest.h>

#include "domain/onboarding/fixture.h"

namespace {

using namespace domain::onboarding;
using onboarding_test::Machine;
namespace fs = std::filesystem;

TEST(LocateApp, CandidateFoldersFollowTheEnvironmentInOrder) {
    Machine m;
    auto r = m.root();
    m.env.set("PATH", (r / "p1").string() + "::" + (r / "p2").string());
    m.env.set("HOME", r / "h");
    m.env.set("NPM_CONFIG_PREFIX", r / "npm");
    m.env.set("SCOOP", r / "scoop");
    m.env.set("SCOOP_GLOBAL", r / "sg");
    m.env.set("ChocolateyInstall", r / "choco");
    m.env.set("LOCALAPPDATA", r / "local");
    m.env.set("ProgramFiles", r / "pf");
    m.env.set("ProgramFiles(x86)", r / "pf86");
    m.env.set("ProgramW6432", r / "pf");
    m.env.set("APPDATA", r / "roaming");
    m.env.set("ProgramData", r / "data");
    m.folder("local/Microsoft/WinGet/Packages/Pkg.A");

    auto c = candidate_folders();
    auto rel = [&](std::vector<fs::path> const& list) {
        std::vector<std::string> out;
        for (auto const& p : list)
            out.push_back(p.string().starts_with(r.string()) ? p.lexically_relative(r).string() : p.string());
        return out;
    };
    EXPECT_EQ(rel(c.launcher_dirs), (std::vector<std::string>{"p1",
                                                              "",
                                                              "p2",
                                                              "h/.local/bin",
                                                              "h/bin",
                                                              "h/.cargo/bin",
                                                              "h/.nix-profile/bin",
                                                              "h/.volta/bin",
                                                              "h/.npm-global/bin",
                                                              "h/.local/share/pnpm",
                                                              "h/.local/share/flatpak/exports/bin",
                                                              "h/scoop/shims",
                                                              "h/AppData/Roaming/npm",
                                                              "npm/bin",
                                                              "npm",
                                                              "scoop/shims",
                                                              "sg/shims",
                                                              "choco/bin",
                                                              "local/Microsoft/WinGet/Links",
                                                              "roaming/npm",
                                                              "data/chocolatey/bin",
                                                              "data/scoop/shims"}));
    EXPECT_EQ(rel(c.install_dirs),
              (std::vector<std::string>{"h/Applications", "local/Programs", "local",
                                        "local/Microsoft/WinGet/Packages/Pkg.A", "pf", "pf86", "pf"}));
    EXPECT_EQ(rel(c.package_dirs),
              (std::vector<std::string>{"h/snap", "h/.var/app", "h/scoop/apps", "scoop/apps", "sg/apps",
                                        "choco/lib", "data/chocolatey/lib"}));
    EXPECT_EQ(rel(c.app_file_dirs),
              (std::vector<std::string>{"h/Applications", "h/AppImages", "h/Downloads", "h/.local/bin",
                                        "h/bin", "h/Desktop", "h/.local/share/applications"}));
}

TEST(LocateApp, HomeComesFromHomeThenUserProfile) {
    struct Case {
        char const* name;
        std::optional<std::string> home;
        bool profile;
        std::size_t home_launchers;
    };
    for (auto const& c : {Case{"home", "h", true, 10}, Case{"empty home", "", true, 10},
                          Case{"no home", std::nullopt, false, 0}}) {
        Machine m;
        m.env.set("PATH", m.root() / "bin");
        if (c.home) m.env.set("HOME", c.home->empty() ? std::string() : (m.root() / *c.home).string());
        if (c.profile) m.env.set("USERPROFILE", m.root() / "profile");
        auto folders = candidate_folders();
        EXPECT_EQ(folders.launcher_dirs.size(), 1 + c.home_launchers) << c.name;
        EXPECT_EQ(folders.app_file_dirs.empty(), c.home_launchers == 0) << c.name;
        if (c.home && c.home->empty()) {
            EXPECT_EQ(folders.install_dirs.front(), m.root() / "profile" / "Applications") << c.name;
        }
    }
}

struct Hit {
    char const* name;
    AppSearchSpec const* spec;
    std::vector<char const*> files;    // made as files
    std::vector<char const*> folders;  // made as folders
    // Relative to the machine's root; empty for no hit.
    std::string where;
    std::string_view what;
};

TEST(LocateApp, StagesProbeInOrderAndTheFirstHitWins) {
    std::vector<Hit> const cases = {
        {"launcher before installation",
         &kYaakSearch,
         {"path/yaak.cmd"},
         {"local/Programs/Yaak"},
         "path/yaak.cmd",
         " launcher at "},
        {"a folder named like the launcher", &kYaakSearch, {}, {"path/yaak"}, "path/yaak", " launcher at "},
        {"endings in order",
         &kYaakSearch,
         {"path/yaak.ps1", "path/yaak.exe"},
         {},
         "path/yaak.exe",
         " launcher at "},
        {"home launcher",
         &kBrunoSearch,
         {"home/.cargo/bin/bruno"},
         {},
         "home/.cargo/bin/bruno",
         " launcher at "},
        {"installation with .app",
         &kPostmanSearch,
         {},
         {"pf/Postman.app"},
         "pf/Postman.app",
         " installation at "},
        {"lower-case installation",
         &kInsomniaSearch,
         {},
         {"pf/insomnia"},
         "pf/insomnia",
         " installation at "},
        {"winget package folder",
         &kYaakSearch,
         {},
         {"local/Microsoft/WinGet/Packages/app.Yaak_x/Yaak"},
         "local/Microsoft/WinGet/Packages/app.Yaak_x/Yaak",
         " installation at "},
        {"winget entry by its own name", &kYaakSearch, {}, {"local/Microsoft/WinGet/Packages/Yaak"}, "", ""},
        {"package by name", &kBrunoSearch, {}, {"home/snap/bruno"}, "home/snap/bruno", " package at "},
        {"package by app id",
         &kYaakSearch,
         {},
         {"home/.var/app/app.yaak.Yaak"},
         "home/.var/app/app.yaak.Yaak",
         " package at "},
        {"AppImage by lower-case prefix",
         &kBrunoSearch,
         {"home/Downloads/Bruno-1.2.3-x86_64.AppImage"},
         {},
         "home/Downloads/Bruno-1.2.3-x86_64.AppImage",
         " at "},
        {"desktop entry by app id",
         &kPostmanSearch,
         {"home/.local/share/applications/com.getpostman.postman.desktop"},
         {},
         "home/.local/share/applications/com.getpostman.postman.desktop",
         " at "},
        {"desktop entry by prefix",
         &kPostmanSearch,
         {"home/.local/share/applications/postman.desktop"},
         {},
         "home/.local/share/applications/postman.desktop",
         " at "},
        {"neither ending", &kYaakSearch, {"home/Desktop/yaak-notes.txt"}, {}, "", ""},
        {"app files are not searched deeper", &kYaakSearch, {"home/Desktop/apps/yaak.AppImage"}, {}, "", ""},
    };
    for (auto const& c : cases) {
        Machine m;
        m.env.set("PATH", m.root() / "path");
        m.env.set("HOME", m.root() / "home");
        m.env.set("LOCALAPPDATA", m.root() / "local");
        m.env.set("ProgramFiles", m.root() / "pf");
        for (auto f : c.files) m.file(f, "x");
        for (auto f : c.folders) m.folder(f);
        auto found = locate_app(*c.spec);
        if (c.where.empty()) {
            EXPECT_EQ(found, std::nullopt) << c.name;
            continue;
        }
        EXPECT_EQ(found, "Found " + std::string(c.spec->display_name) + std::string(c.what) +
                             (m.root() / c.where).string())
            << c.name;
    }
}

TEST(LocateApp, TheSameFolderTwiceGivesTheSameResult) {
    Machine m;
    m.folder("pf/Yaak");
    m.env.set("ProgramFiles", m.root() / "pf");
    auto once = locate_app(kYaakSearch);
    m.env.set("ProgramW6432", m.root() / "pf");
    EXPECT_EQ(candidate_folders().install_dirs.size(), 2u);
    EXPECT_EQ(locate_app(kYaakSearch), once);
    EXPECT_EQ(once, "Found Yaak installation at " + (m.root() / "pf/Yaak").string());
}

TEST(LocateApp, AnEmptyMachineFindsNothing) {
    Machine m;
    for (auto const* spec : {&kYaakSearch, &kBrunoSearch, &kPostmanSearch, &kInsomniaSearch})
        EXPECT_EQ(locate_app(*spec), std::nullopt) << spec->display_name;
}

}  // namespace
