/*
 * Checks how a request becomes the bytes and content type that are sent, for raw, form, multipart,
 * GraphQL and binary bodies. build_request_body gives a result in two layers: the outer one holds
 * an error when a body can't be made, the inner one is empty when there is nothing to send. The
 * tests therefore check the outer layer before they look into the inner one. File cases write real
 * files through TempDir, and multipart cases read the random boundary back from the content type
 * before comparing bytes.
 */
#include "domain/request/body.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace domain::request {
namespace {

namespace fs = std::filesystem;

// Gives a test a directory of its own and deletes it with everything in it when the test ends. The
// name depends on the process id alone, so separate test processes don't collide, but two objects
// alive at once in one process would share the directory and the first to go would delete the
// other's files.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("velmor-body-" + std::to_string(::getpid()));
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string write(std::string const& name, std::string const& content) {
        auto p = path_ / name;
        // The unnamed stream is closed at the end of this statement, so the content is on file
        // before the path is returned. Binary mode keeps line breaks as given.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    fs::path const& path() const { return path_; }

private:
    fs::path path_;
};

// The method is set because a new request is a GET, for which build_request_body gives no body.
RequestState multipart(std::vector<MultipartParam> rows) {
    RequestState r;
    r.method = "POST";
    r.body_mode = BodyMode::multipart_form;
    r.multipart_params = std::move(rows);
    return r;
}

// Takes what follows the first "=" of the content type, so it needs a body whose content type is
// set and ends with the boundary.
std::string boundary_of(BuiltBody const& b) {
    auto const& ct = *b.content_type;
    return ct.substr(ct.find('=') + 1);
}

TEST(RequestBody, MethodAndEmptyBodies) {
    RequestState r;
    r.body = R"({"a":1})";
    r.raw_format = RawFormat::json;
    auto get = build_request_body(r);
    ASSERT_TRUE(get);
    // The raw text is there, but the method is GET: success with an empty inner layer, not an
    // error.
    EXPECT_FALSE(*get);
    // A lower-case method works too, and DELETE does carry a body.
    r.method = "delete";
    auto del = build_request_body(r);
    ASSERT_TRUE(del && *del);
    EXPECT_EQ(**del, (BuiltBody{R"({"a":1})", "application/json", false}));
    // An empty method isn't taken for GET here, so the body is still built.
    r.method = "";
    EXPECT_TRUE(*build_request_body(r));
    r.body = "  \n ";
    EXPECT_FALSE(*build_request_body(r));
}

TEST(RequestBody, RawFormatsSendTextUnchanged) {
    struct Case {
        RawFormat format;
        std::optional<std::string> type;
    };
    // Plain text leaves the content type unset rather than naming text/plain; the other formats
    // each bring their own.
    Case const cases[] = {{RawFormat::text, std::nullopt},
                          {RawFormat::json, "application/json"},
                          {RawFormat::xml, "application/xml"},
                          {RawFormat::sparql, "application/sparql-query"}};
    for (auto const& c : cases) {
        RequestState r;
        r.method = "POST";
        r.body = "  x  ";
        r.raw_format = c.format;
        auto b = build_request_body(r);
        ASSERT_TRUE(b && *b);
        // Blanks count when deciding whether there is a body, but the text itself isn't trimmed.
        EXPECT_EQ((*b)->bytes, "  x  ");
        EXPECT_EQ((*b)->content_type, c.type);
        EXPECT_FALSE((*b)->override_content_type);
    }
}

TEST(RequestBody, FormUrlEncoded) {
    RequestState r;
    r.method = "POST";
    r.body_mode = BodyMode::form_url_encoded;
    // Keys are trimmed and values are not: " a b " gives "a+b", while " kept " gives "+kept+". The
    // two bytes of \xc3\xbc are escaped one by one as %C3%BC.
    r.form_params = {{" a b ", "x&y", "", true},
                     {"\xc3\xbc", "1", "", true},
                     {"  ", "skipped", "", true},
                     {"off", "skipped", "", false},
                     {"v", " kept ", "", true}};
    EXPECT_EQ(form_urlencoded_body(r), "a+b=x%26y&%C3%BC=1&v=+kept+");
    auto b = build_request_body(r);
    ASSERT_TRUE(b && *b);
    EXPECT_EQ((*b)->content_type, "application/x-www-form-urlencoded");
    r.form_params = {{"off", "x", "", false}};
    EXPECT_FALSE(has_body(r));
}

TEST(RequestBody, MultipartGolden) {
    TempDir dir;
    auto path = dir.write("report.PDF", "%PDF-1");
    // Names, content types and file paths lose their outer blanks; values don't. In a name, a
    // quote and a backslash each get a backslash in front, but the text value goes out byte for
    // byte, with its own quote and line break.
    auto r = multipart({
        MultipartParam{" na\"me\\ ", "va\"l\r\nue", MultipartKind::text, "", "", true},
        MultipartParam{"typed", "{}", MultipartKind::text, " application/json ", "", true},
        MultipartParam{"skip", "x", MultipartKind::text, "", "", false},
        MultipartParam{"doc", "  " + path + "  ", MultipartKind::file, "", "", true},
    });
    auto b = build_request_body(r);
    ASSERT_TRUE(b) << b.error().message;
    ASSERT_TRUE(*b);
    auto boundary = boundary_of(**b);
    // rfind with position 0 can match only at the start, so a result of 0 means the boundary has
    // this prefix.
    EXPECT_EQ(boundary.rfind("----VelmorFormBoundary", 0), 0u);
    // The boundary in the content type must be the one in the bytes, so multipart sets this flag,
    // unlike the raw and binary bodies tested here.
    EXPECT_TRUE((*b)->override_content_type);
    // Each part opens with "--" and the boundary, has its headers, an empty line and its content,
    // then a line break. The last delimiter also ends in "--". The text part without a content
    // type gets no Content-Type line, while the file part gets one guessed from ".PDF".
    std::string expected = "--" + boundary +
                           "\r\n"
                           "Content-Disposition: form-data; name=\"na\\\"me\\\\\"\r\n"
                           "\r\n"
                           "va\"l\r\nue\r\n"
                           "--" +
                           boundary +
                           "\r\n"
                           "Content-Disposition: form-data; name=\"typed\"\r\n"
                           "Content-Type: application/json\r\n"
                           "\r\n"
                           "{}\r\n"
                           "--" +
                           boundary +
                           "\r\n"
                           "Content-Disposition: form-data; name=\"doc\"; filename=\"report.PDF\"\r\n"
                           "Content-Type: application/pdf\r\n"
                           "\r\n"
                           "%PDF-1\r\n"
                           "--" +
                           boundary + "--\r\n";
    EXPECT_EQ((*b)->bytes, expected);
}

// A file part's own name goes out in place of the path's, and its type is
// guessed from it.
TEST(RequestBody, MultipartFileNameInPlaceOfThePath) {
    TempDir dir;
    auto path = dir.write("rows.bin", "a,b");
    // The last member is the part's own file name. It is trimmed, and its extension beats the one
    // on disk: rows.bin goes out as text/csv.
    auto b = build_request_body(multipart({
        MultipartParam{"up", path, MultipartKind::file, "", "", true, " report.csv "},
        MultipartParam{"odd", path, MultipartKind::file, "", "", true, "x\r\n.txt"},
    }));
    ASSERT_TRUE(b && *b) << (b ? "" : b.error().message);
    auto const& bytes = (*b)->bytes;
    EXPECT_NE(bytes.find("name=\"up\"; filename=\"report.csv\"\r\nContent-Type: text/csv\r\n"),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find("filename=\"x%0D%0A.txt\"\r\nContent-Type: text/plain\r\n"), std::string::npos)
        << bytes;
}

TEST(RequestBody, MultipartNamesCannotAddHeaders) {
    TempDir dir;
    // A file name can hold line breaks on POSIX systems, so the name taken from a path needs the
    // same escaping as a typed one.
    auto path = dir.write("a\nContent-Type: text\r\n.txt", "x");
    auto r = multipart({
        MultipartParam{"a\r\nX-Injected: 1", "v", MultipartKind::text, "", "", true},
        MultipartParam{"f", path, MultipartKind::file, "", "", true},
    });
    auto b = build_request_body(r);
    ASSERT_TRUE(b && *b);
    auto const& bytes = (*b)->bytes;
    // CR becomes %0D and LF becomes %0A, which keeps the whole name inside its quotes on one
    // header line.
    EXPECT_NE(bytes.find("name=\"a%0D%0AX-Injected: 1\"\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("filename=\"a%0AContent-Type: text%0D%0A.txt\"\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("\r\nX-Injected"), std::string::npos);
    // The closing \r matters: the part's real header reads "Content-Type: text/plain", so it
    // doesn't match this search, and only an unescaped file name would.
    EXPECT_EQ(bytes.find("\nContent-Type: text\r"), std::string::npos);
}

TEST(RequestBody, MultipartContentTypeWithLineBreakIsRefused) {
    // The third text needs its length of 12, ten characters plus NUL and "x", because a plain
    // literal would end at the NUL.
    for (std::string bad : {std::string("text/plain\r\nX-Evil: 1"), std::string("text/plain\nx"),
                            std::string("text/plain\0x", 12)}) {
        auto r = multipart({MultipartParam{" k ", "v", MultipartKind::text, bad, "", true}});
        auto b = build_request_body(r);
        ASSERT_FALSE(b);
        // Unlike a name, a content type with such a character isn't escaped: the whole build
        // fails, and the message gives the trimmed key.
        EXPECT_EQ(b.error().message, "Multipart part \"k\" has a content type with a line break or NUL");
    }
}

TEST(RequestBody, MultipartFileFailures) {
    TempDir dir;
    // A blank path is reported as a file not chosen, apart from a path that can't be read.
    auto none =
        build_request_body(multipart({MultipartParam{" up ", "  ", MultipartKind::file, "", "", true}}));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "Multipart part \"up\" has no file selected");

    auto missing_path = (dir.path() / "missing.bin").string();
    auto missing = build_request_body(
        multipart({MultipartParam{"up", missing_path, MultipartKind::file, "", "", true}}));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message,
              "Couldn't read " + missing_path + " for \"up\": No such file or directory");
}

TEST(RequestBody, BinaryFile) {
    TempDir dir;
    // The length is given because the content holds a NUL, which would otherwise cut it to two
    // bytes.
    auto path = dir.write("data.tar.gz", std::string("\x1f\x8b\0\1", 4));
    RequestState r;
    r.method = "PUT";
    r.body_mode = BodyMode::binary_file;
    r.binary_file = " " + path + " ";
    auto b = build_request_body(r);
    ASSERT_TRUE(b && *b);
    EXPECT_EQ(**b, (BuiltBody{std::string("\x1f\x8b\0\1", 4), "application/gzip", false}));

    r.binary_file = (dir.path() / "nope").string();
    auto missing = build_request_body(r);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "Couldn't read " + r.binary_file + ": No such file or directory");

    // Opening a directory must fail as well. Only the start of the message is compared, since the
    // reason after it is left open.
    r.binary_file = dir.path().string();
    auto folder = build_request_body(r);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().message.rfind("Couldn't read " + r.binary_file + ": ", 0), 0u);
}

TEST(RequestBody, OversizedBodyFileIsRefused) {
    TempDir dir;
    auto path = (dir.path() / "big.bin").string();
    { std::ofstream out(path, std::ios::binary); }
    // One byte over the limit is the smallest size that must be refused. The empty file has to
    // exist first, as resize_file doesn't create one.
    fs::resize_file(path, kMaxBodyFileBytes + 1);  // sparse: no disk used
    RequestState r;
    r.method = "POST";
    r.body_mode = BodyMode::binary_file;
    r.binary_file = path;
    auto b = build_request_body(r);
    ASSERT_FALSE(b);
    EXPECT_EQ(b.error().message,
              "Couldn't read " + path + ": the file is larger than the 256 MiB limit for a body");
}

TEST(RequestBody, MimeTypes) {
    struct Case {
        char const* path;
        char const* type;
    };
    // A dot in a directory name is no extension, so "dir.v2/file" falls back to
    // application/octet-stream.
    Case const cases[] = {
        {"C:\\x\\A.PDF", "application/pdf"},
        {"a.tar.gz", "application/gzip"},
        {"README", "application/octet-stream"},
        {"dir.v2/file", "application/octet-stream"},
        {"x.", "application/octet-stream"},
        {"a.JPeg", "image/jpeg"},
        {"notes.log", "text/plain"},
        {"i.webp", "image/webp"},
        {"s.svg", "image/svg+xml"},
    };
    for (auto const& c : cases) EXPECT_EQ(mime_type_for_path(c.path), c.type) << c.path;
}

TEST(RequestBody, GraphQl) {
    RequestState r;
    r.method = "POST";
    r.body_mode = BodyMode::graph_ql;
    r.graphql.query = "  { me }";
    // Blank variables count as none and become {}, instead of failing as bad JSON.
    r.graphql.variables = " \n ";
    EXPECT_EQ(*graphql_body_json(r), R"({"query":"  { me }","variables":{}})");
    r.graphql.variables = R"({ "z": 1, "a": [true, null] })";
    EXPECT_EQ(*graphql_body_json(r), R"({"query":"  { me }","variables":{"z":1,"a":[true,null]}})");
    auto b = build_request_body(r);
    ASSERT_TRUE(b && *b);
    EXPECT_EQ((*b)->content_type, "application/json");
    // The JSON error travels out through build_request_body as its own error.
    r.graphql.variables = "{oops";
    auto bad = build_request_body(r);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message.rfind("GraphQL variables aren't valid JSON: ", 0), 0u);
    r.graphql.query = " ";
    EXPECT_FALSE(has_body(r));
}

TEST(RequestBody, BoundariesDiffer) {
    auto a = make_boundary();
    auto b = make_boundary();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind("----VelmorFormBoundary", 0), 0u);
    // The prefix is 22 characters, four dashes and 18 letters; what follows must be lower-case
    // hex.
    for (char c : a.substr(22)) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
}

}  // namespace
}  // namespace domain::request
