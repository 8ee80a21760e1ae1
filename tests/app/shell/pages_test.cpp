// Pages of the main window: the strip's order, closing with its fallbacks,
// the closed-tab history, moves and cycles with their limits, and the focus
// and scroll that follow page changes.
#include <gtest/gtest.h>

#include "shell_support.h"

namespace app::shell::testing {
namespace {

using PageKind = model::ActivePage::Kind;

// A short label for comparing pages. Request and runner tabs can occur many times and carry their
// id; the other kinds occur once, so the kind is enough.
std::string page_name(model::ActivePage const& p) {
    switch (p.kind) {
        case PageKind::RequestTab: return "req:" + p.id;
        case PageKind::RunnerTab: return "run:" + p.id;
        case PageKind::Extensions: return "ext";
        case PageKind::ProjectDiff: return "diff";
        case PageKind::GitGraph: return "graph";
        case PageKind::None: return "none";
    }
    // Reached only with a value that is none of the enumerators; it keeps every path returning a
    // string.
    return "?";
}

std::vector<std::string> strip_names(VelmorApp const& app) {
    std::vector<std::string> out;
    for (auto const& p : app.page_tabs()) out.push_back(page_name(p));
    return out;
}

// strip_index is the number of request tabs standing before the runner: 0 puts it in front of them
// all, 1 behind the first. The opened ids are the request tabs that this runner opened.
model::RunnerTab runner(std::string id, std::uint64_t strip_index, std::vector<std::string> opened = {}) {
    model::RunnerTab r;
    r.id = std::move(id);
    r.strip_index = strip_index;
    r.opened_request_tab_ids = std::move(opened);
    return r;
}

// Request tabs keep their order, and the others are placed between them. Where a runner and the
// Extensions tab share a place, the number in the runner's id is compared with the Extensions
// mark: with mark 3, runner 2 stands before it and runner 4 behind it. An id without a number
// counts as older, so it stands before Extensions even at mark 0.
TEST(ShellPages, StripOrdersRunnersAndTheExtensionsTabByTheirCounters) {
    struct Case {
        char const* name;
        std::vector<model::RunnerTab> runners;
        bool extensions;
        std::uint64_t mark;
        // Counts request tabs in the same way as a runner's strip_index. With two tabs open, 5 and
        // 9 both mean the end, and there the git pages still come last.
        std::size_t extensions_place;
        bool git_pages;
        std::vector<std::string> strip;
    } const cases[] = {
        {"Extensions between runners made before and after it",
         {runner("runner-tab-2", 1), runner("runner-tab-4", 1)},
         true,
         3,
         1,
         false,
         {"req:request-tab-1", "run:runner-tab-2", "ext", "run:runner-tab-4", "req:request-tab-2"}},
        {"a runner id without a plain number keeps Extensions behind it",
         {runner("runner-tab-x", 1), runner("runner-tab-", 1)},
         true,
         0,
         1,
         false,
         {"req:request-tab-1", "run:runner-tab-x", "run:runner-tab-", "ext", "req:request-tab-2"}},
        {"a leading plus still counts as a number",
         {runner("runner-tab-+5", 0)},
         true,
         3,
         0,
         false,
         {"ext", "run:runner-tab-+5", "req:request-tab-1", "req:request-tab-2"}},
        {"places past the last tab stand at the end",
         {runner("runner-tab-1", 9)},
         true,
         7,
         5,
         true,
         {"req:request-tab-1", "req:request-tab-2", "run:runner-tab-1", "ext", "diff", "graph"}},
        {"no Extensions tab, git pages closed",
         {runner("runner-tab-1", 0)},
         false,
         0,
         0,
         false,
         {"run:runner-tab-1", "req:request-tab-1", "req:request-tab-2"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            open_tabs(app, 2);
            // Written straight into the state, so the ids and places are exactly those of the
            // table and no counter changes them.
            app.runners.tabs = c.runners;
            app.extensions.tab_open = c.extensions;
            app.extensions.tab_order = c.mark;
            app.extensions.tab_request_tabs = c.extensions_place;
            app.pages.project_diff_open = app.pages.git_graph_open = c.git_pages;
        });
        EXPECT_EQ(strip_names(s.get()), c.strip);
    }
}

// With the active tab closed, a runner at the same place is shown first, and among several the one
// that opened the tab. Without one, the request tab that moves into the free index is shown, or
// the new last tab if the index is now past the end.
TEST(ShellPages, ClosingATabChoosesWhatIsShownNext) {
    struct Case {
        char const* name;
        std::size_t active;
        std::size_t closed;
        std::vector<model::RunnerTab> runners;
        std::string shown;
    } const cases[] = {
        {"the active tab at index 2 of 4: the next tab", 2, 2, {}, "req:request-tab-4"},
        {"the last of 4: the new last tab", 3, 3, {}, "req:request-tab-3"},
        {"a tab that is not active: the active one stays", 2, 0, {}, "req:request-tab-3"},
        {"a runner tab in its place is shown instead", 1, 1, {runner("runner-tab-1", 1)}, "run:runner-tab-1"},
        {"the runner that opened the tab is preferred",
         1,
         1,
         {runner("runner-tab-1", 1), runner("runner-tab-2", 1, {"request-tab-2"})},
         "run:runner-tab-2"},
        {"runners elsewhere are not shown", 1, 1, {runner("runner-tab-1", 0)}, "req:request-tab-3"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            open_tabs(app, 4);
            app.runners.tabs = c.runners;
            // The table counts from 0 and the ids from 1: index 2 is request-tab-3, and after it
            // is closed index 2 holds request-tab-4.
            app.select_request_tab("request-tab-" + std::to_string(c.active + 1));
            app.close_request_tab("request-tab-" + std::to_string(c.closed + 1));
        });
        EXPECT_EQ(page_name(s.get().active_page()), c.shown);
        EXPECT_EQ(s.get().tabs.tabs.size(), 3u);
    }
}

// Places count the request tabs before them, so closing index 0 takes one off each place above 0:
// the second runner goes from 2 to 1 and Extensions from 1 to 0. The first runner is at 0 already
// and must not wrap below it.
TEST(ShellPages, ClosingShiftsThePlacesBehindTheClosedTab) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 3);
        app.runners.tabs = {runner("runner-tab-1", 0),
                            runner("runner-tab-2", 2, {"request-tab-1", "request-tab-3"})};
        app.extensions.tab_open = true;
        app.extensions.tab_request_tabs = 1;
        app.close_request_tab("request-tab-1");
        // An id that no tab has must change nothing; another shift would bring the second runner
        // to 0.
        app.close_request_tab("request-tab-9");
    });
    auto const& app = s.get();
    EXPECT_EQ(app.runners.tabs[0].strip_index, 0u);
    EXPECT_EQ(app.runners.tabs[1].strip_index, 1u);
    // The closed tab's id also leaves the lists of the runners, so they don't point at a tab that
    // is gone.
    EXPECT_EQ(app.runners.tabs[1].opened_request_tab_ids, std::vector<std::string>{"request-tab-3"});
    EXPECT_EQ(app.extensions.tab_request_tabs, 0u);
    EXPECT_EQ(tab_ids(app), (std::vector<std::string>{"request-tab-2", "request-tab-3"}));
}

TEST(ShellPages, ClosingTheOnlyTabLeavesTheDefaultRequestUntilAnEditOpensOne) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        app.focus_field(Tag::Url);
        app.close_request_tab("request-tab-1");
    });
    {
        auto const& app = s.get();
        EXPECT_TRUE(app.tabs.tabs.empty());
        // The active id keeps naming the closed tab, so code must not take a set id as proof that
        // a tab exists; active_page() reports None.
        EXPECT_EQ(app.tabs.active_id, "request-tab-1");
        EXPECT_EQ(app.active_page().kind, PageKind::None);
        // Compares addresses: with no tab open, reading yields the shared default request itself,
        // not a copy.
        EXPECT_EQ(&app.active_tab(), &model::default_request_tab());
        EXPECT_FALSE(app.focus.focused_field);
    }
    // Asking for write access has to open a tab first, or the text would land in that shared
    // default. The new tab gets number 2, because the closed tab's number isn't used again.
    s.with([](VelmorApp& app) { app.active_tab_mut().request.url = "typed"; });
    auto const& app = s.get();
    EXPECT_EQ(tab_ids(app), std::vector<std::string>{"request-tab-2"});
    EXPECT_EQ(page_name(app.active_page()), "req:request-tab-2");
    EXPECT_EQ(app.active_tab().request.url, "typed");
}

// Eleven tabs are closed but only ten are kept, so u1, closed first, is lost. Reopening then runs
// from u11 down to u2, and an eleventh attempt returns false.
TEST(ShellPages, ClosedTabsKeepTheTenNewestAndReopenNewestFirstAtTheEnd) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 12);
        for (std::size_t i = 0; i < 12; ++i) app.tabs.tabs[i].request.url = "u" + std::to_string(i + 1);
        // Index 10 is the tab with u11, the only one with a response, which must come back with
        // it.
        app.tabs.tabs[10].response.emplace().body = "kept";
        for (int i = 1; i <= 11; ++i) app.close_request_tab("request-tab-" + std::to_string(i));
    });
    EXPECT_EQ(s.get().tabs.closed.size(), 10u);
    for (int i = 11; i >= 2; --i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(s.with([](VelmorApp& app) { return app.reopen_closed_tab(); }));
        auto const& app = s.get();
        auto const& last = app.tabs.tabs.back();
        EXPECT_EQ(last.request.url, "u" + std::to_string(i));
        // Reopened tabs get fresh ids after the twelve in use: u11 becomes request-tab-13 and u2,
        // the tenth, request-tab-22.
        EXPECT_EQ(last.id, "request-tab-" + std::to_string(13 + (11 - i)));
        EXPECT_EQ(app.active_tab().id, last.id);
        EXPECT_EQ(last.response.has_value(), i == 11);
    }
    EXPECT_FALSE(s.with([](VelmorApp& app) { return app.reopen_closed_tab(); }));
}

TEST(ShellPages, AReopenedRunnerForgetsRequestTabsThatWereClosed) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 3);
        app.runners.counter = 4;
        // Put into the history before the request tab is closed, while both ids in its list still
        // belong to open tabs.
        app.remember_closed_tab(std::nullopt, runner("runner-tab-4", 7, {"request-tab-1", "request-tab-2"}));
        app.close_request_tab("request-tab-1");
        // The request tab was closed last; the runner comes back second.
        EXPECT_TRUE(app.reopen_closed_tab());
        // By now the request tab is back as request-tab-4, so the runner's old entry request-tab-1
        // matches nothing and is removed.
        EXPECT_TRUE(app.reopen_closed_tab());
    });
    auto const& app = s.get();
    ASSERT_EQ(app.runners.tabs.size(), 1u);
    auto const& r = app.runners.tabs[0];
    // Like request tabs, a reopened runner gets the next number: the counter stood at 4.
    EXPECT_EQ(r.id, "runner-tab-5");
    EXPECT_EQ(r.opened_request_tab_ids, std::vector<std::string>{"request-tab-2"});
    // The remembered place 7 is beyond the three open request tabs and is cut to 3, the end.
    EXPECT_EQ(r.strip_index, 3u);
    EXPECT_EQ(page_name(app.active_page()), "run:runner-tab-5");
}

// The copy takes the request and its collection but not the link to the saved request, so it isn't
// tied to r1, and it starts without a response.
TEST(ShellPages, DuplicatesStandAfterTheirSourceWithoutResponseOrSavedRequest) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 2);
        auto& t = app.tabs.tabs[0];
        t.request.url = "https://example.com/a";
        t.collection_id = "c1";
        t.saved_request_id = "r1";
        t.response_id = "resp";
        t.response.emplace();
        app.duplicate_active_tab();
    });
    auto const& app = s.get();
    EXPECT_EQ(tab_ids(app), (std::vector<std::string>{"request-tab-1", "request-tab-3", "request-tab-2"}));
    auto const& copy = app.tabs.tabs[1];
    EXPECT_EQ(app.active_tab().id, "request-tab-3");
    EXPECT_EQ(copy.request.url, "https://example.com/a");
    EXPECT_EQ(copy.collection_id, "c1");
    EXPECT_FALSE(copy.saved_request_id || copy.response_id || copy.response);
    EXPECT_EQ(app.focus.focused_field, InputField(Tag::Url));
    // The caret goes to the start, although focusing the URL with focus_field puts it at the end.
    EXPECT_EQ(app.focus.field_caret, 0u);
}

// move_active_tab changes the order and keeps the tab shown, cutting the target to the ends: +5
// from index 0 of 3 gives index 2. cycle_page keeps the order and changes the page, wrapping
// round: +1 from the last gives the first.
TEST(ShellPages, MovesStopAtTheEndsAndCyclesWrap) {
    struct Case {
        char const* name;
        std::optional<std::string> active;
        bool cycle;
        int offset;
        std::vector<std::string> order;
        std::string shown;
    } const cases[] = {
        {"-1 on the first tab", "request-tab-1", false, -1, {"1", "2", "3"}, "req:request-tab-1"},
        {"+1 on the last tab", "request-tab-3", false, +1, {"1", "2", "3"}, "req:request-tab-3"},
        {"+1 moves one place", "request-tab-1", false, +1, {"2", "1", "3"}, "req:request-tab-1"},
        {"+5 stops at the end", "request-tab-1", false, +5, {"2", "3", "1"}, "req:request-tab-1"},
        {"+1 from the last entry wraps", "request-tab-3", true, +1, {"1", "2", "3"}, "req:request-tab-1"},
        {"-1 from the first entry wraps", "request-tab-1", true, -1, {"1", "2", "3"}, "req:request-tab-3"},
        {"nothing active: +1 takes the second",
         "request-tab-9",
         true,
         +1,
         {"1", "2", "3"},
         "req:request-tab-2"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            open_tabs(app, 3);
            // Assigned directly so that it can name a tab that doesn't exist. Cycling then counts
            // from index 0, so +1 shows the second tab.
            app.tabs.active_id = c.active;
            if (c.cycle)
                app.cycle_page(c.offset);
            else
                app.move_active_tab(c.offset);
        });
        std::vector<std::string> order;
        // Keeps the last digit of the id, which is enough while all ids here have a single digit.
        for (auto const& id : tab_ids(s.get())) order.push_back(id.substr(id.size() - 1));
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(page_name(s.get().active_page()), c.shown);
    }
}

TEST(ShellPages, SelectingByIndexReachesEveryKindOfPage) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        app.runners.tabs = {runner("runner-tab-1", 1)};
        app.extensions.tab_open = true;
        app.extensions.tab_request_tabs = 1;
        // Equal to the runner's number, and the runner still comes first: Extensions goes before
        // only those runners with a higher number.
        app.extensions.tab_order = 1;
        app.pages.project_diff_open = true;
    });
    std::vector<std::string> const expected = {"req:request-tab-1", "run:runner-tab-1", "ext", "diff"};
    ASSERT_EQ(strip_names(s.get()), expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        s.with([&](VelmorApp& app) {
            // Focused anew in each round, so that every selection has a focus to keep or drop.
            app.focus_field(Tag::Url);
            app.select_page_tab(i);
        });
        EXPECT_EQ(page_name(s.get().active_page()), expected[i]);
        // Only a request tab keeps a field focused.
        EXPECT_EQ(s.get().focus.focused_field.has_value(), i == 0);
    }
    s.with([](VelmorApp& app) {
        app.select_page_tab(0);
        // An index past the end of the strip is ignored, and the page chosen just before stays.
        app.select_page_tab(9);
    });
    EXPECT_EQ(page_name(s.get().active_page()), "req:request-tab-1");
    s.with([](VelmorApp& app) { app.select_last_page_tab(); });
    EXPECT_EQ(page_name(s.get().active_page()), "diff");
    s.with([](VelmorApp& app) { app.select_request_tab("request-tab-1"); });
    auto const& app = s.get();
    // Each kind of page has its own active mark in a different part of the state, so showing a
    // request tab has to clear them all.
    EXPECT_FALSE(app.pages.project_diff_page_active || app.extensions.page_active || app.runners.active_id);
}

// A focus move closes both completion lists, unfolds the response blocks and resets the copied
// mark, but keeps the note about a missing variable.
TEST(ShellPages, FocusMovesResetWhatBelongedToThePreviousField) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 2);
        app.tabs.tabs[0].request.url = "https://example.com";
        app.focus.completions = {model::OpenCompletion{"tmpl"}, model::OpenCompletion{"script"}, "missing"};
        app.response_viewer.collapsed_blocks = {1, 4};
        app.code_copied = true;
        // There is no sixth parameter, so the field has no text and the caret must end at 0.
        app.focus_field(InputField(Tag::ParamKey, 5));
    });
    {
        auto const& app = s.get();
        EXPECT_EQ(app.focus.field_caret, 0u);
        EXPECT_FALSE(app.focus.completions.template_completion || app.focus.completions.script_completion);
        EXPECT_EQ(app.focus.completions.missing_variable, "missing");
        EXPECT_TRUE(app.response_viewer.collapsed_blocks.empty());
        EXPECT_EQ(app.response_viewer.generation, 1u);
        EXPECT_FALSE(app.code_copied);
    }
    s.with([](VelmorApp& app) { app.focus_field(Tag::Url); });
    EXPECT_EQ(s.get().focus.field_caret, 19u);
    s.with([](VelmorApp& app) {
        app.toggle_secret_reveal(Tag::AuthPassword);
        app.focus_active_page();
    });
    EXPECT_EQ(s.get().focus.field_caret, 0u);
    s.with([](VelmorApp& app) { app.select_request_tab("request-tab-2"); });
    // A secret revealed on one tab must not still be readable once another is shown.
    EXPECT_TRUE(s.get().transient.revealed.empty());
}

// Changing pages asks the strip to reveal the active page's index. After scrolling by hand a move
// leaves the strip where the user put it; choosing a page ends that and reveals again.
TEST(ShellPages, TheStripScrollsToTheActivePageUnlessScrolledByHand) {
    Shell s;
    auto reveal = [&] { return s.get().pages.strip_scroll.state().reveal; };
    s.with([](VelmorApp& app) {
        open_tabs(app, 3);
        app.select_request_tab("request-tab-3");
    });
    EXPECT_EQ(reveal(), 2u);
    s.with([](VelmorApp& app) {
        // Cleared so that a value found afterwards could only come from the move.
        app.pages.strip_scroll.state().reveal.reset();
        app.pages.strip_scrolled_by_hand = true;
        app.move_active_tab(-2);
    });
    EXPECT_FALSE(reveal());
    s.with([](VelmorApp& app) { app.select_page_tab(1); });
    EXPECT_FALSE(s.get().pages.strip_scrolled_by_hand);
    EXPECT_EQ(reveal(), 1u);
}

// The saved name needs three things: the setting is off, the saved request still exists, and its
// name isn't a generated one such as "Sent". Otherwise the title is the URL's path, or "Untitled"
// without a URL.
TEST(ShellPages, TitlesUseTheSavedRequestsOwnNameOnlyWhenAsked) {
    struct Case {
        char const* name;
        std::string request_name;
        std::optional<std::string> saved_id;
        bool by_endpoint;
        std::string url;
        std::string title;
    } const cases[] = {
        {"own name", "List users", "r1", false, "https://example.com/users", "List users"},
        {"labelled by endpoint", "List users", "r1", true, "https://example.com/users", "/users"},
        {"a generated name", "Sent", "r1", false, "https://example.com/users", "/users"},
        {"a saved request that is gone", "List users", "gone", false, "https://example.com/users", "/users"},
        {"no URL", "Sent", std::nullopt, false, "", "Untitled"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            RequestCollection col;
            col.id = "c1";
            // The saved request lies inside a folder, so finding its name means searching below
            // the top level.
            col.items.push_back(
                CollectionItem(folder("f1", "F", {CollectionItem(saved("r1", c.request_name))})));
            set_collections(app, {col});
            app.settings.label_requests_by_endpoint = c.by_endpoint;
        });
        // This tab is never added to the app; tab_title works from the tab it is given.
        auto t = tab("request-tab-1", c.url);
        t.saved_request_id = c.saved_id;
        EXPECT_EQ(s.get().tab_title(t), c.title);
    }
}

// A send is held in three maps under the tab's id. Closing the tab has to set the cancel flag and
// then clear all three, or the tab would leave an entry behind.
TEST(ShellPages, ClosingATabCancelsItsSend) {
    Shell s;
    // Copied into the map below and checked through this object, so the test relies on copies of a
    // CancelFlag sharing one state.
    send::CancelFlag flag;
    s.with([&](VelmorApp& app) {
        open_tabs(app, 2);
        app.sends.in_flight["request-tab-2"] = 1;
        app.sends.started_at["request-tab-2"] = s.now();
        app.sends.cancel_flags["request-tab-2"] = flag;
        app.select_request_tab("request-tab-2");
        EXPECT_TRUE(app.active_tab_sending());
        EXPECT_TRUE(app.active_send_started_at());
        app.close_request_tab("request-tab-2");
    });
    EXPECT_TRUE(flag.is_set());
    auto const& app = s.get();
    EXPECT_TRUE(app.sends.in_flight.empty() && app.sends.started_at.empty() &&
                app.sends.cancel_flags.empty());
    // Nothing is in flight for that tab any more, so there is nothing to cancel and the call
    // returns false.
    EXPECT_FALSE(s.with([](VelmorApp& a) { return a.cancel_request_for_tab("request-tab-2"); }));
}

// A body is queued if it is long, has no early line break, and is JSON by its header or, without
// one, by its look. Jobs are kept under the tab's id.
TEST(ShellPages, LargeOneLineJsonIsQueuedForFormattingAndFollowsAReopenedTab) {
    struct Case {
        char const* name;
        std::string body;
        std::string content_type;
        bool queued;
    } const cases[] = {
        {"one line of JSON", "[" + std::string(140000, '1') + "]", "application/json", true},
        {"JSON without a type", "{\"a\":\"" + std::string(140000, 'x') + "\"}", "", true},
        {"short JSON", "{\"a\":1}", "application/json", false},
        {"a line break early on", "[\n" + std::string(140000, '1') + "]", "application/json", false},
        {"not JSON", std::string(140000, 'x'), "text/plain", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            open_tabs(app, 2);
            auto& r = app.tabs.tabs[1].response.emplace();
            r.body = c.body;
            // An empty type in the table means no header at all, not a header with an empty value.
            if (!c.content_type.empty()) r.headers.push_back({"Content-Type", c.content_type});
            app.select_request_tab("request-tab-2");
        });
        EXPECT_EQ(s.get().response_viewer.body_format_jobs.contains("request-tab-2"), c.queued);
        ASSERT_TRUE(s.get().active_response_view);
        // Queued or not, the body is shown as received; the view doesn't wait for the formatting.
        EXPECT_EQ(s.get().active_response_view->body, c.body);
        s.with([](VelmorApp& app) {
            app.close_request_tab("request-tab-2");
            // The tab returns as request-tab-3, so its job has to be found under the new id and no
            // longer under the old one.
            app.reopen_closed_tab();
        });
        EXPECT_EQ(s.get().response_viewer.body_format_jobs.contains("request-tab-3"), c.queued);
        EXPECT_FALSE(s.get().response_viewer.body_format_jobs.contains("request-tab-2"));
    }
}

TEST(ShellPages, ATabWhoseBodyIsBeingFormattedShowsItsOwnBodyWhenSwitchedBack) {
    std::string const big = "[" + std::string(140000, '1') + "]";
    Shell s;
    s.with([&](VelmorApp& app) {
        open_tabs(app, 2);
        auto& a = app.tabs.tabs[0].response.emplace();
        a.body = big;
        a.headers.push_back({"Content-Type", "application/json"});
        app.tabs.tabs[1].response.emplace().body = "{\"b\":2}";
        app.select_request_tab("request-tab-1");
    });
    ASSERT_TRUE(s.get().response_viewer.body_format_jobs.contains("request-tab-1"));
    s.with([](VelmorApp& app) {
        // Marks the job as under way without running it, so the tab is left and entered again in
        // the middle of formatting.
        app.response_viewer.body_format_jobs["request-tab-1"].started = true;
        app.select_request_tab("request-tab-2");
    });
    ASSERT_TRUE(s.get().active_response_view);
    EXPECT_EQ(s.get().active_response_view->body, "{\"b\":2}");
    s.with([](VelmorApp& app) { app.select_request_tab("request-tab-1"); });
    ASSERT_TRUE(s.get().active_response_view);
    // A started job must not keep the view from being built again, or tab 1 would still show the
    // body of tab 2.
    EXPECT_EQ(s.get().active_response_view->body, big);
    EXPECT_TRUE(s.get().response_viewer.body_format_jobs.contains("request-tab-1"));
}

// The blank key and the disabled row don't count, while "c" does although its value is empty,
// which leaves 2 of the 4 parameters.
TEST(ShellPages, BadgesCountEnabledRowsWithAKey) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        auto& r = app.tabs.tabs[0].request;
        r.params = {{"a", "1", "", true}, {" ", "2", "", true}, {"b", "3", "", false}, {"c", "", "", true}};
        r.headers = {{"h", "1", "", true}};
    });
    EXPECT_EQ(s.get().active_enabled_param_count(), 2u);
    EXPECT_EQ(s.get().active_enabled_header_count(), 1u);
}

// The counter resumes at the highest number that can be read from the ids: "+7" reads as 7, "x"
// has none, and the twenty nines don't fit into 64 bits and are skipped.
TEST(ShellPages, RestoredRunnerTabsContinueTheirCounter) {
    startup::StartupState state;
    state.profile.runner_tabs = app::runner::session_records(
        {runner("runner-tab-3", 0), runner("runner-tab-+7", 0), runner("runner-tab-x", 0),
         runner("runner-tab-99999999999999999999", 0)});
    Shell s(std::move(state));
    EXPECT_EQ(s.get().runners.counter, 7u);
    s.with([](VelmorApp& app) {
        // A copy, because the erase on the next line destroys the element.
        auto closed = app.runners.tabs[0];
        app.runners.tabs.erase(app.runners.tabs.begin());
        app.remember_closed_tab(std::nullopt, closed);
        app.reopen_closed_tab();
    });
    // Runner 3 comes back under the number after 7, so it can't clash with a restored tab.
    EXPECT_EQ(s.get().runners.tabs.back().id, "runner-tab-8");
}

}  // namespace
}  // namespace app::shell::testing
