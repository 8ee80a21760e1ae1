/*
 * Drives the feedback form through a test shell and checks the status line, the form's own state
 * and the request that reaches the server. Tests change the app inside `s.with` and read it back
 * through `s.get()`. A send or a file prompt finishes only in `s.ui.run_until_parked()`, so its
 * outcome is read after that call. The sending tests choose the endpoint through
 * VELMOR_FEEDBACK_URL, which belongs to the whole process, and aim it at a loopback server.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "../shell/shell_support.h"
#include "app/feedback/feedback.h"
#include "app/feedback/feedback_ops.h"
#include "platform/http/loopback_server.h"
#include "platform/json/parse.h"

namespace app::shell::testing {
namespace {

using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;

// Points the form at `url` for one test.
struct FeedbackUrl {
    // `setenv` copies the text, so `url` may be a temporary. The final 1 replaces a value that is
    // already set.
    explicit FeedbackUrl(std::string const& url) { ::setenv("VELMOR_FEEDBACK_URL", url.c_str(), 1); }
    // Clears the variable instead of putting an earlier value back, so two of these must not
    // overlap.
    ~FeedbackUrl() { ::unsetenv("VELMOR_FEEDBACK_URL"); }
};

// Writes the text boxes directly, without going through focus or typing. The email may stay empty,
// which the form accepts as sending without an address.
void fill(VelmorApp& app, std::string title, std::string message, std::string email = "") {
    app.boxes.feedback_title = std::move(title);
    app.boxes.feedback_message = std::move(message);
    app.boxes.feedback_email = std::move(email);
}

TEST(Feedback, TheFormIsCheckedBeforeAnythingIsSent) {
    struct Case {
        char const* title;
        char const* message;
        char const* email;
        char const* status;
    };
    // The first case leaves both title and message blank yet expects only the title's text, which
    // fixes the order of the checks. Whitespace counts as empty in both fields.
    for (auto c : std::initializer_list<Case>{
             {"   ", "", "", "Give the report a title."},
             {"Crash", " \n ", "", "Describe what happened."},
             {"Crash", "It froze", "me@localhost",
              "That doesn't look like an email address. Leave it empty to send without one."},
         }) {
        // A new shell for each case, so a status left by one refusal can't satisfy the next.
        Shell s;
        s.with([&](VelmorApp& app, Context<VelmorApp>& cx) {
            feedback::open_feedback(app);
            fill(app, c.title, c.message, c.email);
            feedback::submit_feedback(app, cx);
        });
        auto const& app = s.get();
        // Read without running the event loop: the refusal has to be in place when
        // `submit_feedback` returns.
        EXPECT_EQ(app.status.text, c.status);
        EXPECT_TRUE(app.status.is_error);
        EXPECT_TRUE(app.feedback.show_errors);
        EXPECT_FALSE(app.feedback.sending);
    }
}

TEST(Feedback, ScreenshotsAreAttachedOnceAndImagesOnly) {
    Shell s;
    // Attaches `paths` and returns the status that results. The calls below share one shell, so
    // attachments add up and their order matters.
    auto status = [&](std::vector<std::filesystem::path> const& paths) {
        s.with([&](VelmorApp& app) { feedback::attach_feedback_screenshots(app, paths); });
        return s.get().status.text;
    };
    // The extension decides, whatever its case: `b.JPG` is taken and `notes.txt` is skipped.
    EXPECT_EQ(status({"/p/notes.txt", "/p/a.png", "/p/b.JPG"}),
              "Attached 2 screenshots, skipped 1 non-image file");
    // `/p//b.JPG` is the same path as `/p/b.JPG`, because path comparison goes by element and
    // ignores a doubled separator.
    EXPECT_EQ(status({"/p/a.png", "/p//b.JPG"}), "Those screenshots are already attached");
    // A path repeated within one call is attached and counted once.
    EXPECT_EQ(status({"/p/c.gif", "/p/c.gif"}), "Attached 1 screenshot");
    // `.png` is a bare file name with a leading dot, so it has no extension and is skipped like
    // the archive.
    EXPECT_EQ(status({"/p/x.tar", "/p/.png"}), "Skipped 2 files \u2014 images only");
    EXPECT_EQ(s.get().feedback.screenshots,
              (std::vector<std::filesystem::path>{"/p/a.png", "/p/b.JPG", "/p/c.gif"}));

    // Three screenshots are attached, so index 7 is out of range and must remove nothing. The
    // planted error gives the later, successful removal something to clear.
    s.with([](VelmorApp& app) {
        app.feedback.error = "earlier";
        feedback::remove_feedback_screenshot(app, 7);
    });
    EXPECT_EQ(s.get().feedback.screenshots.size(), 3u);
    s.with([](VelmorApp& app) { feedback::remove_feedback_screenshot(app, 0); });
    EXPECT_EQ(s.get().status.text, "Removed a.png");
    EXPECT_FALSE(s.get().status.is_error);
    EXPECT_FALSE(s.get().feedback.error);
    EXPECT_EQ(s.get().feedback.screenshots, (std::vector<std::filesystem::path>{"/p/b.JPG", "/p/c.gif"}));
}

TEST(Feedback, ThePickerAsksForSeveralFiles) {
    Shell s;
    s.with([](VelmorApp& app, Context<VelmorApp>& cx) { feedback::add_feedback_screenshots(app, cx); });
    // The first run lets the prompt appear; the one after `answer_paths` lets the chosen path
    // reach the form.
    s.ui.run_until_parked();
    ASSERT_EQ(s.ui.platform->path_prompts.size(), 1u);
    auto const& options = s.ui.platform->path_prompts.front().first;
    EXPECT_TRUE(options.files && !options.directories && options.multiple);
    EXPECT_EQ(options.prompt, "Add Screenshots");
    s.ui.platform->answer_paths(std::vector<std::string>{"/p/a.png"});
    s.ui.run_until_parked();
    EXPECT_EQ(s.get().feedback.screenshots, (std::vector<std::filesystem::path>{"/p/a.png"}));
}

TEST(Feedback, ASentReportEmptiesTheFormAndKeepsItsReference) {
    // Declared before the server, whose handler holds a reference to it, so it is destroyed after
    // the server.
    std::vector<WireRequest> seen;
    LoopbackServer server([&](WireRequest const& r) {
        seen.push_back(r);
        return response(201, R"({"location":"https://reports.example/7"})",
                        {{"Content-Type", "application/json"}});
    });
    // Padded: the trimmed text is the whole address.
    FeedbackUrl url("  " + server.url("/in") + " \n");
    EXPECT_EQ(feedback::feedback_endpoint(), server.url("/in"));
    TempDir dir;
    // The space in the name matters: the upload is expected to carry `1-Login-shot.png`, numbered
    // from one and with a hyphen for the space.
    auto const shot = dir.path() / "Login shot.png";
    std::ofstream(shot) << "PNGDATA";

    Shell s;
    s.with([&](VelmorApp& app, Context<VelmorApp>& cx) {
        feedback::open_feedback(app);
        fill(app, " Crash ", "It froze", " me@example.com ");
        feedback::attach_feedback_screenshots(app, {shot});
        feedback::submit_feedback(app, cx);
        // Checked inside the callback, since `sending` is false again once the loop has run.
        EXPECT_TRUE(app.feedback.sending);
        EXPECT_EQ(app.status.text, "Sending feedback to " + server.url("/in") + "\u2026");
        // One send at a time.
        feedback::submit_feedback(app, cx);
    });
    s.ui.run_until_parked();
    auto const& app = s.get();
    // The `location` from the server's JSON reply ends up both in the status and in `reference`.
    EXPECT_EQ(app.status.text, "Feedback sent to https://reports.example/7");
    EXPECT_FALSE(app.feedback.sending);
    EXPECT_EQ(app.feedback.reference, "https://reports.example/7");
    EXPECT_TRUE(app.boxes.feedback_title.empty() && app.boxes.feedback_message.empty() &&
                app.boxes.feedback_email.empty() && app.feedback.screenshots.empty());
    EXPECT_FALSE(app.feedback.show_errors);

    // One request, although `submit_feedback` was called twice.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/in");
    EXPECT_EQ(seen[0].header("content-type"), "application/json");
    auto const body = platform::json::parse(seen[0].body);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->find("title")->as_string(), "Crash");
    EXPECT_EQ(body->find("email")->as_string(), "me@example.com");
    auto const& shots = body->find("screenshots")->as_array();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].find("name")->as_string(), "1-Login-shot.png");
    // Base64 of the seven bytes `PNGDATA`: two groups of three give eight characters, and the last
    // byte gives `QQ==`.
    EXPECT_EQ(shots[0].find("data")->as_string(), "UE5HREFUQQ==");
    EXPECT_NE(body->find("folder")->as_string().find("-crash"), std::string::npos);
}

TEST(Feedback, AFailedSendKeepsTheFormForAnotherTry) {
    LoopbackServer server([](WireRequest const&) { return response(500, R"({"error":"disk full"})"); });
    // The inner server takes a free port and gives it up at the end of the block, which leaves a
    // port number where a connection should be refused.
    int closed_port = 0;
    {
        LoopbackServer gone([](WireRequest const&) { return response(200, ""); });
        closed_port = gone.port();
    }
    struct Case {
        std::string url;
        std::vector<std::filesystem::path> shots;
        std::string status;
    };
    std::vector<Case> const cases = {
        {server.url("/in"), {}, "Feedback not sent: the feedback server answered 500: disk full"},
        {server.url("/in"),
         {"/nonexistent/shot.png"},
         "Feedback not sent: /nonexistent/shot.png: No such file or directory (os error 2)"},
        {"http://127.0.0.1:" + std::to_string(closed_port) + "/in",
         {},
         "Feedback not sent: couldn't reach the feedback server at http://127.0.0.1:" +
             std::to_string(closed_port) +
             "/in \u2014 check your connection, or point VELMOR_FEEDBACK_URL at another server"},
    };
    for (auto const& c : cases) {
        FeedbackUrl url(c.url);
        Shell s;
        s.with([&](VelmorApp& app, Context<VelmorApp>& cx) {
            feedback::open_feedback(app);
            fill(app, "Crash", "It froze");
            // Set directly rather than through `attach_feedback_screenshots`, so it is the send
            // that meets the missing file.
            app.feedback.screenshots = c.shots;
            feedback::submit_feedback(app, cx);
        });
        s.ui.run_until_parked();
        auto const& app = s.get();
        EXPECT_EQ(app.status.text, c.status);
        EXPECT_TRUE(app.status.is_error);
        // The form keeps the reason alone; only the status line carries the prefix.
        EXPECT_EQ(app.feedback.error, c.status.substr(std::string("Feedback not sent: ").size()));
        EXPECT_EQ(app.boxes.feedback_title, "Crash");
        EXPECT_EQ(app.feedback.screenshots, c.shots);
        EXPECT_FALSE(app.feedback.sending);
        EXPECT_TRUE(app.feedback.show_errors);
    }
}

TEST(Feedback, OpeningAndClosingKeepTheDraft) {
    Shell s;
    s.with([](VelmorApp& app) {
        // Filled before opening, so the test shows that opening leaves typed text alone while it
        // drops the old error and reference.
        fill(app, "Draft", "text");
        app.feedback.error = "old";
        app.feedback.reference = "ref";
        feedback::open_feedback(app);
    });
    auto const& open = s.get();
    EXPECT_TRUE(open.feedback.open);
    EXPECT_FALSE(open.feedback.error || open.feedback.reference);
    // Stops the test here if nothing has focus, because the next line dereferences the field.
    ASSERT_TRUE(open.focus.focused_field);
    EXPECT_EQ(open.focus.focused_field->tag(), Tag::FeedbackTitle);
    s.with([](VelmorApp& app) {
        app.feedback.error = "failed";
        feedback::close_feedback(app);
    });
    auto const& closed = s.get();
    EXPECT_FALSE(closed.feedback.open || closed.feedback.error);
    EXPECT_FALSE(closed.focus.focused_field);
    EXPECT_EQ(closed.boxes.feedback_title, "Draft");
}

}  // namespace
}  // namespace app::shell::testing
