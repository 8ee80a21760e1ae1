/*
 * Tests take an import from raw text, or bytes in a file, to a finished result. Text goes through
 * parse_document and detect_format to pin which format a document counts as, then through
 * import_document to pin refusals, error texts and what lands in the result. The file tests write
 * into a temporary directory named after the process id, load the file with read_document_file and
 * pass the text on to import_document. Most tests are tables whose rows are named through
 * SCOPED_TRACE, so a failure says which row broke.
 */
#include "domain/import/document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "domain/onboarding/postman/import.h"

namespace domain::import {
namespace {

// The rows fix the precedence between formats as much as the formats themselves, because many
// documents carry the marks of several. A string under openapi wins over Postman's info and item.
// The Yaak mark counts by its presence, even when null, but only beside a resources object; with
// an array there, the document can still be Insomnia through _type or __export_format.
TEST(ImportDetect, DocumentRules) {
    // In YAML, 3.0.3 has two dots and so can only be a string, while 3.1 reads as a number and
    // does not match. An item array without info is the weakest Postman mark: values, items or
    // variables beside it each decide for another format, and only item alone falls back to a
    // Postman collection. Once a collection key exists, its content alone is judged, so values
    // next to it no longer count.
    struct Case {
        char const* name;
        char const* text;
        ImportFormat format;
    } const cases[] = {
        {"openapi string", R"({"openapi": "3.0.0"})", ImportFormat::openapi},
        {"openapi number is no match", R"({"openapi": 3.1})", ImportFormat::other},
        {"yaml openapi 3.0.3 is a string", "openapi: 3.0.3\ninfo: {}\n", ImportFormat::openapi},
        {"yaml openapi 3.1 is a number", "openapi: 3.1\n", ImportFormat::other},
        {"openapi beats postman", R"({"openapi": "3.1.0", "info": {"schema": "x"}, "item": []})",
         ImportFormat::openapi},
        {"yaak", R"({"yaakSchema": 3, "resources": {}})", ImportFormat::yaak},
        {"yaak with null schema", R"({"yaakSchema": null, "resources": {}})", ImportFormat::yaak},
        {"yaak resources as array is not yaak", R"({"yaakSchema": 3, "resources": []})", ImportFormat::other},
        {"yaak-like with export type is insomnia", R"({"yaakSchema": 3, "resources": [], "_type": "export"})",
         ImportFormat::insomnia},
        {"insomnia 5 any word and suffix", "type: spec.insomnia.rest/5.0\n", ImportFormat::insomnia},
        {"insomnia 5 type must be a string", R"({"type": 5})", ImportFormat::other},
        {"insomnia 4 export format present",
         R"({"resources": [], "_type": "other", "__export_format": null})", ImportFormat::insomnia},
        {"insomnia 4 export type is case-sensitive", R"({"resources": [], "_type": "Export"})",
         ImportFormat::other},
        {"postman info schema", R"({"info": {"schema": null}})", ImportFormat::postman_collection},
        {"postman item and any info", R"({"item": [], "info": 1})", ImportFormat::postman_collection},
        {"item without info, values", R"({"item": [], "values": []})", ImportFormat::postman_environment},
        {"item without info, items", R"({"item": [], "items": []})", ImportFormat::bruno_collection},
        {"item without info, variables", R"({"item": [], "variables": []})", ImportFormat::bruno_environment},
        {"item without info alone", R"({"item": []})", ImportFormat::postman_collection},
        {"legacy globals array", R"([{"key": "a", "value": "1"}, {"key": "b"}])",
         ImportFormat::postman_environment},
        {"array with a row without key", R"([{"key": "a"}, {"value": "1"}])", ImportFormat::other},
        {"empty array", "[]", ImportFormat::other},
        {"wrapped postman", R"({"collection": {"info": {"schema": "s"}, "item": []}})",
         ImportFormat::postman_collection},
        {"wrapper looks only inside", R"({"collection": "x", "values": []})", ImportFormat::other},
        {"wrapper with object", R"({"collection": {"variables": []}})", ImportFormat::bruno_environment},
        {"array root", "[1, 2]", ImportFormat::other},
        {"string root", R"("text")", ImportFormat::other},
        {"number root", "42", ImportFormat::other},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = parse_document(c.text);
        // ASSERT leaves the test at once, which keeps the next line from dereferencing a result
        // that holds an error.
        ASSERT_TRUE(doc) << doc.error().message;
        EXPECT_EQ(detect_format(*doc), c.format);
    }
}

// Swagger is refused with its own advice only when the version is the string "2.0"; the number 2
// gets the general message. The last two rows bound the work a small file can cause. One nests 200
// arrays. The other multiplies by nine per alias level, so f would expand to 9^6 = 531441 scalars
// from six short lines.
TEST(ImportDocument, RefusalsAndReaderErrors) {
    struct Case {
        char const* name;
        // An owned string, because the nesting row is put together at run time and a char pointer
        // into that temporary would dangle.
        std::string text;
        // Compared as a prefix, so a row may stop after "Not a JSON or YAML file: " and leave the
        // reader's own wording open. It is read up to its terminating zero, which
        // kUnrecognizedFile must therefore have.
        char const* error;
    } const cases[] = {
        {"swagger 2.0", R"({"swagger": "2.0", "paths": {}})",
         "Swagger 2.0 — export as OpenAPI 3 and re-import"},
        {"swagger number is not refused", R"({"swagger": 2})", kUnrecognizedFile.data()},
        {"array", "[1]", kUnrecognizedFile.data()},
        {"neither json nor yaml", "{\"a\": [1, }", "Not a JSON or YAML file: "},
        {"deeper than the value tree allows", std::string(200, '[') + std::string(200, ']'),
         "Not a JSON or YAML file: recursion limit exceeded"},
        {"alias bomb",
         "a: &a [x, x, x, x, x, x, x, x, x]\nb: &b [*a, *a, *a, *a, *a, *a, *a, *a, *a]\n"
         "c: &c [*b, *b, *b, *b, *b, *b, *b, *b, *b]\nd: &d [*c, *c, *c, *c, *c, *c, *c, *c, *c]\n"
         "e: &e [*d, *d, *d, *d, *d, *d, *d, *d, *d]\nf: &f [*e, *e, *e, *e, *e, *e, *e, *e, *e]\n",
         "Not a JSON or YAML file: repetition limit exceeded"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = import_document(c.text);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().message.starts_with(c.error)) << r.error().message;
    }
}

TEST(ImportDocument, DispatchesToTheImporters) {
    struct Case {
        char const* name;
        char const* text;
        ImportFormat format;
        // How many entries the result must hold. A Postman globals file is detected as
        // postman_environment yet counts as 0 environments, because its variables go to the
        // separate globals slot.
        std::size_t collections, environments;
        bool globals;
    } const cases[] = {
        {"bruno environment", R"({"name": "Dev", "variables": []})", ImportFormat::bruno_environment, 0, 1,
         false},
        {"postman globals", R"({"name": "G", "_postman_variable_scope": "globals", "values": []})",
         ImportFormat::postman_environment, 0, 0, true},
        {"wrapped postman gets the wrapper",
         R"({"collection": {"info": {"name": "W", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"}, "item": []}})",
         ImportFormat::postman_collection, 1, 0, false},
        {"bruno export", R"({"name": "B", "version": "1", "items": []})", ImportFormat::bruno_collection, 1,
         0, false},
        {"yaml openapi", "openapi: 3.0.3\ninfo:\n  title: Pets\npaths: {}\n", ImportFormat::openapi, 1, 0,
         false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = import_document(c.text);
        ASSERT_TRUE(r) << r.error().message;
        EXPECT_EQ(r->format, c.format);
        EXPECT_EQ(r->collections.size(), c.collections);
        EXPECT_EQ(r->environments.size(), c.environments);
        EXPECT_EQ(r->globals.has_value(), c.globals);
    }
    // A name of blanks counts as missing and becomes "Imported", while the id comes from a counter
    // that starts at 1. An environment adds nothing to the request count.
    auto env = import_document(R"({"name": "  ", "variables": [{"name": "k", "value": "v"}]})");
    ASSERT_TRUE(env);
    EXPECT_EQ(env->environments.at(0).id, "import-env-1");
    EXPECT_EQ(env->environments.at(0).name, "Imported");
    EXPECT_EQ(env->request_count, 0u);
}

// UTF-16 with its byte-order mark, as Windows tools save a JSON file.
std::string utf16(std::string_view ascii, bool little_endian) {
    std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    // Each character becomes two bytes with the zero byte as its high half: "{" (7B) is written 7B
    // 00 in little-endian order and 00 7B in big-endian. This holds for ASCII input only.
    for (char c : ascii) {
        out += little_endian ? c : '\0';
        out += little_endian ? '\0' : c;
    }
    return out;
}

// Postman files that newman and Postman read and that carry no `info` block,
// are the old bare globals array, or are saved in UTF-16.
TEST(ImportDocument, PostmanFilesThePeersRead) {
    // With neither info nor a wrapper there is no name to take, so the collection gets a default
    // one.
    auto bare = import_document(
        R"({"item": [{"name": "Ping", "request": {"method": "GET", "url": "https://h.test/ping"}}]})");
    ASSERT_TRUE(bare) << bare.error().message;
    EXPECT_EQ(bare->format, ImportFormat::postman_collection);
    ASSERT_EQ(bare->collections.size(), 1u);
    EXPECT_EQ(bare->collections[0].name, "Imported Collection");
    EXPECT_EQ(bare->request_count, 1u);

    // A bare array of rows with keys fills globals, not environments. The disabled row must
    // survive with its flag off instead of being dropped.
    auto globals = import_document(R"([{"key": "host", "value": "h.test", "type": "text", "enabled": true},
        {"key": "off", "value": "x", "enabled": false}])");
    ASSERT_TRUE(globals) << globals.error().message;
    ASSERT_TRUE(globals->globals);
    auto const& rows = globals->globals->variables;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, "host");
    EXPECT_EQ(rows[0].value, "h.test");
    EXPECT_TRUE(rows[0].enabled);
    EXPECT_FALSE(rows[1].enabled);

    auto dir = std::filesystem::temp_directory_path() / ("velmor-import-bom-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // In a raw string the escape stays six ASCII characters, so utf16 can widen this text. The
    // JSON reader turns it into the accented letter that is expected below.
    std::string const env =
        R"({"name": "Dev \u00e9", "values": [{"key": "k", "value": "v", "enabled": true}]})";
    struct Case {
        char const* name;
        std::string bytes;
    } const cases[] = {
        {"utf-16 le", utf16(env, true)},
        {"utf-16 be", utf16(env, false)},
        {"utf-8 with mark", "\xEF\xBB\xBF" + env},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = dir / "env.json";
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before it is read. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << c.bytes;
        // Both ways in must agree on the same file: reading and then importing, and the Postman
        // importer that takes the path. A failed read is passed on as empty text.
        for (auto result : {import_document(read_document_file(path).value_or("")),
                            onboarding::postman::import_postman_file(path)}) {
            ASSERT_TRUE(result) << result.error().message;
            ASSERT_EQ(result->environments.size(), 1u);
            EXPECT_EQ(result->environments[0].name, "Dev \u00e9");
            EXPECT_EQ(result->environments[0].variables.at(0).value, "v");
        }
    }
    // The length 5 is needed because a plain literal would end at its first zero byte. After the
    // two-byte mark three bytes remain, one whole UTF-16 unit and half of another, so decoding
    // must fail.
    std::ofstream(dir / "odd.json", std::ios::binary) << std::string("\xFF\xFE{\0\0", 5);
    auto odd = read_document_file(dir / "odd.json");
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().message, "stream did not contain valid UTF-8");
    std::filesystem::remove_all(dir);
}

// An export of a large workspace outgrows the cap on a collection folder's
// own files; only a runaway file is refused.
TEST(ImportDocument, LargeExportsReadWholeUpToTheDocumentCap) {
    auto dir = std::filesystem::temp_directory_path() / ("velmor-import-large-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string const doc =
        R"({"info": {"name": "Big"}, "item": [{"name": "Ping", "request": {"method": "GET", "url": "https://h.test/"}}]})";
    auto const large = dir / "large.json";
    {
        // The inner block closes the stream, so all bytes are in the file before
        // read_document_file opens it.
        std::ofstream out(large, std::ios::binary);
        // JSON allows trailing whitespace, so 65 MiB of spaces make the file large while its
        // content stays one valid request.
        out << doc << std::string(65u * 1024 * 1024, ' ');
    }
    auto text = read_document_file(large);
    ASSERT_TRUE(text) << text.error().message;
    auto result = import_document(*text);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->request_count, 1u);

    auto const runaway = dir / "runaway.json";
    std::ofstream(runaway, std::ios::binary) << doc;
    // Growing the file fills it with zero bytes without writing them here. One byte over the cap
    // is the smallest size that must be refused.
    std::filesystem::resize_file(runaway, kMaxDocumentBytes + 1);
    auto refused = read_document_file(runaway);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find(kDocumentTooLarge), std::string::npos) << refused.error().message;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace domain::import
