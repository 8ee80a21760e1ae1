// A Postman export dropped on the window: plain `pm.test` scripts that stay
// in Postman, where they run as written, and a request whose query rows the
// export keeps beside its URL. The report's Scripts tab counts the scripts
// the summary above it counts, lists alike items in one row and tells the
// kept scripts as information; the imported request's URL bar shows the
// query that is sent.
#include "app/import/report.h"
#include "app/library/app_state.h"
#include "send_steps.h"
#include "support/real_input/xdnd_drag.h"

namespace real_input {
namespace {

std::string postman_export(JsonServer const& server) {
    auto const port = std::to_string(server.port);
    auto item = [&](char const* name, std::string const& path, std::string const& events,
                    std::string const& query = "") {
        return R"({"name": ")" + std::string(name) + R"(", "request": {"method": "GET", "url": {"raw": ")" +
               server.url(path) + R"(", "protocol": "http", "host": ["127", "0", "0", "1"], "port": ")" +
               port + R"(", "path": [")" + path.substr(1) + R"("])" +
               (query.empty() ? "" : R"(, "query": )" + query) + "}}, \"event\": [" + events + "]}";
    };
    auto event = [](char const* listen, char const* line) {
        return R"({"listen": ")" + std::string(listen) +
               R"(", "script": {"type": "text/javascript", "exec": [)" + line + "]}}";
    };
    char const* status_test =
        R"("pm.test(\"status is 200\", function () { pm.response.to.have.status(200); });")";
    return R"({"info": {"name": "Shop", "schema": )"
           R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"}, "item": [)" +
           item("List users", "/users",
                event("prerequest", R"("pm.variables.set(\"who\", \"Ada\");")") + ", " +
                    event("test", status_test),
                R"([{"key": "page", "value": "2"}, {"key": "sort", "value": "name"}])") +
           ", " + item("Health", "/health", event("test", status_test)) + ", " +
           item("Orders", "/orders", event("test", status_test)) + "]}";
}

class RealInputImport : public ::testing::Test {
protected:
    void SetUp() override { put_orders_collection(root.path()); }
    JsonServer server;
    TempDir root;
};

TEST_F(RealInputImport, TheReportCountsWhatItListsAndTheUrlBarShowsTheSentQuery) {
    auto const exported = root.path() / "exports" / "shop.postman_collection.json";
    put_file(exported, postman_export(server));
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(drop_until_report(w, exported));
    auto const& imports = app::library::library_state(w.model()).imports;

    // The Scripts tab: its label counts the four scripts the summary line
    // counts; "Health" and "Orders" read alike and share a row; a script
    // kept in Postman is no warning.
    ASSERT_TRUE(imports.import_report);
    auto const rows = app::import::script_rows(*imports.import_report);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_TRUE(w.wait_for([&] { return drawn(w, "Scripts 4"); }, 5s));
    EXPECT_TRUE(drawn(w, "4 scripts"));
    EXPECT_TRUE(drawn(w, "Warnings 0"));
    for (auto const& row : rows) EXPECT_FALSE(row.attention) << row.location << ": " << row.message;
    EXPECT_TRUE(drawn(w, "Shop / Health, Orders"));
    EXPECT_TRUE(on_screen(w, "real-input-import-report-scripts"));
    ASSERT_TRUE(w.click("import-report-done"));
    ASSERT_TRUE(w.wait_for([&] { return !imports.import_report_open; }));

    // The request kept its query rows apart from its URL: the bar shows them.
    ASSERT_TRUE(open_request(w, "List users"));
    auto const& request = w.model().active_tab().request;
    EXPECT_EQ(request.url, server.url("/users?page=2&sort=name"));
    EXPECT_TRUE(drawn(w, "users?page=2&sort=name"));
    EXPECT_TRUE(on_screen(w, "real-input-imported-url-bar"));
    ASSERT_TRUE(press_send(w));
    ASSERT_TRUE(send_done(w));
    EXPECT_EQ(w.model().active_tab().response->status, 200);
}

}  // namespace
}  // namespace real_input
