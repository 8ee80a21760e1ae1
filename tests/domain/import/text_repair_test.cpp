/*
 * Puts bytes that are not UTF-8 into requests, folders, environments and globals and checks that
 * the repair turns them into valid text. The first test works on single requests through
 * repair_request_state and looks at the reported field names. The second runs repair_import_texts
 * over a whole import result and looks at the notes, which are built from names and paths after
 * their repair.
 */
#include "domain/import/text_repair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json/scan.h"

namespace domain::import {
namespace {

using collection::CollectionFolder;
using collection::RequestCollection;
using collection::SavedRequest;

// In Latin-1 the byte E9 is an e with an acute accent. In UTF-8 it would open a longer sequence,
// so at the end of a text it is invalid. kRead is the same word in valid form, the result the
// repair must give.
constexpr char kLatin1[] = "caf\xE9";
constexpr char kRead[] = "caf\u00e9";

// Every text of a request that is not UTF-8 is found under its field and
// repaired, wherever the record keeps it; the other fields stay as they are.
TEST(ImportTextRepair, EveryTextOfARequestIsReachedThroughItsRecord) {
    // One row per place in a request that can hold text. The field is the name the repair must
    // report, which is the top-level member: a client id deep in the OAuth 2 settings is still
    // reported as auth.
    struct Case {
        char const* field;
        void (*spoil)(request::RequestState&, std::string const&);
        std::string (*read)(request::RequestState const&);
    };
    Case const cases[] = {
        {"url", [](auto& r, auto const& t) { r.url = t; }, [](auto const& r) { return r.url; }},
        {"headers",
         [](auto& r, auto const& t) {
             r.headers = {{"X-Name", t, "", true}};
         },
         [](auto const& r) { return r.headers.at(0).value; }},
        {"body", [](auto& r, auto const& t) { r.body = t; }, [](auto const& r) { return r.body; }},
        {"multipart_params",
         [](auto& r, auto const& t) {
             r.multipart_params.resize(1);
             r.multipart_params[0].file_name = t;
         },
         [](auto const& r) { return r.multipart_params.at(0).file_name; }},
        {"auth", [](auto& r, auto const& t) { r.auth.unsupported_scheme = t; },
         [](auto const& r) { return r.auth.unsupported_scheme; }},
        {"auth", [](auto& r, auto const& t) { r.auth.oauth2->client_id = t; },
         [](auto const& r) { return r.auth.oauth2->client_id; }},
        {"runtime",
         [](auto& r, auto const& t) {
             r.runtime.scripts = {{opencollection::ScriptKind::tests, t, {}}};
         },
         [](auto const& r) { return r.runtime.scripts.at(0).code; }},
        {"examples",
         [](auto& r, auto const& t) {
             r.examples.resize(1);
             r.examples[0].body = t;
         },
         [](auto const& r) { return r.examples.at(0).body; }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.field);
        request::RequestState r;
        r.method = "POST";
        c.spoil(r, kLatin1);
        // The expected request is a copy with the readable text put in the same place by the same
        // function. Comparing whole records then also proves that no other member, such as the
        // method, was touched.
        auto expected = r;
        c.spoil(expected, kRead);
        auto const done = repair_request_state(r);
        EXPECT_EQ(done.fields, std::vector<std::string>{c.field});
        EXPECT_TRUE(done.done.changed);
        // Stays false because E9 has a letter in Latin-1. The next test uses the byte 80, which
        // has none and ends up as U+FFFD.
        EXPECT_FALSE(done.done.replaced);
        EXPECT_EQ(c.read(r), kRead);
        EXPECT_EQ(r, expected);
        // A second run finds nothing left to repair, so the repair can be repeated without
        // changing the text again.
        EXPECT_TRUE(repair_request_state(r).fields.empty());
    }
    // Valid UTF-8 beyond ASCII must not be taken for Latin-1, or each accented letter would turn
    // into two wrong characters.
    request::RequestState fine;
    fine.url = "https://x.test/\u00e9";
    auto const before = fine;
    EXPECT_FALSE(repair_request_state(fine).done.changed);
    EXPECT_EQ(fine, before);
}

// Each item so repaired gets one note naming it and its fields; the names
// in the notes are the repaired ones.
TEST(ImportTextRepair, EachItemSoReadIsNamedInOneNote) {
    ImportResult result;
    RequestCollection c;
    c.name = "Shop";
    CollectionFolder folder;
    folder.name = std::string("Caf") + "\xE9";
    folder.variables = {{"host", "h\xE9", true, false, false, std::nullopt}};
    // A hex escape takes in every hex digit after it. It ends here only because m is not one; a
    // letter from a to f would need a split literal.
    auto bad = SavedRequest::make("r1", "Cr\xE8me", {}, 0);
    // The byte 80 cannot start a UTF-8 character and has no Latin-1 text, so it becomes U+FFFD and
    // gives this item's note its longer ending.
    bad.request.url = "https://x.test/\x80";
    bad.tags = {"t\xE9"};
    folder.children.emplace_back(std::move(bad));
    // Its texts are plain ASCII, so it must not show up among the notes.
    folder.children.emplace_back(SavedRequest::make("r2", "Plain", {}, 0));
    c.items.emplace_back(std::move(folder));
    c.environments = {{"e1", "Prod\xE9", {}, 0}};
    result.collections.push_back(std::move(c));
    result.globals =
        variables::Environment{"g", "Globals", {{"k", "v\xE9", true, false, false, std::nullopt}}, 0};
    repair_import_texts(result);

    std::vector<std::pair<std::string, std::string>> notes;
    for (auto const& n : result.notes) {
        EXPECT_FALSE(n.skipped);
        notes.emplace_back(n.location, n.message);
    }
    std::string const read = " was read as Latin-1";
    // Fixes the order too: the collection's environments come before its folders and requests, and
    // the globals come last. A location is built from repaired names, so the request's path shows
    // the repaired folder name as well.
    EXPECT_EQ(notes, (std::vector<std::pair<std::string, std::string>>{
                         {"Shop / Prod\u00e9", "Text that is not UTF-8 in its name" + read},
                         {"Shop / Caf\u00e9", "Text that is not UTF-8 in its name, variables" + read},
                         {"Shop / Caf\u00e9 / Cr\u00e8me",
                          "Text that is not UTF-8 in its name, tags, url was read as Latin-1, each byte that "
                          "codes no Latin-1 text as U+FFFD"},
                         {"Globals", "Text that is not UTF-8 in its variables" + read}}));
    auto const& f = *result.collections[0].items[0].folder();
    EXPECT_EQ(f.variables[0].value, "h\u00e9");
    auto const& r = *f.children[0].request();
    EXPECT_EQ(r.request.url, "https://x.test/\uFFFD");
    EXPECT_EQ(r.tags, std::vector<std::string>{"t\u00e9"});
    EXPECT_TRUE(platform::json::valid_utf8(r.search_text)) << "derived texts follow";
    EXPECT_EQ(result.globals->variables[0].value, "v\u00e9");
}

}  // namespace
}  // namespace domain::import
