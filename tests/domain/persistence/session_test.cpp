/*
 * Pins the JSON forms of the session and window layout documents, both as read and as written.
 * Small texts go through the record reader, and the results are compared as values, as compact
 * text or as error messages with line and column. The tests separate three kinds of leniency: a
 * panel name that is not known becomes an empty choice, a wrong type fails the whole document, and
 * a key that is not known is skipped. Random documents at the end check that writing and reading
 * agree.
 */
#include "domain/persistence/session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "domain/json_cases.h"
#include "platform/json/writer.h"

namespace domain::persistence {
namespace {

using testing::JsonCase;

// Members only, without braces, so that session() can add more behind them. Its length feeds into
// the expected error columns.
constexpr char kHeader[] = R"("kind":"velmor-session","schema_version":1)";

// Puts the given members after the header and adds a comma only if there are any. The brace,
// header and comma take 44 columns, so the added text starts at column 45. In the script_tab case
// the key fills columns 45 to 56 and the colon 57, which puts the offending 1 at column 58.
std::string session(std::string_view rest) {
    std::string s = "{";
    s += kHeader;
    if (!rest.empty()) s += ",";
    s += rest;
    return s + "}";
}

// The leading ok is the mark testing::outcome puts before the written document. Most empty choices
// are written as null and the empty tab lists as brackets, while the environment map and the
// expanded collections are left out when they hold nothing.
constexpr char kEmptySession[] =
    R"(ok {"kind":"velmor-session","schema_version":1,"active_request_tab_id":null,)"
    R"("active_environment_id":null,"project_collection_id":null,"sidebar_view":null,"request_panel":null,)"
    R"("response_panel":null,"script_tab":null,"vars_tab":null,"env_panel_tab":null,"env_editing_id":null,)"
    R"("tabs":[],"runner_tabs":[],"active_runner_id":null})";

TEST(SessionReader, PanelChoices) {
    struct Case {
        char const* name;
        std::string input;
        std::string expected;
    };
    Case const cases[] = {
        {"nothing", session(""), kEmptySession},
        {"eighth member", session(R"("request_panel":"cookies")"), "cookies"},
        {"other case is no choice", session(R"("request_panel":"Cookies")"), "null"},
        {"unknown name is no choice", session(R"("request_panel":"timeline","vars_tab":"post")"), "null"},
        {"null", session(R"("script_tab":null)"), "null"},
        {"number fails the document", session(R"("script_tab":1)"),
         "error invalid type: integer `1`, expected a string at line 1 column 58"},
    };
    for (auto const& c : cases) {
        auto got = testing::outcome(platform::records::read_json<SessionDocument>(c.input));
        // The words cookies and null are markers for checks on the parsed value, not expected
        // output. Other expectations are compared with the outcome text as a whole.
        if (c.expected == "cookies" || c.expected == "null") {
            auto r = platform::records::read_json<SessionDocument>(c.input);
            ASSERT_TRUE(r) << c.name;
            if (c.expected == "cookies")
                EXPECT_EQ(r->request_panel, RequestPanel::cookies) << c.name;
            else
                EXPECT_FALSE(r->request_panel || r->script_tab) << c.name;
        } else {
            EXPECT_EQ(got, c.expected) << c.name;
        }
    }
    // A name that is not known empties its own member only: vars_tab is still read after the bad
    // request_panel.
    auto r =
        platform::records::read_json<SessionDocument>(session(R"("request_panel":"x","vars_tab":"post")"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->vars_tab, VarsTab::post);
}

// The tests pick these rows by index, so inserting or moving one would pair a text with the wrong
// record type. A missing field is reported at the brace that closes the object, and a duplicate at
// the end of the second key: the second id in row 2 ends at column 15.
JsonCase const kTabCases[] = {
    {"tab defaults", R"([{"id":"t","request":{"request":{}}}])", ""},
    {"tab without id", R"([{"request":{"request":{}}}])", "error missing field `id` at line 1 column 27"},
    {"tab id twice", R"([{"id":"a","id":"b"}])", "error duplicate field `id` at line 1 column 15"},
    {"runner tab without collection", R"([{"id":"r"}])",
     "error missing field `collection_id` at line 1 column 11"},
    {"runner tab without both", R"([{}])", "error missing field `id` at line 1 column 3"},
};

TEST(SessionTabs, RequiredAndDuplicateKeys) {
    auto got = testing::outcome(platform::records::read_json<std::vector<SessionTab>>(kTabCases[1].input));
    EXPECT_EQ(got, kTabCases[1].expected);
    got = testing::outcome(platform::records::read_json<std::vector<SessionTab>>(kTabCases[2].input));
    EXPECT_EQ(got, kTabCases[2].expected);
    got = testing::outcome(platform::records::read_json<std::vector<SessionRunnerTab>>(kTabCases[3].input));
    EXPECT_EQ(got, kTabCases[3].expected);
    got = testing::outcome(platform::records::read_json<std::vector<SessionRunnerTab>>(kTabCases[4].input));
    EXPECT_EQ(got, kTabCases[4].expected);
    // A record may also be given as an array that fills its members by position. One element of
    // seven is too short, and the error points at the closing bracket in column 5.
    auto short_tab = platform::records::read_json<SessionTab>(R"(["t"])");
    ASSERT_FALSE(short_tab);
    EXPECT_EQ(short_tab.error().message,
              "invalid length 1, expected struct SessionTab with 7 elements at line 1 column 5");
    auto short_runner = platform::records::read_json<SessionRunnerTab>(R"(["r"])");
    ASSERT_FALSE(short_runner);
    EXPECT_EQ(short_runner.error().message,
              "invalid length 1, expected struct SessionRunnerTab with 7 elements at line 1 column 5");
}

TEST(SessionTabs, WrittenForms) {
    SessionTab tab;
    tab.id = "t";
    auto text = platform::records::write_json_compact(tab);
    // The first 31 characters run up to the colon after the inner request key, which pins the
    // nesting without spelling out the request's own defaults.
    EXPECT_EQ(text.substr(0, 31), R"({"id":"t","request":{"request":)");
    EXPECT_NE(text.find(R"(}},"response_id":null,"collection_id":null,"saved_request_id":null})"),
              std::string::npos);
    // Unlike its neighbours, which are written as null, an empty project_request_id leaves no key
    // at all. Once set, it appears directly after response_id.
    EXPECT_EQ(text.find("project_request_id"), std::string::npos);
    tab.project_request_id = "p";
    EXPECT_NE(
        platform::records::write_json_compact(tab).find(R"("response_id":null,"project_request_id":"p",)"),
        std::string::npos);

    // The key x is not known, so it is skipped on reading and is gone from the text written back.
    auto runner = platform::records::read_json<SessionRunnerTab>(R"({"id":"r","collection_id":"c","x":1})");
    ASSERT_TRUE(runner);
    EXPECT_EQ(platform::records::write_json_compact(*runner),
              R"({"id":"r","collection_id":"c","folder_id":null,"deselected":[],"collapsed_folders":[],)"
              R"("strip_index":0,"opened_request_tab_ids":[]})");
    // This is the largest 64-bit unsigned value, so it must not pass through a signed or floating
    // type on the way in. A negative or fractional index fails the record instead of being rounded
    // or clamped.
    auto big = platform::records::read_json<SessionRunnerTab>(
        R"({"id":"r","collection_id":"c","strip_index":18446744073709551615})");
    ASSERT_TRUE(big);
    EXPECT_FALSE(
        platform::records::read_json<SessionRunnerTab>(R"({"id":"r","collection_id":"c","strip_index":-1})"));
    EXPECT_FALSE(platform::records::read_json<SessionRunnerTab>(
        R"({"id":"r","collection_id":"c","strip_index":1.5})"));
}

TEST(SessionDocumentWriter, OmissionsAndMaps) {
    // The key b appears twice and the later value 3 wins, in contrast to record fields, where a
    // repeat is an error. The keys are written in sorted order, so a comes first although it was
    // read second.
    auto r = platform::records::read_json<SessionDocument>(session(
        R"("collection_environment_ids":{"b":"2","a":"1","b":"3"},"tabs":[],"expanded_collections":["c"])"));
    ASSERT_TRUE(r);
    auto text = platform::records::write_json_compact(*r);
    EXPECT_NE(text.find(R"("collection_environment_ids":{"a":"1","b":"3"},)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("expanded_collections":["c"])"), std::string::npos);
    // Only optional members take null. A list given as null, or a null inside the map, fails the
    // document.
    EXPECT_FALSE(platform::records::read_json<SessionDocument>(session(R"("tabs":null)")));
    EXPECT_FALSE(
        platform::records::read_json<SessionDocument>(session(R"("collection_environment_ids":{"a":null})")));
    auto pretty = platform::records::write_json_pretty(*r);
    EXPECT_NE(pretty.find("  \"collection_environment_ids\": {\n    \"a\": \"1\",\n"), std::string::npos);
}

TEST(UiDocument, WidthsInSinglePrecision) {
    UiDocument ui;
    ui.kind = "velmor-ui";
    ui.schema_version = 1;
    ui.sidebar_width = 240.5f;
    ui.code_panel_width = 320.0f;
    // JSON has no infinity, so this width is written as null and comes back empty. That is why the
    // values are compared one by one below and not as a whole document.
    ui.env_panel_width = std::numeric_limits<float>::infinity();
    // The nearest float to 0.55 is slightly off, and widened to double it would print as about
    // 0.550000012. The expected text holds 0.55, the shortest digits that give the same float
    // back.
    ui.response_split_fraction = 0.55f;
    auto text = platform::records::write_json_compact(ui);
    EXPECT_EQ(
        text,
        R"({"kind":"velmor-ui","schema_version":1,"sidebar_width":240.5,"sidebar_collapsed":false,)"
        R"("code_panel_width":320.0,"code_panel_open":false,"env_panel_width":null,"sync_panel_width":null,)"
        R"("response_split_fraction":0.55,"env_panel_open":false,"response_hidden":false})");
    auto back = platform::records::read_json<UiDocument>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sidebar_width, 240.5f);
    EXPECT_EQ(back->response_split_fraction, 0.55f);
    EXPECT_FALSE(back->env_panel_width);
    // The value tree must produce the same text as the direct writer, including the short float
    // digits and the null for infinity.
    auto value = platform::records::to_json_value(ui);
    EXPECT_EQ(platform::json::write_compact(value), text);
    auto missing = platform::records::read_json<UiDocument>(R"({"kind":"velmor-ui"})");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "missing field `schema_version` at line 1 column 20");
}

TEST(SessionRoundTrip, RandomSessions) {
    testing::Gen g(118);
    // Captures the generator by reference, so each call draws fresh values from the one sequence
    // the whole test shares.
    auto id = [&] { return g.maybe<std::string>([&] { return g.text(); }); };
    for (int i = 0; i < 100; ++i) {
        SessionDocument s;
        // The header is random too, which works because this writer puts out the kind and version
        // it finds in the document.
        s.kind = g.text();
        s.schema_version = g.integer<std::uint32_t>();
        s.active_request_tab_id = id();
        s.collection_environment_ids = {{g.text(), g.text()}, {g.text(), g.text()}};
        s.sidebar_view = g.maybe<SidebarView>([&] { return g.choice<SidebarView>(3); });
        s.expanded_collections = g.list<std::string>([&] { return g.text(); });
        s.request_panel = g.maybe<RequestPanel>([&] { return g.choice<RequestPanel>(8); });
        s.env_panel_tab = g.maybe<EnvPanelTab>([&] { return g.choice<EnvPanelTab>(3); });
        s.tabs = g.list<SessionTab>([&] {
            SessionTab t;
            t.id = g.text();
            t.request.request.url = g.text();
            t.response_id = id();
            t.project_request_id = id();
            return t;
        });
        s.runner_tabs = g.list<SessionRunnerTab>([&] {
            // The values fill the members by position, so swapping two members of the same type in
            // the struct would still compile. Inside braces the calls run from left to right,
            // which keeps the drawn values the same on each compiler.
            return SessionRunnerTab{g.text(), g.text(), id(), {g.text()}, {}, g.integer<std::uint64_t>(), {}};
        });
        testing::expect_round_trip(s);
        UiDocument ui;
        ui.kind = g.text();
        // Dividing by 7 gives widths that seldom have a short decimal form, which tests the float
        // digits harder. The result is always finite; an infinite width would come back empty and
        // fail the comparison.
        ui.sidebar_width =
            g.maybe<float>([&] { return static_cast<float>(g.integer<std::int32_t>()) / 7.0f; });
        ui.response_split_fraction =
            g.maybe<float>([&] { return static_cast<float>(g.below(1000)) / 1000.0f; });
        ui.response_hidden = g.flag();
        testing::expect_round_trip(ui);
    }
}

}  // namespace
}  // namespace domain::persistence
