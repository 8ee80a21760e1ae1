// Profile files a person or another tool formatted by hand (compacted JSON,
// a comment, an unknown setting, no final line end) are left as they are by
// a save that changes nothing in them, and still written when it does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/paths.h"
#include "line_diff.h"
#include "linked_profile.h"

namespace app::storage {
namespace {

using namespace write_testing;

// The JSON text with the white space between its tokens taken out.
std::string compacted(std::string const& text) {
    std::string out;
    // White space within a string is content and has to stay, so the scan tracks whether it is
    // between quotes.
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        // An escape is copied as a pair, so an escaped quote does not flip in_string and end the
        // string too early.
        if (in_string && c == '\\') {
            out += c;
            out += text[++i];
            continue;
        }
        if (c == '"') in_string = !in_string;
        // Drops blanks and line feeds only, the one at the end of the file included: {"a": 1} and
        // its line end become {"a":1}.
        if (!in_string && (c == ' ' || c == '\n')) continue;
        out += c;
    }
    return out;
}

// Fits only files in which # starts a comment, so the JSON cases use the other two helpers.
std::string commented(std::string const& text) { return "# kept by hand\n" + text; }

std::string with_unknown_setting(std::string const& text) {
    // The length runs from the opening brace to the closing one, so the piece taken ends with the
    // closing brace and loses what follows it. For {"a": 1} the braces are at 0 and 7, and 7
    // characters from 1 give "a": 1} after the new key. The object needs a member of its own, or
    // the added comma would end the list.
    return "{\"x-note\": \"mine\"," + text.substr(text.find('{') + 1, text.rfind('}') - text.find('{'));
}

void set_request_urls(ProfileSnapshot& s, std::string const& url) {
    // The snapshot's list is shared and constant, so the edit is made on a copy that then replaces
    // it. Requests inside folders are not reached.
    auto list = *s.collections;
    for (auto& item : list.front().items)
        if (auto* r = item.request()) r->request.url = url;
    s.collections = shared_collections(std::move(list));
}

TEST(HandFormattedProfileFiles, AreLeftAsTheyAreUntilTheirContentChanges) {
    struct Case {
        char const* what;
        std::function<fs::path(fs::path const&)> file;
        std::function<std::string(std::string const&)> reformat;
        // An edit of what the file holds, which must still reach it.
        std::function<void(ProfileSnapshot&)> change;
    };
    std::vector<Case> const cases = {
        {"settings with a key of another tool", [](fs::path const& r) { return root::settings_file(r); },
         with_unknown_setting, [](ProfileSnapshot& s) { s.theme = "Light"; }},
        {"compacted settings", [](fs::path const& r) { return root::settings_file(r); }, compacted,
         [](ProfileSnapshot& s) { s.theme = "Light"; }},
        {"compacted workspace document",
         [](fs::path const& r) { return root::workspace_document_file(r, "w1"); }, compacted,
         [](ProfileSnapshot& s) { s.workspaces.front().name = "Renamed"; }},
        {"compacted window layout", [](fs::path const& r) { return root::ui_file(r); }, compacted, nullptr},
        {"compacted session", [](fs::path const& r) { return root::session_file_path(r, "w1"); }, compacted,
         nullptr},
        {"globals with a comment", [](fs::path const& r) { return root::globals_file(r, "w1"); }, commented,
         [](ProfileSnapshot& s) { s.globals.globals.variables.edit([](auto& v) { v.at(0).value = "2"; }); }},
        {"workspace environment with a comment",
         [](fs::path const& r) { return root::environments_dir(r, "w1") / "stage--we1.yml"; }, commented,
         [](ProfileSnapshot& s) {
             s.globals.environments.at(0).variables.edit([](auto& v) { v.at(0).value = "y"; });
         }},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        LinkedFolderProfile p;
        put(p.folder() / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: L\n");
        put(p.folder() / "a.yml", "info:\n  name: A\nhttp:\n  method: GET\n  url: https://x.test/a\n");
        auto s = p.load();
        s.globals.globals.variables.push_back(var("g", "1"));
        domain::variables::Environment stage;
        // The id and the name together make the file name stage--we1.yml that the environment case
        // looks for.
        stage.id = "we1";
        stage.name = "Stage";
        stage.variables.push_back(var("h", "x"));
        s.globals.environments.push_back(stage);
        // Writes the files in the program's own layout first, since the case then reformats that
        // text by hand.
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        auto const file = k.file(p.root.path());
        ASSERT_TRUE(fs::exists(file)) << file;
        auto const by_hand = k.reformat(text_of(file));
        put(file, by_hand);

        // A restart and an edit elsewhere: only the edited request changes.
        s = p.load();
        // Gives the save something real to write, in a file other than the one under test.
        set_request_urls(s, "https://x.test/b");
        // Taken after the reformatting, so the hand-made text is part of what must not change.
        auto const before = tree_of(p.root.path());
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        auto after = tree_of(p.root.path());
        auto const request = fs::relative(p.folder() / "a.yml", p.root.path()).string();
        // Shows that the save did write; without it, a save that did nothing would pass the checks
        // below.
        EXPECT_NE(after.at(request), before.at(request));
        // Puts the old text back for the one expected change, so whatever the comparison still
        // reports is a file that should have been left alone.
        after[request] = before.at(request);
        EXPECT_EQ(testing::changes_between(before, after), "");
        EXPECT_EQ(text_of(file), by_hand);

        // The window layout and session cases have no edit and end here.
        if (!k.change) continue;
        k.change(s);
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        // The other half of the rule: keeping a file's layout must not hold back a real edit.
        EXPECT_NE(text_of(file), by_hand) << "the change did not reach the file";
        // Read back from disk, so the new value must have arrived and not just some different
        // text. The four checks run for each edit, so values it did not touch must survive as
        // well.
        auto again = p.load();
        EXPECT_EQ(again.theme, s.theme);
        EXPECT_EQ(again.globals.globals.variables, s.globals.globals.variables);
        EXPECT_EQ(again.globals.environments.at(0).variables, s.globals.environments.at(0).variables);
        EXPECT_EQ(again.workspaces, s.workspaces);
    }
}

}  // namespace
}  // namespace app::storage
