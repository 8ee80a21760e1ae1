// Key-value rows of the request editor: adding, removing and switching
// rows with the URL and animations that follow, dotenv-style pastes into
// variable tables, and curl pastes with and without date placeholders.
#include <gtest/gtest.h>

#include <chrono>

#include "shell_support.h"

namespace app::shell::testing {
namespace {

using namespace std::chrono_literals;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A paste counts as variables only when at least two lines yield a valid key; anything less
// returns an empty list, so the shell can treat the text as ordinary input. In "A-B=1\nC=2" the
// dashed key is dropped and C is left alone, so the result is empty, not one pair. In the export
// case 9X falls out for its leading digit, but TOKEN and KEY remain and pass.
TEST(ShellRows, EnvLinesNeedTwoValidLines) {
    struct Case {
        char const* name;
        std::string text;
        Pairs pairs;
    } const cases[] = {
        {"one line is plain text", "A=1", {}},
        {"two lines", "A=1\nB=2", {{"A", "1"}, {"B", "2"}}},
        {"export, comments and bad keys",
         "export TOKEN='abc'\n# note\n9X=1\nKEY = 'v'",
         {{"TOKEN", "abc"}, {"KEY", "v"}}},
        {"double quotes and CRLF", "A=\"x y\"\r\nB=2\r\n", {{"A", "x y"}, {"B", "2"}}},
        {"a lone quote stays", "A='\nB=2", {{"A", "'"}, {"B", "2"}}},
        {"different quotes stay", "A='v\"\nB=2", {{"A", "'v\""}, {"B", "2"}}},
        {"lines without = are skipped", "A=1\njust text\nB_2=", {{"A", "1"}, {"B_2", ""}}},
        {"a key with a dash is rejected", "A-B=1\nC=2", {}},
        {"only the first = splits", "A=b=c\nD=e", {{"A", "b=c"}, {"D", "e"}}},
        {"an export prefix alone is no key", "export \nA=1", {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_env_lines(c.text), c.pairs);
    }
}

TEST(ShellRows, PastedPairsFillTheFocusedEmptyRowAndAppendTheRest) {
    Shell s;
    // Saves are compared as a difference, because building the shell may already have saved.
    auto const before = s.saves();
    s.with([](VelmorApp& app) {
        // Row 2 is the only empty one of four. X must land there, and Y must go to a new row 4
        // instead of overwriting "d" in row 3, which gives five rows.
        app.profile.environments.environments = {
            environment_named("e", "E", {var("a", "1"), var("b", "2"), var("", ""), var("d", "4")})};
        app.layout.env_editing_id = "e";
        app.focus_field(InputField(Tag::EnvVarValue, 2));
        // A single line is declined and must leave the rows and the save counter alone. The one
        // save expected below belongs to the two-line paste, however many pairs it brings.
        EXPECT_FALSE(app.paste_variable_rows("ONE=1"));
        EXPECT_TRUE(app.paste_variable_rows("X=1\nY=2"));
    });
    auto const& rows = s.get().profile.environments.environments[0].variables;
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].key, "X");
    EXPECT_EQ(rows[4].key, "Y");
    EXPECT_EQ(s.get().focus.focused_field, InputField(Tag::EnvVarKey, 4));
    EXPECT_EQ(s.saves(), before + 1);

    // Request variables refresh the variable context.
    s.with([](VelmorApp& app) {
        // The new tab has no request variables, so the two pairs become rows 0 and 1 and the focus
        // ends on the key of row 1.
        open_tabs(app, 1);
        EXPECT_TRUE(app.paste_request_rows("HOST=h.example\nPORT=80"));
    });
    EXPECT_EQ(s.get().variables.lookup("HOST"), "h.example");
    EXPECT_EQ(s.get().focus.focused_field, InputField(Tag::RequestVarKey, 1));
    // A scope without a list declines.
    s.with([](VelmorApp& app) {
        // No environment carries this id, so even a valid two-line paste has nowhere to go and
        // returns false.
        app.layout.env_editing_id = "gone";
        EXPECT_FALSE(app.paste_variable_rows("X=1\nY=2"));
    });
}

TEST(ShellRows, RowButtonsKeepTheUrlAndTheFocusInStep) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        app.settings.show_full_url_params = true;
        auto& r = app.tabs.tabs[0].request;
        r.url = "https://example.com/a?x=1&y=2";
        r.params = {{"x", "1", "", true}, {"y", "2", "", true}};
        // Switching y off takes it out of the query while its row stays in the list. Removing x
        // next leaves no enabled parameter, so the URL must lose the "?" too.
        app.toggle_param_row(1, 0ms);
        // Indexing the map creates the entry if the toggle has not. Entries are keyed by tab, list
        // and row index, so after a removal an old key would point at a different row; the removal
        // therefore has to drop them.
        app.animations.rows["request-tab-1:param:1"];
        app.remove_param_row(0);
    });
    {
        auto const& app = s.get();
        EXPECT_EQ(app.active_tab().request.url, "https://example.com/a");
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::Url));
        EXPECT_EQ(app.focus.field_caret, app.active_tab().request.url.size());
        EXPECT_TRUE(app.animations.rows.empty());
    }
    s.with([](VelmorApp& app) {
        // The disabled y row moved up to index 0, so the added row is number 1.
        app.add_param_row();
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::ParamKey, 1));
        app.add_header_row();
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::HeaderKey, 0));
        app.add_assertion_row();
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::AssertExpression, 0));
        EXPECT_EQ(app.tabs.tabs[0].request.runtime.assertions[0].operator_, "eq");
        // Removing an assertion or header row leaves the focus where it was, unlike removing a
        // parameter, which moves it to the end of the URL.
        app.focus_field(Tag::Body);
        app.remove_assertion_row(0);
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::Body));
        // Index 3 is past the single header row, and the call must do nothing.
        app.remove_header_row(3);
        EXPECT_EQ(app.tabs.tabs[0].request.headers.size(), 1u);
    });
}

TEST(ShellRows, ASwitchTogglesBackFromWhereItIs) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        app.tabs.tabs[0].request.headers = {{"h", "v", "", true}};
        app.toggle_header_row(0, 0ms);
        // The second click arrives while the first movement is still running. The way back has to
        // start from the position reached by then, so "from" lies strictly between 0 and 1; a
        // restart from 0 would make the switch jump.
        app.toggle_header_row(0, 70ms);
    });
    auto const& app = s.get();
    auto const& t = app.animations.rows.at("request-tab-1:header:0");
    EXPECT_EQ(t.to, 1);
    EXPECT_GT(t.from, 0);
    EXPECT_LT(t.from, 1);
    // Measured from the second click, 140ms is enough for the progress to reach exactly 1.
    EXPECT_EQ(app.row_animation_progress("header", 0, true, 70ms + 140ms), 1);
    EXPECT_TRUE(app.active_tab().request.headers[0].enabled);
    // No param row was toggled, so there is no entry to read and the progress follows the enabled
    // flag passed in: true gives 1.
    EXPECT_EQ(app.row_animation_progress("param", 0, true, 0ms), 1);
}

TEST(ShellRows, ACurlPasteReplacesTheRequestAndKeepsTheTabsLinks) {
    // Today's date in the local calendar, which the paste turns relative.
    auto today = [] {
        auto now = local_now();
        auto civil = domain::templates::local_civil(now);
        char buf[16];
        // The cast matches %lld whatever integer type the year has. A date with a four-digit year
        // takes ten characters and the terminator, well within the buffer.
        std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(civil.year), civil.month,
                      civil.day);
        return std::string(buf);
    };
    for (bool dates : {true, false}) {
        SCOPED_TRACE(dates);
        Shell s;
        std::string const body = "{\"from\":\"" + today() + "\"}";
        s.with([&](VelmorApp& app) {
            open_tabs(app, 1);
            auto& t = app.tabs.tabs[0];
            // These links belong to the tab, not to the request, so replacing the request must not
            // clear them. The response stays as well and is also copied into the history entry.
            t.collection_id = "c1";
            t.saved_request_id = "r1";
            t.response.emplace().body = "parked";
            app.settings.auto_date_parsing = dates;
            auto failure = app.paste_curl_command(
                "curl -X POST 'https://example.com/items?a=1' -H 'X-A: b' -d '" + body + "'");
            EXPECT_FALSE(failure);
        });
        auto const& app = s.get();
        auto const& t = app.active_tab();
        EXPECT_EQ(t.request.method, "POST");
        EXPECT_EQ(t.request.url, "https://example.com/items?a=1");
        EXPECT_EQ(t.collection_id, "c1");
        EXPECT_EQ(t.saved_request_id, "r1");
        EXPECT_EQ(t.response->body, "parked");
        // One comparison serves both runs: with date parsing off the body must equal the pasted
        // text, with it on it must differ.
        EXPECT_EQ(t.request.body == body, !dates);
        if (dates) {
            EXPECT_NE(t.request.body.find("{{"), std::string::npos) << t.request.body;
        }
        EXPECT_EQ(app.status.text, "curl command parsed");
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::Url));
        EXPECT_EQ(app.focus.field_caret, 0u);
        ASSERT_EQ(app.profile.history.size(), 1u);
        EXPECT_EQ(app.profile.history[0].name, "Parsed");
        EXPECT_EQ(app.profile.history[0].response->body, "parked");
        EXPECT_EQ(app.sidebar_highlight, app.profile.history[0].id);
    }
}

// What the request could not take of the command is said on the status line.
TEST(ShellRows, ACurlDataFileThatCannotBeReadIsNamedInTheStatus) {
    Shell s;
    s.with([&](VelmorApp& app) {
        open_tabs(app, 1);
        // An unreadable data file is not a parse failure: the paste goes through, and the body
        // keeps the argument with its "@".
        EXPECT_FALSE(app.paste_curl_command("curl https://example.com -d @/no/such/velmor-body.json"));
    });
    auto const& app = s.get();
    EXPECT_EQ(app.active_tab().request.body, "@/no/such/velmor-body.json");
    EXPECT_EQ(
        app.status.text,
        "curl command parsed · Couldn't read the data file /no/such/velmor-body.json: the request sends its "
        "name as written");
}

TEST(ShellRows, ACurlCommandThatDoesNotParseChangesNothing) {
    Shell s;
    // Declared outside the lambda because ASSERT_TRUE only returns from the function it stands in.
    // Used in the test body, it ends the test before an empty optional is dereferenced.
    std::optional<std::string> failure;
    s.with([&](VelmorApp& app) {
        open_tabs(app, 1);
        app.tabs.tabs[0].request.url = "https://kept.example";
        // A known text makes any write to the status line visible.
        app.set_status("before");
        failure = app.paste_curl_command("curl 'unterminated");
    });
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->empty());
    EXPECT_EQ(s.get().active_tab().request.url, "https://kept.example");
    EXPECT_EQ(s.get().status.text, "before");
    EXPECT_TRUE(s.get().profile.history.empty());
}

TEST(ShellRows, PastingTheSameRequestAgainReplacesItsHistoryEntry) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        app.paste_curl_command("curl https://example.com/a");
        app.paste_curl_command("curl https://example.com/b");
        app.paste_curl_command("curl https://example.com/a");
    });
    // History runs newest first. The second paste of /a takes the place of the first and moves to
    // the front, so three pastes leave /a, /b.
    auto const& h = s.get().profile.history;
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].request.url, "https://example.com/a");
    EXPECT_EQ(h[1].request.url, "https://example.com/b");
}

TEST(ShellRows, TheScriptBadgeCountsCodeAndLiveAssertions) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        auto& rt = app.tabs.tabs[0].request.runtime;
        // A script of blanks does not count, so the scripts give 1. Three assertions less the
        // disabled one give 2, and the badge shows 3.
        rt.scripts = {{domain::opencollection::ScriptKind::tests, "  ", {}},
                      {domain::opencollection::ScriptKind::before_request, "x()", {}}};
        rt.assertions.resize(3);
        rt.assertions[1].disabled = true;
    });
    EXPECT_EQ(s.get().active_script_count(), 3u);
}

}  // namespace
}  // namespace app::shell::testing
