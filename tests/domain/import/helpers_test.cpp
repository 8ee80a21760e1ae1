/*
 * Checks the small helpers that importers share for names, ids, headers, URLs and the notes left
 * for the user. Two of them, unique_name and merge_headers, are also run against slow but obvious
 * reference versions defined here, on input large and repetitive enough to reach their shortcuts.
 * The note tests hand in small request trees or script counts and compare what is added to an
 * ImportResult.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "domain/import/headers.h"
#include "domain/import/notes.h"
#include "domain/import/tree.h"
#include "domain/import/url.h"
#include "platform/ascii.h"

namespace domain::import {
namespace {

using request::KeyValue;
using request::RawFormat;

// The set carries the memory between calls, so the order of these lines matters: each expected
// suffix depends on the names given out before it.
TEST(UniqueName, BlankRepeatsAndSuffixes) {
    NameSet names;
    EXPECT_EQ(unique_name(names, "Login"), "Login");
    EXPECT_EQ(unique_name(names, "Login"), "Login_1");
    EXPECT_EQ(unique_name(names, "Login"), "Login_2");
    EXPECT_EQ(unique_name(names, "  "), "Untitled");
    EXPECT_EQ(unique_name(names, ""), "Untitled_1");
    EXPECT_EQ(unique_name(names, " Login "), " Login ") << "a filled name is used untrimmed";
    // A taken suffix is passed over.
    EXPECT_EQ(unique_name(names, "Login_1"), "Login_1_1");
}

// The first free suffix, searched from 1 every time.
std::string unique_name_by_search(std::unordered_set<std::string>& names, std::string const& name) {
    // Blank means only spaces and tabs; any other name is used as it stands, outer blanks
    // included.
    std::string base = name.find_first_not_of(" \t") == std::string::npos ? "Untitled" : name;
    // The insert both tests and claims the name, as it fails when the name is already there.
    if (names.insert(base).second) return base;
    for (int n = 1;; ++n)
        if (auto c = base + "_" + std::to_string(n); names.insert(c).second) return c;
}

TEST(UniqueName, ManyEqualNamesMatchTheFirstFreeSuffix) {
    // Equal names in bulk, names that look like suffixes of others given
    // before and after them, and blanks, interleaved.
    std::vector<std::string> wanted;
    // The first round asks for Get, Get_1, Get_1, a blank and Get_5_1, and should receive Get,
    // Get_1, Get_1_1, Untitled and Get_5_1. The next Get must then skip the taken Get_1 and become
    // Get_2, which a plain count of repeats would get wrong.
    for (int i = 0; i < 300; ++i) {
        wanted.push_back("Get");
        if (i % 7 == 0) wanted.push_back("Get_" + std::to_string(i / 3 + 1));
        if (i % 11 == 0) wanted.push_back("Get_1");
        if (i % 13 == 0) wanted.push_back("");
        if (i % 17 == 0) wanted.push_back("Get_" + std::to_string(i + 5) + "_1");
    }
    NameSet names;
    std::unordered_set<std::string> reference;
    // Both versions see the same requests in the same order, since each answer depends on all
    // earlier ones.
    for (std::size_t i = 0; i < wanted.size(); ++i)
        ASSERT_EQ(unique_name(names, wanted[i]), unique_name_by_search(reference, wanted[i]))
            << "call " << i << " for " << wanted[i];
    // Each call adds exactly one new name, so the set ends as large as the number of calls.
    EXPECT_EQ(names.size(), wanted.size());
}

// One counter serves all kinds, so the number alone is already unique within an import and does
// not restart for folders or collections.
TEST(IdCounter, CountsOverEveryKind) {
    IdCounter ids;
    EXPECT_EQ(ids.next("request"), "import-request-1");
    EXPECT_EQ(ids.next("folder"), "import-folder-2");
    EXPECT_EQ(ids.next("collection"), "import-collection-3");
    EXPECT_EQ(ids.value(), 3u);
}

TEST(PathOrDot, EmptyIsTheCurrentFolder) {
    EXPECT_EQ(path_or_dot(""), std::filesystem::path("."));
    EXPECT_EQ(path_or_dot("a/b"), std::filesystem::path("a/b"));
}

// The search text is stored in lower case, so "Make User" is found as "make user", while the name
// and the request itself stay unchanged.
TEST(SavedRequestFromImport, DerivedTextsComputed) {
    request::RequestState r;
    r.method = "POST";
    r.url = "https://Example.com/Users";
    auto item = saved_request_from_import("import-request-1", "Make User", r);
    ASSERT_TRUE(item.is_request());
    auto const& saved = *item.request();
    EXPECT_EQ(saved.id, "import-request-1");
    EXPECT_EQ(saved.name, "Make User");
    EXPECT_EQ(saved.request, r);
    EXPECT_NE(saved.search_text.find("make user"), std::string::npos);
    EXPECT_FALSE(saved.signature.empty());
}

// The first match wins even when it is disabled, so the result is x/y and not z. This differs from
// ensure_content_type_header, which counts enabled headers only.
TEST(ContentTypeHeader, FirstOfAnyCaseEnabledOrNot) {
    EXPECT_EQ(content_type_header({}), std::nullopt);
    std::vector<KeyValue> h = {
        {"Accept", "a", "", true}, {"CONTENT-type", "x/y", "", false}, {"Content-Type", "z"}};
    EXPECT_EQ(content_type_header(h), "x/y");
    EXPECT_EQ(content_type_header({{" Content-Type", "q"}}), std::nullopt) << "keys are not trimmed";
}

TEST(EnsureContentTypeHeader, AppendedOnlyWithoutAnEnabledOne) {
    std::vector<KeyValue> h = {{"content-TYPE", "text/plain", "", true}};
    ensure_content_type_header(h, "application/json");
    EXPECT_EQ(h.size(), 1u);

    // Neither row satisfies the check: the first is disabled and the second has a leading space in
    // its key. A third, enabled row is therefore appended and the others are left alone.
    h = {{"Content-Type", "text/plain", "", false}, {" Content-Type", "x", "", true}};
    ensure_content_type_header(h, "application/json");
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[2], (KeyValue{"Content-Type", "application/json", "", true}));
}

// The sparql-results+json row shows that JSON is tested before SPARQL, and the last row that a
// bare json without a slash is enough. A type that fits no format gives no value, which differs
// from the text format.
TEST(RawFormatFromContentType, Table) {
    struct Case {
        char const* type;
        std::optional<RawFormat> format;
    } const cases[] = {
        {"application/json", RawFormat::json},
        {"Application/JSON; charset=utf-8", RawFormat::json},
        {"application/vnd.api+json", RawFormat::json},
        {"  application/xml  ", RawFormat::xml},
        {"text/xml", RawFormat::xml},
        {"application/sparql-query", RawFormat::sparql},
        {"application/sparql-results+json", RawFormat::json},
        {"text/plain", RawFormat::text},
        {"text/html;q=1", RawFormat::text},
        {"application/octet-stream", std::nullopt},
        {"", std::nullopt},
        {"json; charset=utf-8 xml", RawFormat::json},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(raw_format_from_content_type(c.type), c.format);
    }
}

TEST(MergeHeaders, ReplacesInPlaceOrAppends) {
    std::vector<KeyValue> h = {{"Content-Type", "text/plain"}, {"X-A", "1"}};
    // X-B is appended first and then replaced by x-b from the same list, so incoming headers also
    // match one another. A replacement takes over the whole row, including the key's spelling and
    // the enabled flag.
    merge_headers(h, {{"content-type", "application/json", "d", false}, {"X-B", "2"}, {"x-b", "3"}});
    std::vector<KeyValue> const expected = {
        {"content-type", "application/json", "d", false}, {"X-A", "1"}, {"x-b", "3"}};
    EXPECT_EQ(h, expected);
    merge_headers(h, {{" X-A", "untrimmed"}});
    EXPECT_EQ(h.size(), 4u) << "keys are not trimmed";
}

// Each incoming header replaces the first of the same name in any ASCII case,
// found by a plain scan.
std::vector<KeyValue> merged_by_scan(std::vector<KeyValue> headers, std::vector<KeyValue> const& incoming) {
    for (auto const& in : incoming) {
        auto lower = platform::ascii::lowered(in.key);
        auto same = std::find_if(headers.begin(), headers.end(),
                                 [&](KeyValue const& h) { return platform::ascii::lowered(h.key) == lower; });
        if (same != headers.end())
            *same = in;
        else
            headers.push_back(in);
    }
    return headers;
}

TEST(MergeHeaders, LongListsMergeLikeShortOnes) {
    struct Case {
        std::size_t existing;
        std::size_t incoming;
    };
    // Around the size where an index takes over, and well past it.
    for (auto [existing, incoming] : {Case{3, 4}, Case{16, 16}, Case{17, 16}, Case{200, 300}, Case{0, 500}}) {
        std::vector<KeyValue> headers, in;
        // Duplicate names already in the list: only the first is replaced.
        for (std::size_t i = 0; i < existing; ++i)
            headers.push_back({"X-H" + std::to_string(i % 40), "old" + std::to_string(i), "", i % 2 == 0});
        for (std::size_t i = 0; i < incoming; ++i) {
            // Numbers repeat after 60, so long incoming lists hit their own earlier entries. Only
            // the x-h names can match existing headers; the X-N names are new at first.
            auto key = (i % 3 == 0 ? "x-h" : "X-N") + std::to_string(i % 60);
            // Every fifth key that is all lower case gets an upper-case prefix, as x-h15 becomes
            // X-H15, so that matches also have to cross letter case.
            if (i % 5 == 0) key = platform::ascii::lowered(key) == key ? "X-H" + key.substr(3) : key;
            in.push_back({key, "new" + std::to_string(i), "d", i % 4 != 0});
        }
        SCOPED_TRACE(std::to_string(existing) + " + " + std::to_string(incoming));
        // The reference runs first, while headers still holds the original list; the next call
        // changes it in place.
        auto expected = merged_by_scan(headers, in);
        merge_headers(headers, in);
        EXPECT_EQ(headers, expected);
    }
}

// Pieces are split at the first equals sign only, so z keeps a=b. The empty piece between two
// ampersands is dropped, but a piece with an empty key and a value is kept. Percent escapes and
// {{...}} placeholders pass through undecoded.
TEST(SplitRequestUrl, PlainPiecesAsWritten) {
    auto s = split_request_url("{{base}}/a?x=1&&y&z=a=b&%20=%41&t={{tok}}");
    EXPECT_EQ(s.base, "{{base}}/a");
    std::vector<KeyValue> const rows = {
        {"x", "1"}, {"y", ""}, {"z", "a=b"}, {"%20", "%41"}, {"t", "{{tok}}"}};
    EXPECT_EQ(s.params, rows);
    EXPECT_TRUE(split_request_url("http://h/p").params.empty());
    EXPECT_EQ(split_request_url("http://h/p?").base, "http://h/p");
    EXPECT_TRUE(split_request_url("http://h/p?").params.empty());
    EXPECT_EQ(split_request_url("?=v").params, (std::vector<KeyValue>{{"", "v"}}));
}

request::RequestState request_with_url(std::string url) {
    request::RequestState r;
    r.url = std::move(url);
    return r;
}

// Spreads unknown names over the URL, header keys and values, body, auth, file path and a nested
// folder, mixed with known ones such as $guid and $utc.today that must not be reported. The
// message lists each name once, trimmed and sorted, even if it occurs in several places.
TEST(NoteDynamicVariables, NamesUnknownDollarAndProcessEnv) {
    auto r = request_with_url("{{base}}/{{$guid}}/{{ $randomFoo }}?t={{$timestamp}}");
    r.headers = {{"{{$madeUp}}", "{{process.env.TOKEN}}"}};
    r.body = "{{$now}} {{$today}} {{$yesterday}} {{$utc.today}} {{process.env.}}";
    r.auth.kind = auth::AuthKind::bearer;
    r.auth.token = "{{$randomFoo}}";
    // The auth kind is bearer, yet this OAuth field must be searched too, so the search does not
    // depend on which kind is selected.
    r.auth.oauth2->client_id = "{{$clientThing}}";
    r.binary_file = "/data/{{$upload}}.bin";
    collection::CollectionFolder folder;
    folder.name = "F";
    folder.children.push_back(saved_request_from_import("2", "inner", request_with_url("{{$inner}}")));
    std::vector<collection::CollectionItem> items;
    items.push_back(saved_request_from_import("1", "r", r));
    items.emplace_back(std::move(folder));

    ImportResult result;
    note_dynamic_variables(items, "Coll", result);
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0].location, "Coll");
    EXPECT_FALSE(result.notes[0].skipped);
    EXPECT_EQ(
        result.notes[0].message,
        "Dynamic variables not resolved by Velmor: $clientThing, $inner, $madeUp, $randomFoo, $upload, "
        "process.env., process.env.TOKEN — these arrive verbatim and will be sent as written, so replace "
        "them with an environment variable if the value matters");
}

// Repeats of one name count once, and a single name uses the singular wording with its count.
// Known dynamic names and ordinary variables alone leave no note at all.
TEST(NoteDynamicVariables, OneNameOrNone) {
    std::vector<collection::CollectionItem> items;
    items.push_back(saved_request_from_import("1", "r", request_with_url("{{$odd}} {{$odd}} {{$guid}}")));
    ImportResult result;
    note_dynamic_variables(items, "C", result);
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_TRUE(result.notes[0].message.starts_with("1 dynamic variable not resolved by Velmor: $odd — "));

    items.clear();
    items.push_back(saved_request_from_import("1", "r", request_with_url("{{$guid}} {{plain}}")));
    ImportResult none;
    note_dynamic_variables(items, "C", none);
    EXPECT_TRUE(none.notes.empty());
}

TEST(NoteScripts, SummaryAndNotes) {
    std::vector<std::string> const path = {"C", "F", "R"};
    ImportResult result;
    // With no scripts nothing is recorded, even though 3 lines are passed as needing attention.
    note_scripts(path, 0, 3, {}, result);
    EXPECT_TRUE(result.script_summaries.empty());

    note_scripts(path, 2, 0, {}, result);
    ASSERT_EQ(result.script_summaries.size(), 1u);
    EXPECT_EQ(result.script_summaries[0], (ScriptSummary{"C / F / R", 2, 0}));
    EXPECT_TRUE(result.notes.empty());

    std::vector<std::string> const warnings = {"w1", "w2", "w3"};
    // Three warnings against a passed count of 1 give 3 in both the summary and the note, not the
    // sum 4. The result is shared with the calls above, so this summary is the second one, while
    // all four notes come from this call.
    note_scripts(path, 2, 1, warnings, result);
    EXPECT_EQ(result.script_summaries[1], (ScriptSummary{"C / F / R", 2, 3}));
    std::vector<ImportNote> const notes = {{"C / F / R", "2 script(s), 3 line(s) need attention"},
                                           {"C / F / R", "w1"},
                                           {"C / F / R", "w2"},
                                           {"C / F / R", "w3"}};
    EXPECT_EQ(result.notes, notes);

    ImportResult only_warnings;
    note_scripts(path, 1, 0, std::vector<std::string>{"w"}, only_warnings);
    // The note counts what the summary counts.
    EXPECT_EQ(only_warnings.notes[0].message, "1 script(s), 1 line(s) need attention");
}

TEST(FormatLabel, EveryFormat) {
    EXPECT_EQ(format_label(ImportFormat::postman_collection), "Postman collection");
    EXPECT_EQ(format_label(ImportFormat::bruno_collection_folder), "Bruno collection folder");
    EXPECT_EQ(format_label(ImportFormat::openapi), "OpenAPI specification");
    EXPECT_EQ(format_label(ImportFormat::yaak), "Yaak workspace");
    EXPECT_EQ(format_label(ImportFormat::other), "Import");
    // The constructor sets the format only; an importer starts from an otherwise empty result.
    ImportResult r(ImportFormat::insomnia);
    EXPECT_EQ(r.format, ImportFormat::insomnia);
    EXPECT_TRUE(r.collections.empty() && !r.globals && r.request_count == 0);
}

}  // namespace
}  // namespace domain::import
