#include <gtest/gtest.h>

#include <string>

#include "app/crash_capture.h"
#include "app/crash_reports/records.h"
#include "app/crash_reports/redact.h"

namespace {

using namespace app::crash_reports;

TEST(crash_redaction, Table) {
    struct Case {
        std::string in;
        std::string out;
    };
    Case const cases[] = {
        {std::string(app::crash_capture::self_test_message()),
         "crash self-test: request to <url> failed: Authorization: Bearer <redacted> and password=<redacted> "
         "for "
         "<email>"},
        {"key -----BEGIN PRIVATE KEY-----\nMIIEvQIBADAN\nmore", "key <redacted>"},
        {"a -----BEGIN CERTIFICATE-----\nxx\n-----END CERTIFICATE----- b", "a <redacted> b"},
        {"Authorization: Basic dXNlcjpwYXNz", "Authorization: Basic <redacted>"},
        {"api_key=<url>", "api_key=<url>"},
        {"call failed api_key=s3cr3t now", "call failed api_key=<redacted> now"},
        {"at rev 0123456789abcdef0123456789abcdef01234567 done", "at rev <redacted> done"},
        {"letters abcdefghijklmnopqrstuvwxyzabcdefgh stay",
         "letters abcdefghijklmnopqrstuvwxyzabcdefgh stay"},
        {"digits 123456789012345678901234567890123 stay", "digits 123456789012345678901234567890123 stay"},
        {"open /home/alice/notes.txt", "open /home/<user>/notes.txt"},
        {"open /Users/bob/x", "open /Users/<user>/x"},
        {"open /HOME/alice/x", "open /HOME/alice/x"},
        {R"(open C:\Users\carol\AppData)", R"(open C:\Users\<user>\AppData)"},
        {R"(open c:\\users\\dave\\x)", R"(open c:\\users\\<user>\\x)"},
        {"token eyJhbGciOi.eyJzdWIi.sig here", "token <redacted> here"},
        {"mail me@example.org", "mail <email>"},
    };
    for (auto const& c : cases) EXPECT_EQ(redact_crash_text(c.in), c.out) << c.in;
}

TEST(crash_redaction, CutAt1024Characters) {
    std::string const long_text(2000, ' ');
    auto const cut = redact_crash_text(long_text);
    EXPECT_EQ(cut, std::string(1024, ' ') + "\u2026");
    std::string exact(1024, ' ');
    EXPECT_EQ(redact_crash_text(exact), exact);
    // Counted in characters, not bytes.
    std::string wide;
    for (int i = 0; i < 1030; ++i) wide += "\u00e9";
    auto const w = redact_crash_text(wide);
    EXPECT_EQ(w.size(), 1024 * 2 + 3);
}

TEST(crash_redaction, SelfTestMessageIs161Characters) {
    EXPECT_EQ(app::crash_capture::self_test_message().size(), 161u);
}

TEST(crash_redaction, SlicingErrorsLoseTheQuotedText) {
    EXPECT_EQ(sanitize_fatal_message("byte index 4 is not a char boundary of `hunter2 text`"),
              "byte index 4 is not a char boundary of `<redacted>`");
    EXPECT_EQ(sanitize_fatal_message("begin <= end (4 <= 2) when slicing of `abc`"),
              "begin <= end (4 <= 2) when slicing of `<redacted>`");
    EXPECT_EQ(sanitize_fatal_message("byte index 4 without marker"), "byte index 4 without marker");
    EXPECT_EQ(sanitize_fatal_message("other of `kept`"), "other of `kept`");
}

TEST(crash_records, ReadAndWrite) {
    CrashRecord r;
    r.session = {"id", "0.1.1", "velmor", "stable", "abc"};
    r.os = "linux";
    r.arch = "x86_64";
    auto const json = to_json(r);
    EXPECT_EQ(
        json,
        R"({"session":{"session_id":"id","version":"0.1.1","binary":"velmor","release_channel":"stable",)"
        R"("commit_sha":"abc"},"panic":null,"minidump_error":null,"os":"linux","arch":"x86_64"})");
    EXPECT_EQ(*read_record(json), r);

    auto const without = read_record(
        R"({"session":{"session_id":"id","version":"0.1.1","binary":"velmor","release_channel":"stable",)"
        R"("commit_sha":"abc"},"os":"linux","arch":"x86_64"})");
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->panic);
    EXPECT_FALSE(without->minidump_error);

    EXPECT_FALSE(read_record(R"({"session":{"session_id":"id","version":"","binary":"","release_channel":"",)"
                             R"("commit_sha":""},"arch":"x86_64"})"));
    EXPECT_FALSE(
        read_session(R"({"session_id":"a","session_id":"b","version":"","binary":"","release_channel":"",)"
                     R"("commit_sha":""})"));
    EXPECT_FALSE(read_panic(R"({"message":"m","location":"l"} x)"));
    EXPECT_TRUE(read_panic("{\"message\":\"m\",\"location\":\"l\"} \r\n\t"));
}

}  // namespace
