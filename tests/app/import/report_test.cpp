#include "app/import/report.h"

#include <gtest/gtest.h>

#include "fake_host.h"

namespace app::import {
namespace {

using namespace testing;

ImportReport report_with(std::vector<ImportNote> notes, std::vector<ScriptSummary> scripts) {
    ImportReport r;
    r.title = "Shop";
    r.notes = std::move(notes);
    r.scripts = std::move(scripts);
    r.message = "Imported \"Shop\": 2 requests";
    r.request_count = 2;
    r.kind = ImportFormat::postman_collection;
    return r;
}

TEST(ImportReport, StoredWithTheDialogOpenOnTheRightTab) {
    struct Case {
        char const* name;
        ImportReport report;
        bool open;
        ReportTab tab;
        std::vector<std::string> order;
    } const cases[] = {
        {"skipped before warnings",
         report_with({{"a", "warn 1"}, {"b", "skip 1", true}, {"c", "warn 2"}, {"d", "skip 2", true}}, {}),
         true,
         ReportTab::All,
         {"skip 1", "skip 2", "warn 1", "warn 2"}},
        {"scripts only", report_with({}, {{"Shop", 1, 0}}), true, ReportTab::Scripts, {}},
        {"clean", report_with({}, {}), false, ReportTab::All, {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HostFixture fx;
        fx.edit([&](FakeHost& h) {
            h.state.import_report_tab = ReportTab::Warnings;
            h.state.import_report_open = !c.open;
            show_import_report(h, c.report);
        });
        auto const& s = fx.host().state;
        EXPECT_EQ(s.import_report_open, c.open);
        EXPECT_EQ(s.import_report_tab, c.tab);
        ASSERT_TRUE(s.import_report);
        EXPECT_EQ(s.import_report->message, "");
        std::vector<std::string> order;
        for (auto const& n : s.import_report->notes) order.push_back(n.message);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(fx.host().status(), (Status{"Imported \"Shop\": 2 requests", false}));
    }
}

TEST(ImportReport, HeaderLines) {
    struct Case {
        ImportFormat kind;
        std::uint64_t requests, environments;
        char const* header;
    } const cases[] = {
        {ImportFormat::postman_collection, 12, 0, "\"Shop\" · Postman collection · 12 requests"},
        {ImportFormat::other, 1, 0, "\"Shop\" · 1 request"},
        {ImportFormat::postman_environment, 0, 1, "\"Shop\" · Postman environment · 1 environment"},
        {ImportFormat::openapi, 3, 2, "\"Shop\" · OpenAPI specification · 3 requests, 2 environments"},
        {ImportFormat::bruno_collection_folder, 0, 0, "\"Shop\" · Bruno collection folder · 0 requests"},
    };
    for (auto const& c : cases) {
        ImportReport r;
        r.title = "Shop";
        r.kind = c.kind;
        r.request_count = c.requests;
        r.environment_count = c.environments;
        EXPECT_EQ(report_header(r), c.header);
    }
}

TEST(ImportReport, FullText) {
    auto r = report_with({{"Shop / a", "skipped it", true}, {"Shop", "warned"}},
                         {{"Shop / Users", 3, 0}, {"Shop / Admin", 2, 4}, {"Shop / One", 1, 0}});
    EXPECT_EQ(report_text(r),
              "Shop / a — skipped it\n"
              "Shop — warned\n"
              "6 scripts kept in their dialect; 4 lines need attention\n"
              "Shop / Users — 3 scripts\n"
              "Shop / Admin — 2 scripts, 4 line(s) need attention\n"
              "Shop / One — 1 script\n");
    EXPECT_EQ(report_notes_text(r), "Shop / a — skipped it\nShop — warned\n");
    // What the conversion did is the count: the ones it converted, and the
    // ones it kept with the reason.
    r.notes.clear();
    r.conversion.converted = 2;
    r.conversion.kept = 4;
    // Each kept script is told once, in its item's line, as what it is: one
    // that runs in its dialect as written.
    r.conversion.refused = {{"Shop / Admin", domain::opencollection::ScriptKind::tests,
                             domain::opencollection::ScriptSyntax::bruno, "why"}};
    EXPECT_EQ(report_text(r),
              "6 scripts: 2 converted to Rhai, 4 kept in their dialect; 4 lines need attention\n"
              "Shop / Users — 3 scripts\n"
              "Shop / Admin — 2 scripts, 1 kept in Bruno, where it runs as written (Tests script: why), 4 "
              "line(s) need attention\n"
              "Shop / One — 1 script\n");
    EXPECT_EQ(report_text(report_with({}, {})), "");
}

// The Scripts tab lists each imported script once: the scripts an item kept
// in their dialect are in that item's row, and a kept script whose item has
// no summary gets a row of its own.
TEST(ImportReport, ScriptRowsListEachScriptOnce) {
    using domain::opencollection::ScriptKind;
    using domain::opencollection::ScriptSyntax;
    auto r = report_with({}, {{"Shop / List", 2, 0}, {"Shop / Health", 1, 0}, {"Shop / Create", 1, 0}});
    r.conversion.kept = 4;
    char const* why = "line 1, \"pm.test(…\", has no conversion known to behave the same";
    r.conversion.refused = {{"Shop / List", ScriptKind::before_request, ScriptSyntax::postman, why},
                            {"Shop / List", ScriptKind::tests, ScriptSyntax::postman, why},
                            {"Shop / Health", ScriptKind::tests, ScriptSyntax::postman, why},
                            {"Shop / Gone", ScriptKind::tests, ScriptSyntax::postman, why}};
    auto const rows = script_rows(r);
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::string> shown;
    for (auto const& row : rows) {
        EXPECT_FALSE(row.attention) << row.location;
        shown.push_back(row.location + (row.kept ? " kept: " : ": ") + row.message);
    }
    std::string const reason = std::string(" (Tests script: ") + why + ")";
    // The two items whose one script was kept for the same reason share a row.
    EXPECT_EQ(
        shown,
        (std::vector<std::string>{
            "Shop / List kept: 2 scripts kept in Postman, where they run as written (Pre-request "
            "script: " +
                std::string(why) + "; Tests script: " + why + ")",
            "Shop / Health, Gone kept: 1 script each kept in Postman, where it runs as written" + reason,
            "Shop / Create: 1 script",
        }));
}

// Many items whose rows would read alike (a plain test on each request)
// share one row that names the first few and counts the rest; rows that
// need attention keep one row each, so each place can be looked at.
TEST(ImportReport, AlikeRowsShareOneRowAndAttentionRowsStayApart) {
    using domain::opencollection::ScriptKind;
    using domain::opencollection::ScriptSyntax;
    auto r = report_with({}, {});
    for (int i = 1; i <= 50; ++i) {
        auto const name = "Fifty / Request " + std::to_string(i);
        r.scripts.push_back({name, 1, 0});
        r.conversion.refused.push_back({name, ScriptKind::tests, ScriptSyntax::postman, "why"});
    }
    r.scripts.push_back({"Odd one", 1, 2});
    r.scripts.push_back({"Odd two", 1, 2});
    r.conversion.kept = 50;
    r.conversion.converted = 2;
    auto const rows = script_rows(r);
    ASSERT_EQ(rows.size(), 3u);
    // The folder they share is named once.
    EXPECT_EQ(rows[0].location, "Fifty / Request 1, Request 2, Request 3 and 47 more");
    EXPECT_EQ(rows[0].message, "1 script each kept in Postman, where it runs as written (Tests script: why)");
    EXPECT_TRUE(rows[0].kept);
    EXPECT_EQ(rows[1].location, "Odd one");
    EXPECT_EQ(rows[2].location, "Odd two");
    for (auto i : {1, 2}) EXPECT_TRUE(rows[static_cast<std::size_t>(i)].attention);
    // The count the summary line gives.
    EXPECT_EQ(script_totals(r).total, 52u);
}

}  // namespace
}  // namespace app::import
