/*
 * Checks the text side of a feedback report, from the user's input to the server's answer. Input
 * checks and name builders come first, then the Markdown report and the JSON payload that embeds
 * it, and last the reading of success and refusal bodies. The environment text and the submission
 * time are passed to both builders as arguments, so the tests can pin their output on different
 * machines.
 */
#include <gtest/gtest.h>

#include "domain/feedback/report.h"
#include "platform/json/parse.h"

namespace domain::feedback {
namespace {

// Outer spaces are trimmed before the check, inner ones fail it, and the no-break space U+00A0
// counts as a space too. There must be one at sign with text before it, and a dot after it with
// text on both sides, so "a@.bc" and "a@b." both fail.
TEST(FeedbackReport, EmailsThatLookPlausible) {
    struct Case {
        char const* text;
        bool ok;
    };
    for (auto [text, ok] : std::initializer_list<Case>{
             {"a@b.c", true},
             {"  someone@example.com  ", true},
             {"some one@example.com", false},
             {"a@b@c.de", false},
             {"@example.com", false},
             {"a@.c", false},
             {"a@bc", false},
             {"a@b.", false},
             {"a@.bc", false},
             {"a@b\u00a0.cd", false},
             {"a@b.cd", true},
         })
        EXPECT_EQ(is_plausible_email(text), ok) << text;
}

// Letter case is ignored and directories are dropped. A name needs something before the dot, so
// ".png" is no image.
TEST(FeedbackReport, ImagesByExtension) {
    for (auto [path, ok] : std::initializer_list<std::pair<char const*, bool>>{
             {"IMG.JPEG", true},
             {"/tmp/x.Png", true},
             {"shot.webp", true},
             {"a.avif", true},
             {"archive.tar", false},
             {".png", false},
             {"file.", false},
             {"noext", false},
             {"dir/..", false},
             {"dir/", false},
         })
        EXPECT_EQ(is_image_path(path), ok) << path;
}

// The index is zero-based and the prefix one-based. The directory goes, and a run of characters
// that can't stay becomes one dash: the accented letter, two spaces and euro sign in the second
// case give just "caf-.png". Dashes and dots at the ends are trimmed, and a name with nothing left
// becomes "screenshot".
TEST(FeedbackReport, AttachmentNames) {
    EXPECT_EQ(screenshot_name(0, "/home/u/Login shot.PNG"), "1-Login-shot.PNG");
    EXPECT_EQ(screenshot_name(2, "caf\xc3\xa9  \xe2\x82\xac.png"), "3-caf-.png");
    EXPECT_EQ(screenshot_name(1, "--..x_y..--"), "2-x_y");
    EXPECT_EQ(screenshot_name(4, "\xe2\x82\xac\xe2\x82\xac"), "5-screenshot");
    EXPECT_EQ(screenshot_name(0, "dir/"), "1-screenshot");
    // Bytes that are not UTF-8 count as characters to replace.
    EXPECT_EQ(screenshot_name(0,
                              "a\xff\xfe"
                              "b.png"),
              "1-a-b.png");
}

TEST(FeedbackReport, FolderNames) {
    std::string const stamp = "20261227-101500";
    EXPECT_EQ(report_folder_name("Crash when sending!", stamp), stamp + "-crash-when-sending");
    // With no usable character in the title the folder is the bare stamp, without a trailing dash.
    EXPECT_EQ(report_folder_name("!!! ???", stamp), stamp);
    // 60 characters of words: cut to 48 bytes, then back to the last dash.
    std::string const title = "alpha bravo charlie delta echo foxtrot golf hotel india juli";
    // The 48-byte cut falls inside "hotel" and leaves "golf-hote"; going back to the dash gives 43
    // bytes.
    auto const folder = report_folder_name(title, stamp);
    EXPECT_EQ(folder, stamp + "-alpha-bravo-charlie-delta-echo-foxtrot-golf");
    // The 1 is the dash that joins the stamp to the title part.
    EXPECT_LE(folder.size() - stamp.size() - 1, 48u);
    // One word longer than the limit keeps its first 48 bytes.
    EXPECT_EQ(report_folder_name(std::string(60, 'x'), stamp), stamp + "-" + std::string(48, 'x'));
}

// The values are matched by position. Title and text are padded to show the trimming, and the
// email is only spaces, which has to count as none given.
FeedbackReport sample() {
    return {"  Crash on send ", " It froze.\n",       "   ", {"/tmp/a b.png", "/tmp/c.jpg"},
            "20261227-101500",  "2026-12-27 10:15:00"};
}

TEST(FeedbackReport, MarkdownAndJsonBody) {
    auto const env = environment_text("0.1.1");
    // A search from the end limited to position 0 is a prefix test. What follows "on" differs
    // between machines, so it is not pinned here and env is pasted into the expected Markdown
    // below.
    EXPECT_EQ(env.rfind("Velmor 0.1.1 on ", 0), 0u);
    auto const report = sample();
    auto const md = report_markdown(report, report.submitted_at, env);
    EXPECT_EQ(
        md,
        "# Crash on send\n\nIt froze.\n\n## Contact\n\nNo email given \u2014 this report can't be replied "
        "to.\n\n## Screenshots\n\n1. `screenshots/1-a-b.png` \u2014 picked from `/tmp/a b.png`\n2. "
        "`screenshots/2-c.jpg` \u2014 picked from `/tmp/c.jpg`\n\n## Environment\n\n- " +
            env + "\n- Submitted 2026-12-27 10:15:00\n");

    // The payload lists the screenshots passed in here, not the paths in the report: the sample
    // has two paths, but one pair goes in and one entry comes out.
    auto const body = payload_json(report, "F", report.submitted_at, env, {{"1-a-b.png", "AAAA"}});
    auto const doc = platform::json::parse(body);
    ASSERT_TRUE(doc);
    std::vector<std::string> keys;
    for (auto const& m : doc->as_object()) keys.push_back(m.key);
    // Comparing vectors pins the order of the keys as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"folder", "title", "email", "submitted_at", "environment",
                                              "report", "screenshots"}));
    EXPECT_EQ(doc->find("title")->as_string(), "Crash on send");
    // A blank email is sent as an empty string; the key stays in the payload.
    EXPECT_EQ(doc->find("email")->as_string(), "");
    EXPECT_EQ(doc->find("report")->as_string(), md);
    auto const& shots = doc->find("screenshots")->as_array();
    // Has to stop the test on a mismatch, because shots[0] is read next.
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].find("name")->as_string(), "1-a-b.png");
    EXPECT_EQ(shots[0].find("data")->as_string(), "AAAA");

    auto no_shots = report;
    no_shots.screenshots.clear();
    no_shots.email = " me@example.com ";
    auto const short_md = report_markdown(no_shots, no_shots.submitted_at, env);
    EXPECT_EQ(short_md.find("## Screenshots"), std::string::npos);
    // Without screenshots the environment section follows the contact directly, with no empty
    // heading between them.
    EXPECT_NE(short_md.find("## Contact\n\nme@example.com\n\n## Environment"), std::string::npos);
}

// A "location" string wins even when it is empty, and "id" is used when there is no location. A
// location of another type gives the endpoint although an id is present, as does a body that is
// not a JSON object.
TEST(FeedbackReport, WhatTheServiceAnswers) {
    std::string const endpoint = "https://feedback.example/feedback";
    struct Case {
        char const* body;
        char const* reference;
    };
    for (auto [body, reference] : std::initializer_list<Case>{
             {R"({"location":"https://x/1","id":"2"})", "https://x/1"},
             {R"({"id":"42"})", "42"},
             {R"({"location":""})", ""},
             {R"({"location":7,"id":"2"})", "https://feedback.example/feedback"},
             {"", "https://feedback.example/feedback"},
             {"not json", "https://feedback.example/feedback"},
             {R"(["location"])", "https://feedback.example/feedback"},
         })
        EXPECT_EQ(reference_from_answer(body, endpoint), reference) << body;

    // An "error" string in a JSON body becomes the detail. If it is empty, the colon is left out
    // too.
    EXPECT_EQ(refusal_message(500, R"({"error":"disk full"})"),
              "the feedback server answered 500: disk full");
    EXPECT_EQ(refusal_message(500, R"({"error":""})"), "the feedback server answered 500");
    EXPECT_EQ(refusal_message(500, ""), "the feedback server answered 500");
    EXPECT_EQ(refusal_message(413, "  too big \n"), "the feedback server answered 413: too big");
    // The start of a long body, cut by characters.
    std::string long_body;
    // Each appended letter is two bytes, so the body is 300 characters or 600 bytes. The expected
    // 400 bytes are 200 whole characters; a cut at 200 bytes would keep only 100.
    for (int i = 0; i < 300; ++i) long_body += "\xc3\xa9";
    auto const cut = refusal_message(502, long_body);
    EXPECT_EQ(cut, "the feedback server answered 502: " + long_body.substr(0, 400));
}

}  // namespace
}  // namespace domain::feedback
