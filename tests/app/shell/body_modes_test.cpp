// The body and the settings of the active request: body modes and raw
// formats that keep every mode's content, rows, the file pickers (whose
// answer goes to the tab they were opened for), the body summary, GraphQL
// variables, the settings switches and reset, and path parameters that
// remember their values per tab.
#include <gtest/gtest.h>

#include "shell_support.h"

namespace app::shell::testing {
namespace {

using domain::request::BodyMode;
using domain::request::MultipartKind;
using domain::request::MultipartParam;
using domain::request::RawFormat;

// Builds one multipart row. A row made from a name and a kind alone is enabled and holds "v", so a
// case that needs an unfilled file row has to pass the empty value itself.
MultipartParam part(std::string key, MultipartKind kind, bool enabled = true, std::string value = "v") {
    MultipartParam p;
    p.key = std::move(key);
    p.kind = kind;
    p.enabled = enabled;
    p.value = std::move(value);
    return p;
}

// Seeds content for two modes, leaves raw for form mode and comes back. The menu, the search and
// the focus are switched on first, so the later checks show that the mode change turned them off
// rather than that they were off by default.
TEST(ShellBodyModes, SwitchingModesKeepsEveryModesContent) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        auto& r = app.tabs.tabs[0].request;
        r.raw_format = RawFormat::json;
        r.body = R"({"a": 1})";
        r.form_params = {{"k", "v", "", true}};
        app.transient.body_mode_menu = true;
        app.body_search.open = app.body_search.match_active = true;
        app.focus_field(Tag::Body);
        app.set_body_mode(BodyMode::form_url_encoded);
    });
    {
        auto const& app = s.get();
        EXPECT_EQ(app.status.text, "Body mode: Form URL Encoded");
        EXPECT_FALSE(app.transient.body_mode_menu || app.body_search.open || app.body_search.match_active);
        EXPECT_FALSE(app.focus.focused_field);
    }
    // Nothing rewrites the body, the format or the form row between the two switches, so the
    // values read below can only be the ones seeded at the start.
    s.with([](VelmorApp& app) { app.set_body_mode(BodyMode::raw); });
    auto const& app = s.get();
    EXPECT_EQ(app.status.text, "Body mode: Raw");
    EXPECT_EQ(app.active_tab().request.body, R"({"a": 1})");
    EXPECT_EQ(app.active_tab().request.raw_format, RawFormat::json);
    EXPECT_EQ(app.active_tab().request.form_params.size(), 1u);
}

// A fresh tab is already in raw mode with the text format, which makes the first two choices
// repeats. The marker status "before" would be overwritten by a choice that reported something.
TEST(ShellBodyModes, RepeatedChoicesChangeNothing) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        app.set_status("before");
        app.set_body_mode(BodyMode::raw);
        EXPECT_EQ(app.status.text, "before");
        app.transient.body_mode_menu = true;
        app.set_raw_format(RawFormat::text);
        // The menu closes, nothing is reported.
        EXPECT_FALSE(app.transient.body_mode_menu);
        EXPECT_EQ(app.status.text, "before");
        // The counterpart of the repeats: a format that differs does report, so the silence above
        // comes from the choice being the same.
        app.set_raw_format(RawFormat::xml);
        EXPECT_EQ(app.status.text, "Body format: XML");
    });
    // With no tab open, a new mode opens one.
    Shell empty;
    empty.with([](VelmorApp& app) { app.set_body_mode(BodyMode::graph_ql); });
    // The whole id list is compared, so exactly one tab may appear, and the mode is then read
    // through the active tab, so the new tab must be the selected one too.
    EXPECT_EQ(tab_ids(empty.get()), std::vector<std::string>{"request-tab-1"});
    EXPECT_EQ(empty.get().active_tab().request.body_mode, BodyMode::graph_ql);
}

TEST(ShellBodyModes, TheSummarySaysWhatTheBodySends) {
    using Setup = void (*)(domain::request::RequestState&);
    struct Case {
        char const* name;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        Setup setup;
        std::string summary;
    } const cases[] = {
        {"raw says nothing", [](auto& r) { r.body = "text"; }, ""},
        {"form rows",
         [](auto& r) {
             r.body_mode = BodyMode::form_url_encoded;
             // The key is trimmed and the disabled row is left out: " a " with "1" gives "a=1",
             // and b adds nothing.
             r.form_params = {{" a ", "1", "", true}, {"b", "2", "", false}};
         },
         "a=1"},
        {"no form rows", [](auto& r) { r.body_mode = BodyMode::form_url_encoded; }, "nothing"},
        {"two fields and a file",
         [](auto& r) {
             r.body_mode = BodyMode::multipart_form;
             // Five parts, three counted: a and b are the fields and f the file. The disabled
             // "off" and the part whose name is only spaces are skipped.
             r.multipart_params = {part("a", MultipartKind::text), part("b", MultipartKind::text),
                                   part("f", MultipartKind::file), part("off", MultipartKind::file, false),
                                   part("  ", MultipartKind::text)};
         },
         "2 fields, 1 file"},
        {"one field",
         [](auto& r) {
             r.body_mode = BodyMode::multipart_form;
             // A count of one takes the singular, and the file count is left out when it is zero.
             r.multipart_params = {part("a", MultipartKind::text)};
         },
         "1 field"},
        {"two files",
         [](auto& r) {
             r.body_mode = BodyMode::multipart_form;
             // The same holds the other way round: no "0 fields" stands before the files.
             r.multipart_params = {part("a", MultipartKind::file), part("b", MultipartKind::file)};
         },
         "2 files"},
        {"only disabled parts",
         [](auto& r) {
             r.body_mode = BodyMode::multipart_form;
             r.multipart_params = {part("a", MultipartKind::text, false)};
         },
         "nothing"},
        {"a GraphQL query",
         [](auto& r) {
             r.body_mode = BodyMode::graph_ql;
             // The size is that of the JSON around the query, not of the query text: "{ me }"
             // alone is 6 bytes, while {"query":"{ me }","variables":{}} comes to 33.
             r.graphql.query = "{ me }";
         },
         "33 bytes of application/json"},
        {"a blank GraphQL query",
         [](auto& r) {
             r.body_mode = BodyMode::graph_ql;
             r.graphql.query = "  ";
         },
         "nothing"},
        {"GraphQL variables that are no JSON",
         [](auto& r) {
             r.body_mode = BodyMode::graph_ql;
             r.graphql.query = "{ me }";
             // The query is a good one, so the lone brace in the variables is what brings up the
             // error in place of a size.
             r.graphql.variables = "{";
         },
         "GraphQL variables aren't valid JSON: "},
        {"a binary file after a backslash, spaces around",
         [](auto& r) {
             r.body_mode = BodyMode::binary_file;
             // The spaces around the path are dropped, the name is what follows the last
             // backslash, and the type follows from the .png ending.
             r.binary_file = "  C:\\data\\photo.png  ";
         },
         "photo.png as image/png"},
        {"a file of an unknown kind",
         [](auto& r) {
             r.body_mode = BodyMode::binary_file;
             r.binary_file = "/tmp/blob.xyz";
         },
         "blob.xyz as application/octet-stream"},
        {"no file", [](auto& r) { r.body_mode = BodyMode::binary_file; }, "nothing"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own shell, so no mode or row carries over from the case before.
        Shell s;
        s.with([&](VelmorApp& app) {
            open_tabs(app, 1);
            c.setup(app.tabs.tabs[0].request);
        });
        auto summary = s.get().body_summary();
        // An expected summary that ends in ": " is only a prefix, because the detail after it is
        // not pinned down here. The same ending also marks the case as one where
        // graphql_body_error has a value, so a new case whose full summary ends that way would be
        // read as an error case.
        if (c.summary.ends_with(": "))
            EXPECT_TRUE(summary.starts_with(c.summary)) << summary;
        else
            EXPECT_EQ(summary, c.summary);
        EXPECT_EQ(s.get().graphql_body_error().has_value(), c.summary.ends_with(": "));
    }
}

// Three outcomes: valid JSON is rewritten with a two-space indent and loses its leading byte order
// mark and space, invalid text stays as typed and raises an error status, and blank text changes
// neither the variables nor the status.
TEST(ShellBodyModes, GraphQlVariablesAreFormattedWhenTheyAreJson) {
    struct Case {
        char const* name;
        std::string variables;
        std::string after;
        std::string status;
        bool error;
    } const cases[] = {
        {"JSON", "\xEF\xBB\xBF {\"id\":1}", "{\n  \"id\": 1\n}", "Variables formatted", false},
        {"not JSON", "{id:", "{id:", "Variables aren't valid JSON", true},
        {"white space only", "  \n ", "  \n ", "unchanged", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            open_tabs(app, 1);
            app.tabs.tabs[0].request.graphql.variables = c.variables;
            app.set_status("unchanged");
            app.format_graphql_variables();
        });
        EXPECT_EQ(s.get().active_tab().request.graphql.variables, c.after);
        EXPECT_EQ(s.get().status.text, c.status);
        EXPECT_EQ(s.get().status.is_error, c.error);
    }
}

TEST(ShellBodyModes, RowsAreAddedWithFocusAndKindChangesEmptyTheValue) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        app.add_form_row();
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::FormKey, 0));
        app.add_multipart_row();
        app.add_multipart_row();
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::MultipartKey, 1));
        // Refers to the tab's vector and not to one of its rows, so the sizes and indexes below
        // follow the adds and removals.
        auto& parts = app.tabs.tabs[0].request.multipart_params;
        parts[0].value = "text";
        // Choosing the kind a row already has keeps its value. Only the real change from text to
        // file below empties it, so "text" is never taken for a path.
        app.set_multipart_row_kind(0, MultipartKind::text);
        EXPECT_EQ(parts[0].value, "text");
        app.set_multipart_row_kind(0, MultipartKind::file);
        EXPECT_EQ(parts[0].kind, MultipartKind::file);
        EXPECT_EQ(parts[0].value, "");
        // Indexes past the two rows are ignored: neither call changes the rows or takes the focus
        // away.
        app.set_multipart_row_kind(7, MultipartKind::file);
        app.remove_multipart_row(5);
        EXPECT_EQ(parts.size(), 2u);
        EXPECT_TRUE(app.focus.focused_field);
        // Row 1 holds the focus, so removing it has to clear the focus as well, or the focus would
        // name a row that is gone.
        app.remove_multipart_row(1);
        EXPECT_EQ(parts.size(), 1u);
        EXPECT_FALSE(app.focus.focused_field);
        app.remove_form_row(0);
        EXPECT_TRUE(app.tabs.tabs[0].request.form_params.empty());
    });
}

// Opens a picker in the first tab, changes the app while it is open and only then answers. The
// path is stored if the tab still exists and, for a multipart part, the row is still there and
// still a file row. Otherwise the answer is dropped without a word, except that a path that is not
// UTF-8 is reported.
TEST(ShellBodyModes, APickedFileGoesToTheTabThePickerWasOpenedFor) {
    struct Case {
        char const* name;
        // Decides both which picker is opened and which field of the first tab is read back.
        bool binary;
        void (*meanwhile)(VelmorApp&);
        // No value stands for a cancelled picker.
        std::optional<std::vector<std::string>> answer;
        std::string tab1_value;
        std::string status;
    } const cases[] = {
        {"a multipart file", false, [](VelmorApp&) {}, std::vector<std::string>{"/home/u/cat.png"},
         "/home/u/cat.png", "Attached cat.png"},
        {"another tab chosen meanwhile", false, [](VelmorApp& a) { a.select_request_tab("request-tab-2"); },
         std::vector<std::string>{"C:\\pics\\dog.jpg"}, "C:\\pics\\dog.jpg", "Attached dog.jpg"},
        {"the tab closed meanwhile", false, [](VelmorApp& a) { a.close_request_tab("request-tab-1"); },
         std::vector<std::string>{"/x/y.txt"}, "", "before"},
        {"the row removed meanwhile", false, [](VelmorApp& a) { a.remove_multipart_row(0); },
         std::vector<std::string>{"/x/y.txt"}, "", "before"},
        {"cancelled", false, [](VelmorApp&) {}, std::nullopt, "", "before"},
        {"the row became a text part meanwhile", false,
         [](VelmorApp& a) { a.set_multipart_row_kind(0, MultipartKind::text); },
         std::vector<std::string>{"/x/y.txt"}, "", "before"},
        {"a path that is not UTF-8", false, [](VelmorApp&) {}, std::vector<std::string>{"/x/\xFF\xFE.png"},
         "", "That file's path isn't valid UTF-8, so it can't be stored"},
        {"a binary path that is not UTF-8", true, [](VelmorApp&) {}, std::vector<std::string>{"/x/\xC3(.bin"},
         "", "That file's path isn't valid UTF-8, so it can't be stored"},
        {"the binary body", true, [](VelmorApp& a) { a.select_request_tab("request-tab-2"); },
         std::vector<std::string>{"/data/dump.bin"}, "/data/dump.bin", "Body set to dump.bin"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app, Context<VelmorApp>& cx) {
            open_tabs(app, 2);
            // The row starts empty and only the first tab has one, so a path found later must have
            // come from the answer.
            app.tabs.tabs[0].request.multipart_params = {part("f", MultipartKind::file, true, "")};
            app.set_status("before");
            if (c.binary)
                app.choose_binary_file(cx);
            else
                app.choose_multipart_file(0, cx);
        });
        // Lets queued work finish before the prompt is looked at. The same is done after the
        // answer, before the tabs are read.
        s.ui.run_until_parked();
        // An assertion that stops the test, since front() on an empty list below would be
        // undefined behaviour.
        ASSERT_EQ(s.ui.platform->path_prompts.size(), 1u);
        auto const& options = s.ui.platform->path_prompts.front().first;
        EXPECT_TRUE(options.files && !options.directories && !options.multiple);
        s.with([&](VelmorApp& app) { c.meanwhile(app); });
        s.ui.platform->answer_paths(c.answer);
        s.ui.run_until_parked();
        auto const& app = s.get();
        std::string value;
        // Looks the tab up by id, because in one case it has been closed and index 0 would then be
        // the second tab. With the tab or its row gone, value stays empty, as the table expects.
        for (auto const& t : app.tabs.tabs)
            if (t.id == "request-tab-1")
                value = c.binary
                            ? t.request.binary_file
                            : (t.request.multipart_params.empty() ? "" : t.request.multipart_params[0].value);
        EXPECT_EQ(value, c.tab1_value);
        EXPECT_EQ(app.status.text, c.status);
        // The second tab must stay untouched even in the cases where it is the active one when the
        // answer arrives.
        for (auto const& t : app.tabs.tabs)
            if (t.id == "request-tab-2") {
                EXPECT_TRUE(t.request.binary_file.empty() && t.request.multipart_params.empty());
            }
    }
}

// Row 0 holds text and row 3 doesn't exist, so neither call may reach the platform.
TEST(ShellBodyModes, APickerOnATextRowOrAMissingRowDoesNotOpen) {
    Shell s;
    s.with([](VelmorApp& app, Context<VelmorApp>& cx) {
        open_tabs(app, 1);
        app.tabs.tabs[0].request.multipart_params = {part("t", MultipartKind::text)};
        app.choose_multipart_file(0, cx);
        app.choose_multipart_file(3, cx);
    });
    // Without this a prompt still waiting in the queue would go unnoticed by the check below.
    s.ui.run_until_parked();
    EXPECT_TRUE(s.ui.platform->path_prompts.empty());
}

// All three settings start on, so the first press gives the off text and the second the on text.
TEST(ShellRequestSettings, SwitchesSaveAndSayTheirNewState) {
    using Toggle = void (VelmorApp::*)();
    struct Case {
        char const* name;
        Toggle toggle;
        char const* off;
        char const* on;
    } const cases[] = {
        {"URL encoding", &VelmorApp::toggle_encode_url,
         "URL encoding off \xE2\x80\x94 query and path values are sent literally",
         "URL encoding on \xE2\x80\x94 query and path values are percent-encoded on send"},
        {"TLS", &VelmorApp::toggle_verify_ssl, "TLS certificate checks off for this request",
         "TLS certificates verified"},
        {"redirects", &VelmorApp::toggle_follow_redirects, "Redirects: returned as-is",
         "Redirects: followed"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        // Counted before the tab is opened, so the total of two leaves room for one save per press
        // and none for the setup.
        auto const before = s.saves();
        s.with([&](VelmorApp& app) {
            open_tabs(app, 1);
            (app.*c.toggle)();
            EXPECT_EQ(app.status.text, c.off);
            (app.*c.toggle)();
            EXPECT_EQ(app.status.text, c.on);
        });
        EXPECT_EQ(s.saves(), before + 2);
        // Compares the settings as a whole, which also catches a switch that altered a setting
        // other than its own.
        EXPECT_EQ(s.get().active_tab().request.settings, domain::request::RequestSettings{});
    }
}

TEST(ShellRequestSettings, ResetRestoresANewRequestsSettingsAndAnimatesTheSwitches) {
    Shell s;
    s.with([&](VelmorApp& app) {
        open_tabs(app, 1);
        auto& st = app.tabs.tabs[0].request.settings;
        // Each value differs from what the checks below expect, so a setting the reset missed
        // would show. The values are given by position and depend on the order of the fields.
        st = {false, 3, 30, false, "http://proxy:8080", false};
        app.reset_request_settings(s.now());
    });
    auto const& app = s.get();
    auto const& st = app.active_tab().request.settings;
    EXPECT_TRUE(st.follow_redirects && st.verify_ssl && st.encode_url);
    EXPECT_EQ(st.max_redirects, 10u);
    EXPECT_EQ(st.timeout_secs, 0u);
    EXPECT_EQ(st.proxy_url, "");
    EXPECT_EQ(app.status.text, "Request settings reset");
    // Each knob runs from off toward on, in this tab's own animation.
    for (auto name : {"request-follow-redirects", "request-verify-ssl", "request-encode-url"}) {
        SCOPED_TRACE(name);
        // Read at the same virtual time the reset was given, so no time has passed and the knob is
        // still at the off end, although the setting is already on. Without a running animation
        // the answer for an on switch would be 1.
        EXPECT_EQ(app.named_animation_progress(app.tab_animation_key(name), true, s.now()), 0);
        // The key is the tab id, a colon and the name, as in "request-tab-1:request-verify-ssl".
        // An entry under the bare name would be shared by the same switch in other tabs.
        EXPECT_TRUE(app.animations.named.contains(app.tabs.tabs[0].id + ":" + name));
        EXPECT_FALSE(app.animations.named.contains(name));
        EXPECT_TRUE(app.named_animation_running(s.now()));
    }
}

// Takes a parameter out of the URL and puts it back to see its value return, then uses the same
// URL in a second tab to see that nothing is shared.
TEST(ShellBodyModes, PathParametersRememberTheirValuesPerTab) {
    Shell s;
    // Reads the rows by tab id, whichever tab is active, and keeps their order. An unknown tab
    // gives an empty list, just like a tab without parameters.
    auto rows = [&](std::string const& tab) {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto const& t : s.get().tabs.tabs)
            if (t.id == tab)
                for (auto const& r : t.request.path_params) out.emplace_back(r.key, r.value);
        return out;
    };
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // Acts on the active tab. The URL is written straight into the request, so the rows are
    // brought in line by the explicit sync.
    auto set_url = [&](std::string url) {
        s.with([&](VelmorApp& app) {
            app.active_tab_mut().request.url = url;
            app.sync_path_params();
        });
    };
    s.with([](VelmorApp& app) {
        open_tabs(app, 2);
        // Set before the first sync, which must therefore match the row by its name, keep the 7
        // and add postId with an empty value.
        app.tabs.tabs[0].request.path_params = {{"id", "7", "", true}};
    });
    set_url("https://example.com/users/:id/posts/:postId");
    EXPECT_EQ(rows("request-tab-1"), (Rows{{"id", "7"}, {"postId", ""}}));
    // Row 1 exists only because of the sync above, so this has to come after it.
    s.with([](VelmorApp& app) { app.tabs.tabs[0].request.path_params[1].value = "42"; });
    // With postId out of the URL its row goes too, so the 42 that returns with the next URL can't
    // have come from the rows.
    set_url("https://example.com/users/:id/posts");
    EXPECT_EQ(rows("request-tab-1"), (Rows{{"id", "7"}}));
    set_url("https://example.com/users/:id/posts/:postId");
    EXPECT_EQ(rows("request-tab-1"), (Rows{{"id", "7"}, {"postId", "42"}}));
    // Has to come before set_url, which would otherwise change the first tab again.
    s.with([](VelmorApp& app) { app.select_request_tab("request-tab-2"); });
    set_url("https://example.com/users/:id/posts/:postId");
    EXPECT_EQ(rows("request-tab-2"), (Rows{{"id", ""}, {"postId", ""}}));
}

}  // namespace
}  // namespace app::shell::testing
