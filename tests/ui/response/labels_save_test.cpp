// The panel's texts (sizes, pills, summaries, the HTML preview, example
// labels), the suggested file names of a save and the write that replaces
// a file whole, large-JSON bounds and pretty-printing that keeps numbers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "app/response/format_task.h"
#include "app/response/save_body.h"
#include "app/send/send_flow.h"
#include "domain/response/record.h"
#include "ui/response/labels.h"
#include "ui/response/lists.h"
#include "ui/response/response_support.h"

namespace ui::response {
namespace {

namespace ar = app::response;
namespace fs = std::filesystem;

// The save needs the app's context, so it runs inside an update and its answer comes out through
// the captured local. True means that a save was started, not that a file was written.
bool save(testing::ResponseFixture& f) {
    bool out = false;
    f.t.app->update(f.app, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& c) {
        out = ar::save_response_body(v, c);
    });
    return out;
}
using domain::response::HeaderPair;

TEST(ResponsePanelTexts, SizesPillsAndSummaries) {
    EXPECT_EQ(size_text(0), "0 B");
    // Units change at 1024, not 1000. Bytes are shown whole and larger units with one decimal:
    // 1536 / 1024 gives 1.5 KB.
    EXPECT_EQ(size_text(1023), "1023 B");
    EXPECT_EQ(size_text(1024), "1.0 KB");
    EXPECT_EQ(size_text(1536), "1.5 KB");
    EXPECT_EQ(size_text(1048576), "1.0 MB");
    domain::response::ParkedResponse r;
    r.status = 204;
    EXPECT_EQ(status_pill_text(r), "204");
    struct Case {
        std::optional<std::uint16_t> status;
        PillKind kind;
    };
    // Edges of the ranges: 299 is the last success, 399 the last warning and 400 the first error.
    // A response without a status gets the neutral pill.
    for (auto c : {Case{299, PillKind::Success}, Case{399, PillKind::Warning}, Case{400, PillKind::Error},
                   Case{std::nullopt, PillKind::Neutral}}) {
        r.status = c.status;
        EXPECT_EQ(status_pill_kind(r), c.kind);
    }
    // The last case above left the status empty, so the error alone now decides both the text and
    // the kind.
    r.error = "boom";
    EXPECT_EQ(status_pill_text(r), "Failed");
    EXPECT_EQ(status_pill_kind(r), PillKind::Error);
    std::vector<domain::response::TestResult> t(3);
    t[0].passed = t[1].passed = t[2].passed = true;
    EXPECT_EQ(test_summary(t)->text, "3 passed");
    t[1].passed = false;
    // One failure changes the whole summary: it counts the failed tests and no longer mentions the
    // two that passed.
    EXPECT_EQ(test_summary(t)->text, "1 failed");
    // With no tests there is no summary at all, rather than "0 passed".
    EXPECT_FALSE(test_summary({}));
    std::vector<std::string> via = {"A", "B"};
    // The mark also follows the last name, so the result ends in it.
    EXPECT_EQ(via_breadcrumb(via), "A \u203A B \u203A");
}

// The size is what came over the wire; a body shown decoded says so.
TEST(ResponsePanelTexts, TheSizeOfADecodedBodyNamesItsCoding) {
    // The coding is named only if it is the sole one, is gzip, br or deflate, the size is not zero
    // and the request did not fail. So 1536 bytes with gzip give "1.5 KB, gzip decoded", while
    // zstd or two codings give the bare size.
    struct Case {
        char const* name;
        std::vector<HeaderPair> headers;
        std::uint64_t size;
        bool failed;
        char const* text;
    } const cases[] = {
        {"plain", {{"content-type", "application/json"}}, 1536, false, "1.5 KB"},
        {"gzip", {{"content-encoding", "gzip"}}, 1536, false, "1.5 KB, gzip decoded"},
        {"brotli", {{"Content-Encoding", "br"}}, 100, false, "100 B, br decoded"},
        {"deflate", {{"content-encoding", "deflate"}}, 100, false, "100 B, deflate decoded"},
        {"a coding left as sent", {{"content-encoding", "zstd"}}, 100, false, "100 B"},
        {"two codings, left as sent",
         {{"content-encoding", "gzip"}, {"content-encoding", "br"}},
         100,
         false,
         "100 B"},
        {"no body", {{"content-encoding", "gzip"}}, 0, false, "0 B"},
        {"failed", {{"content-encoding", "gzip"}}, 100, true, "100 B"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        domain::response::ParkedResponse r;
        r.status = 200;
        r.headers = c.headers;
        r.size = c.size;
        // Set only when wanted, since having an error is what marks the response as failed.
        if (c.failed) r.error = "boom";
        EXPECT_EQ(response_size_text(r), c.text);
    }
}

TEST(ResponsePanelTexts, HtmlPreviewAndExampleLabels) {
    // Each tag leaves one line feed: one before "Hi", then two for the closing tag and the break.
    EXPECT_EQ(html_preview_text("<p>Hi</p><br>there"), "\nHi\n\nthere");
    // A lone ">" becomes a line feed too, and entities stay as written.
    EXPECT_EQ(html_preview_text("a > b &amp;"), "a \n b &amp;");
    // The reason is trimmed and left out if blank. A status of 0 stands for none, so only the
    // reason is shown, or nothing when that is empty as well.
    EXPECT_EQ(example_status_label(204, " "), "204");
    EXPECT_EQ(example_status_label(302, "Found"), "302 Found");
    EXPECT_EQ(example_status_label(0, " Draft "), "Draft");
    EXPECT_EQ(example_status_label(0, ""), "");
    // Codes under 200 count as success here too; only 0 is neutral.
    EXPECT_EQ(example_status_kind(150), PillKind::Success);
    EXPECT_EQ(example_status_kind(399), PillKind::Warning);
    EXPECT_EQ(example_status_kind(404), PillKind::Error);
    EXPECT_EQ(example_status_kind(0), PillKind::Neutral);
    // Without a choice by the user the last argument decides. A chosen index opens only its own
    // row, so SIZE_MAX, which matches no row, keeps row 0 closed even where it would be open by
    // default.
    EXPECT_TRUE(example_expanded(std::nullopt, 0, true));
    EXPECT_FALSE(example_expanded(std::nullopt, 0, false));
    EXPECT_TRUE(example_expanded(2, 2, false));
    EXPECT_FALSE(example_expanded(SIZE_MAX, 0, true));
}

TEST(ResponseSave, SuggestedNames) {
    struct Case {
        std::vector<HeaderPair> headers;
        std::string name;
    };
    // The name in Content-Disposition comes first, cut to its last path part with both kinds of
    // slash as separators. Characters such as ":" and "?" and control bytes become "_", and a
    // leading dot goes. If nothing is left, as with "..", the type supplies the extension. The
    // filename* form is not used, and without a known type the name is response.bin.
    Case const cases[] = {
        {{{"Content-Disposition", "attachment; filename=\"report 2024.pdf\""}}, "report 2024.pdf"},
        {{{"content-disposition", "attachment; filename=data.csv; size=10"}}, "data.csv"},
        {{{"Content-Disposition", "attachment; filename=\"../../etc/passwd\""}}, "passwd"},
        {{{"Content-Disposition", "attachment; filename=..\\..\\win.ini"}}, "win.ini"},
        {{{"Content-Disposition", "attachment; filename=\"..\""}, {"Content-Type", "text/plain"}},
         "response.txt"},
        {{{"Content-Disposition", "attachment; filename=\"a:b?.txt\""}}, "a_b_.txt"},
        {{{"Content-Disposition", "attachment; filename=\"a\x01\x1f.txt\""}}, "a__.txt"},
        {{{"Content-Disposition", "attachment; filename=.hidden"}}, "hidden"},
        {{{"Content-Disposition", "attachment; filename*=UTF-8''x.txt"}, {"Content-Type", "image/png"}},
         "response.png"},
        {{{"Content-Type", "Application/JSON; charset=utf-8"}}, "response.json"},
        {{{"Content-Type", "image/svg+xml"}}, "response.svg"},
        {{{"Content-Type", "text/rtf"}}, "response.txt"},
        {{{"Content-Type", "application/x-gzip"}}, "response.gz"},
        {{}, "response.bin"},
    };
    for (auto const& c : cases) EXPECT_EQ(ar::suggested_response_file_name(c.headers), c.name) << c.name;
    std::string longname(300, 'a');
    auto n =
        ar::suggested_response_file_name({{{"Content-Disposition", "attachment; filename=" + longname}}});
    // 300 characters are cut to 255, the longest file name that common file systems take.
    EXPECT_EQ(n.size(), 255u);
}

TEST(ResponseSave, WriteReplacesWholeOrLeavesTheOldFile) {
    auto dir = fs::temp_directory_path() / "velmor-response-save";
    // Leftovers of an interrupted run would upset the count of directory entries below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto const target = dir / "out.bin";
    { std::ofstream(target) << "old contents"; }
    // The explicit length of 9 keeps the zero byte in the middle; built from the literal alone the
    // string would end after "new".
    auto ok = ar::write_response_file(target, std::string("new\0bytes", 9));
    ASSERT_TRUE(ok) << ok.error().message;
    std::ifstream in(target, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, std::string("new\0bytes", 9));
    // Only the target may be in the folder, so any helper file used for the replacement must be
    // gone by now.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
    // The parent folder is not created by the write; its absence comes back as an error result.
    auto missing = ar::write_response_file(dir / "no-such-folder" / "x.txt", "x");
    EXPECT_FALSE(missing);
    fs::remove_all(dir);
}

// The suggested name may be as long as the disk takes; it is written.
TEST(ResponseSave, ANameNearTheLengthLimitIsWritten) {
    auto dir = fs::temp_directory_path() / "velmor-response-save-long";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Near 255 bytes a helper file named after the target plus a suffix would be too long for
    // common file systems, even though the target itself fits. The short name is the ordinary case
    // to compare with.
    for (std::size_t length : {16u, 240u, 255u}) {
        SCOPED_TRACE(length);
        auto const target = dir / std::string(length, 'r');
        auto ok = ar::write_response_file(target, "body");
        ASSERT_TRUE(ok) << ok.error().message;
        std::ifstream in(target, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "body");
        // The target is removed first, so whatever the next check finds was left behind by the
        // write.
        fs::remove(target);
        EXPECT_TRUE(fs::is_empty(dir));
    }
    fs::remove_all(dir);
}

TEST(ResponseSave, CancelledDialogSaysNothing) {
    testing::ResponseFixture f;
    f.respond("x");
    f.model().set_status("before");
    // True as soon as the dialog is asked for, before there is an answer.
    ASSERT_TRUE(save(f));
    // The task has to run up to its prompt first, otherwise there is no open dialog to answer.
    f.t.run_until_parked();
    ASSERT_TRUE(f.t.platform->answer_new_path(std::nullopt));
    f.t.run_until_parked();
    EXPECT_EQ(f.read().status.text, "before");
    testing::ResponseFixture empty;
    empty.model().open_request_tab();
    // A new tab without a response has nothing to save, so no save is started.
    EXPECT_FALSE(save(empty));
}

TEST(ResponseSave, DialogStartsHomeAndSavesRawBytes) {
    testing::ResponseFixture f;
    auto dir = fs::temp_directory_path() / "velmor-response-save-task";
    fs::create_directories(dir);
    f.respond("\x89PNG", {{"Content-Type", "image/png"}});
    // The raw bytes are made to differ from the shown text, 8 bytes against 4, so the file's
    // content tells which of the two was written.
    f.model().active_response_view->raw = domain::response::RawBytes(std::string("\x89PNG\r\n\x1a\n", 8));
    ASSERT_TRUE(save(f));
    f.t.run_until_parked();
    auto const& calls = f.t.platform->calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls.back().starts_with("prompt_for_new_path ")) << calls.back();
    // No Content-Disposition was sent, so the offered name comes from the image type.
    EXPECT_TRUE(calls.back().ends_with(" response.png")) << calls.back();
    ASSERT_TRUE(f.t.platform->answer_new_path((dir / "pic.png").string()));
    // The write ends some time after the answer, so the status line is polled for up to 20 rounds;
    // the loop stops early once it reports success.
    for (int i = 0; i < 20 && !f.read().status.text.starts_with("Saved"); ++i) {
        f.t.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(dir / "pic.png", std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(f.read().status.text, "Saved response to " + (dir / "pic.png").string());
    fs::remove_all(dir);
}

// A write the system refuses says why, as an error.
TEST(ResponseSave, AFailedWriteSaysWhy) {
    testing::ResponseFixture f;
    f.respond("body");
    ASSERT_TRUE(save(f));
    f.t.run_until_parked();
    // Two missing folder levels, so the file cannot be created.
    auto const target = fs::temp_directory_path() / "velmor-no-such-folder" / "sub" / "out.txt";
    ASSERT_TRUE(f.t.platform->answer_new_path(target.string()));
    for (int i = 0; i < 200 && !f.read().status.text.starts_with("Could not"); ++i) {
        f.t.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto const& status = f.read().status;
    EXPECT_TRUE(status.text.starts_with("Could not save response: ")) << status.text;
    // Something has to follow the prefix; the system's wording is not compared, since it differs
    // between platforms.
    EXPECT_GT(status.text.size(), std::string_view("Could not save response: ").size());
    EXPECT_TRUE(status.is_error);
    EXPECT_FALSE(fs::exists(target));
}

TEST(ResponseLargeJson, BoundsAndQueue) {
    auto record = [](std::size_t size, bool typed) {
        domain::response::ResponseRecord r;
        if (typed) r.headers.push_back({"Content-Type", "application/json"});
        // Two brackets around size - 2 digits give exactly the wanted size. The size must be at
        // least 2, or the unsigned subtraction wraps around.
        std::string body = "[" + std::string(size - 2, '1') + "]";
        r.view.body = body;
        return r;
    };
    // The limit is the same 128 KiB and is inclusive: 131072 bytes are not yet large, 131073 are.
    // The record without a type below is recognised by its text.
    EXPECT_FALSE(domain::response::is_large_json_response(record(131072, true)));
    EXPECT_TRUE(domain::response::is_large_json_response(record(131073, true)));
    EXPECT_TRUE(domain::response::is_large_json_response(record(200000, false)));
    auto finished = app::send::prepare_finished_send(record(131073, true));
    EXPECT_TRUE(finished.large);
    EXPECT_EQ(finished.record.view.shown_text().front(), '[');
    // Only a body without a line feed in its first 4096 bytes is queued.
    for (auto [lf, queued] : {std::pair{100, false}, std::pair{5000, true}}) {
        testing::ResponseFixture f;
        std::string body = "[" + std::string(200000, '1') + "]";
        // Overwrites a digit, so the size is the same in both runs and only the place of the line
        // feed differs.
        body[static_cast<std::size_t>(lf)] = '\n';
        f.respond(body, {{"Content-Type", "application/json"}});
        EXPECT_EQ(ar::has_pending_response_formats(f.read()), queued) << lf;
    }
    // A large one-line body is queued when its first Content-Type row says
    // JSON in any letter case, or else when it starts as JSON does.
    struct Case {
        char const* name;
        // Empty means that no Content-Type header is sent.
        std::optional<char const*> type;
        std::string start;
        bool queued;
    };
    Case const cases[] = {
        {"typed", "application/json", "[", true},
        {"typed in capitals", "Application/JSON; charset=utf-8", "[", true},
        {"plain text that is JSON", "text/plain", "{\"a\":[", true},
        {"untyped", std::nullopt, "[", true},
        {"untyped after a byte-order mark", std::nullopt, "\xEF\xBB\xBF [", true},
        {"markup", "text/html", "<p>[", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ResponseFixture f;
        std::vector<domain::response::HeaderPair> headers;
        if (c.type) headers.push_back({"Content-Type", *c.type});
        // The digits put each case well above the size limit, so only the type and the start can
        // decide. The text need not be valid JSON: the object case never gets its closing brace
        // and is queued all the same.
        f.respond(c.start + std::string(200000, '1') + "]", headers);
        EXPECT_EQ(ar::has_pending_response_formats(f.read()), c.queued);
    }
}

TEST(ResponseLargeJson, FormatTaskInstallsOnlyForItsGeneration) {
    testing::ResponseFixture f;
    std::string body = "[";
    // 70000 pairs of two bytes make 140000, enough to pass the 131072 limit, and without any line
    // feed.
    for (int i = 0; i < 70000; ++i) body += "1,";
    body += "2]";
    f.respond(body, {{"Content-Type", "application/json"}});
    auto& m = f.model();
    ASSERT_TRUE(ar::has_pending_response_formats(m));
    // A fold made on the unformatted text; its line number means nothing once the body is laid out
    // anew, so the install has to drop it.
    m.response_viewer.collapsed_blocks.insert(0);
    f.t.app->update(f.app, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& c) {
        ar::spawn_pending_response_formats(v, c);
    });
    // A newer generation makes the running task stale.
    auto const id = m.active_tab().id;
    auto formatted = ar::format_response_json(body);
    ASSERT_TRUE(formatted);
    // 99 is not the running job's generation, so even a correct result is ignored and the shown
    // text stays on one line.
    ar::install_response_format(m, id, 99, formatted);
    EXPECT_EQ(ar::viewable_text(m).find('\n'), std::string_view::npos);
    // Waits for the real job to leave the list, for up to 200 rounds; its own generation is still
    // current, so its result is the one that lands.
    for (int i = 0; i < 200 && !f.read().response_viewer.body_format_jobs.empty(); ++i) {
        f.t.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(ar::viewable_text(f.read()).find("\n  2\n]"), std::string_view::npos);
    // The body stays the text as received; only what is shown changes.
    EXPECT_EQ(ar::active_view(f.read())->body, body);
    EXPECT_TRUE(f.read().response_viewer.collapsed_blocks.empty());
    // The formatted body is not queued a second time.
    EXPECT_FALSE(ar::has_pending_response_formats(f.read()));
}

TEST(ResponsePrettyJson, NumbersKeepTheirForm) {
    // Each number would change if it went through a double: the large one loses its last digits,
    // 1e2 could come back as 100 and -0.10 would drop its final zero. They have to be carried as
    // written.
    auto p = domain::response::parse_body_json(R"({"big":12345678901234567890,"e":1e2,"f":-0.10})");
    ASSERT_TRUE(p);
    EXPECT_NE(p->find("12345678901234567890"), std::string::npos) << *p;
    EXPECT_NE(p->find("1e2"), std::string::npos) << *p;
    EXPECT_NE(p->find("-0.10"), std::string::npos) << *p;
    // The same holds inside nested arrays, where the capital E, the plus sign and the trailing
    // zero are kept, with two more spaces of indent for each level.
    auto nested = domain::response::parse_body_json("[[-1.50E+3]]");
    ASSERT_TRUE(nested);
    EXPECT_EQ(*nested, "[\n  [\n    -1.50E+3\n  ]\n]");
}

}  // namespace
}  // namespace ui::response
