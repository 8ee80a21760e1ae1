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
    r.conversion.refused = {{"Shop / Admin", domain::opencollection::ScriptKind::tests,
                             domain::opencollection::ScriptSyntax::bruno, "kept as Bruno: why"}};
    EXPECT_EQ(report_text(r),
              "6 scripts: 2 converted to Rhai, 4 kept in their dialect; 4 lines need attention\n"
              "Shop / Admin — Tests script kept as Bruno: why\n"
              "Shop / Users — 3 scripts\n"
              "Shop / Admin — 2 scripts, 4 line(s) need attention\n"
              "Shop / One — 1 script\n");
    EXPECT_EQ(report_text(report_with({}, {})), "");
}

}  // namespace
}  // namespace app::import
