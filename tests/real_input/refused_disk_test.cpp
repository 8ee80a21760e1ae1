// Ctrl+S while the disk itself refuses the request's file (a file size
// limit, the file made immutable): the status line says the save failed,
// why, and which file; the tab stays unsaved, the file keeps its old bytes
// and no temporary file is left beside it; once the cause is gone Ctrl+S
// writes the edit; a standard error going to a log the disk refuses too
// does not end the program. A request file whose name is near the longest the disk
// takes saves like any other.
#include <functional>
#include <optional>
#include <vector>

#include "real_steps.h"
#include "support/refusing_disk.h"

namespace real_input {
namespace {

std::vector<std::string> temporaries_in(fs::path const& folder) {
    std::vector<std::string> out;
    for (auto const& e : fs::directory_iterator(folder))
        if (e.path().filename().native().find(".tmp-") != std::string::npos) out.push_back(e.path());
    return out;
}

TEST_F(RealInput, ASaveTheDiskRefusesNamesTheFileKeepsTheEditAndIsWrittenOnceItTakesIt) {
    autosave_off();
    auto const folder = root.path() / "user" / "orders-api";
    auto const file = folder / "list-orders.yml";
    std::optional<test_support::FileSizeLimit> limit;
    // The session log is past the limit already: the writer's report of
    // the refused save is refused too, and must not end the program.
    auto const log = root.path() / "session.log";
    journeys::put_file(log, std::string(256, '.'));
    std::optional<test_support::StderrInto> to_log;
    struct Case {
        char const* name;
        char const* png;
        char const* typed;
        char const* reason;
        // The file the status line names: the request's, or, under a limit
        // every file of the save meets, whichever the disk refused first.
        bool names_request_file;
        std::function<std::string()> make;
        std::function<void()> undo;
    } const cases[] = {
        {"over the file size limit", "real-input-disk-refused-size-limit",
         "http://127.0.0.1:9/orders?limit=1", "File too large", false,
         [&] {
             to_log.emplace(log);
             limit.emplace(64);
             auto why = limit->failure();
             if (!why.empty()) to_log.reset();
             return why;
         },
         [&] {
             limit.reset();
             to_log.reset();
         }},
        {"immutable file", "real-input-disk-refused-immutable", "http://127.0.0.1:9/orders?immutable=1",
         "Operation not permitted", true,
         [&] {
             return test_support::set_immutable(file, true) ? "" : "the file system has no immutable flag";
         },
         [&] { test_support::set_immutable(file, false); }},
    };
    ASSERT_TRUE(click_list_orders(*w));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const before = journeys::file_text(file);
        if (auto const why = c.make(); !why.empty()) {
            std::cout << "[  SKIPPED ] " << c.name << ": " << why << "\n";
            continue;
        }
        ASSERT_TRUE(retype_url(*w, c.typed));
        w->tap("ctrl+s");
        bool const refused =
            w->wait_for([&] { return w->model().status.text.starts_with("Could not save: "); }, 10s);
        auto const status = w->model().status.text;
        c.undo();
        EXPECT_TRUE(refused) << status;
        EXPECT_NE(status.find(c.reason), std::string::npos) << status;
        EXPECT_NE(status.find(c.names_request_file ? file.string() : root.path().string() + "/"),
                  std::string::npos)
            << status;
        EXPECT_TRUE(w->app.shows_text(c.reason)) << status;
        EXPECT_EQ(w->model().active_tab().request.url, c.typed);
        EXPECT_TRUE(w->model().active_request_unsaved());
        EXPECT_EQ(journeys::file_text(file), before);
        EXPECT_TRUE(temporaries_in(folder).empty());
        if (auto img = w->read_back()) RealWindow::save_png(c.png, *img);
        w->tap("ctrl+s");
        EXPECT_TRUE(w->wait_for([&] { return file_has_url(file, c.typed); }, 10s))
            << journeys::file_text(file);
        EXPECT_TRUE(w->wait_for([&] { return !w->model().active_request_unsaved(); }));
        EXPECT_TRUE(temporaries_in(folder).empty());
    }
}

TEST_F(RealInput, ARequestFileNamedNearTheLengthLimitIsSavedWithCtrlS) {
    auto const folder = root.path() / "user" / "orders-api";
    auto const file = folder / (std::string(240, 'o') + ".yml");
    w.reset();
    fs::rename(folder / "list-orders.yml", file);
    autosave_off();
    ASSERT_TRUE(click_list_orders(*w));
    constexpr char kTyped[] = "http://127.0.0.1:9/orders?long=1";
    ASSERT_TRUE(retype_url(*w, kTyped));
    w->tap("ctrl+s");
    EXPECT_TRUE(w->wait_for([&] { return file_has_url(file, kTyped); }, 10s))
        << "status: " << w->model().status.text;
    EXPECT_TRUE(w->wait_for([&] { return w->model().status.text == app::kSavedRequestToCollection; }, 10s))
        << w->model().status.text;
    if (auto img = w->read_back()) RealWindow::save_png("real-input-long-name-saved", *img);
    EXPECT_TRUE(temporaries_in(folder).empty());
}

}  // namespace
}  // namespace real_input
