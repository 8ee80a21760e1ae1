/*
 * Checks the functions that move a query between the text of a URL and a table of rows, and those
 * that derive path values, body types, labels and messages from a URL. One theme runs through the
 * tables: a URL with a concrete host may be handed to a parser and normalised, while one with a
 * placeholder for its host has to be handled as plain text. Splitting, rebuilding, showing and
 * editing are tested apart, but they lean on each other: text rebuilt from rows must read back as
 * the same rows. Most tests walk a local table of cases and report a failure by its name or URL.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "domain/request_url/body.h"
#include "domain/request_url/host.h"
#include "domain/request_url/labels.h"
#include "domain/request_url/path_params.h"
#include "domain/request_url/query.h"
#include "domain/request_url/sample.h"
#include "domain/request_url/split.h"

namespace domain::request_url {
namespace {

// Takes enabled before description, the reverse of the order in UrlRow, so that cases without a
// description can stop early.
UrlRow row(std::string key, std::string value, bool enabled = true, std::string description = {}) {
    return UrlRow{std::move(key), std::move(value), std::move(description), enabled};
}

// A row of a filled-in copy whose value was text that filled in to nothing.
UrlRow filled_empty(std::string key) {
    UrlRow r = row(std::move(key), "");
    // The flag matters when the query is written raw: a row marked like this gives a=, while a row
    // that was simply left empty gives the bare key.
    r.filled_empty = true;
    return r;
}

// A row type of another module: only key, value, description and enabled count.
struct OtherRow {
    std::string key;
    std::string value;
    std::string description;
    bool enabled = false;
    // Stands for data the URL code knows nothing of; the sync test checks that it survives.
    int extra = 0;
};

TEST(SplitRequestUrl, BaseAndRows) {
    struct Case {
        char const* name;
        char const* url;
        char const* base;
        std::vector<UrlRow> params;
    };
    Case const cases[] = {
        {"templated host keeps '#' in the last value",
         "{{baseUrl}}/users/:id?page=2&q=a+b#top",
         "{{baseUrl}}/users/:id",
         {row("page", "2"), row("q", "a b#top")}},
        {"templated host after a scheme", "https://{{host}}/a?x=1", "https://{{host}}/a", {row("x", "1")}},
        {"templated host without query", "{{base}}/a#f", "{{base}}/a#f", {}},
        {"no scheme gets http", "host/api?x=1", "http://host/api", {row("x", "1")}},
        {"normalised by the parser", "HTTPS://Host:443/a b?x=%41", "https://host/a%20b", {row("x", "A")}},
        // Placeholders are filled before anything is encoded.
        {"placeholder in the path",
         "http://host/users/{{id}}?x=1",
         "http://host/users/{{id}}",
         {row("x", "1")}},
        {"placeholder in a query value", "http://h/a b?t={{t}}", "http://h/a b", {row("t", "{{t}}")}},
        // Without a host the first path segment must not become one.
        {"a bare path", "/activities?x=1#f", "/activities", {row("x", "1")}},
        {"an empty host after the scheme", "http:///v3/pet?a=b", "http:///v3/pet", {row("a", "b")}},
        {"fragment dropped", "http://h/p?a=1#frag", "http://h/p", {row("a", "1")}},
        {"repeated names in order", "http://h/?a=1&a=2", "http://h/", {row("a", "1"), row("a", "2")}},
        {"empty pieces and keys",
         "http://h/?a&&b=&=c",
         "http://h/",
         {row("a", ""), row("b", ""), row("", "c")}},
        {"unparsable falls back to text", "http://a b/x?k=v#f", "http://a b/x", {row("k", "v")}},
        {"unparsable with '#' before '?'", "http://a b/x#f?k=v", "http://a b/x", {}},
        {"empty URL", "", "", {}},
        {"invalid UTF-8 after decoding", "http://h/?k=%FF", "http://h/", {row("k", "\xEF\xBF\xBD")}},
        {"backslashes after a web scheme", "http:\\\\h\\a?x=1", "http://h/a", {row("x", "1")}},
        {"backslashes before a templated host", "http:\\\\{{h}}/a?x=1", "http:\\\\{{h}}/a", {row("x", "1")}},
    };
    for (auto const& c : cases) {
        auto split = split_request_url(c.url);
        EXPECT_EQ(split.base, c.base) << c.name;
        EXPECT_EQ(split.params, c.params) << c.name;
    }
}

TEST(SplitRequestUrl, QueryRowsAndTheQueryCut) {
    // Rows with an empty key are dropped here, so =c vanishes, although split_request_url above
    // keeps it.
    EXPECT_EQ(parse_query_rows("?a&&b=&=c"), (std::vector<UrlRow>{row("a", ""), row("b", "")}));
    // One leading question mark is removed; a second one belongs to the first key.
    EXPECT_EQ(parse_query_rows("??a=1"), (std::vector<UrlRow>{row("?a", "1")}));
    // The pieces are separated before they are decoded, so an encoded = or & cannot act as a
    // separator.
    EXPECT_EQ(parse_query_rows("%3D=%26"), (std::vector<UrlRow>{row("=", "&")}));
    using Parts = std::pair<std::string_view, std::string_view>;
    // The cut falls at whichever of ? and # comes first, and the second part keeps that character.
    // Nothing is trimmed: the outer spaces stay, so the two parts joined give the input again.
    EXPECT_EQ(split_url_at_query(" /a?b#c "), (Parts{" /a", "?b#c "}));
    EXPECT_EQ(split_url_at_query("/a#b?c"), (Parts{"/a", "#b?c"}));
    EXPECT_EQ(split_url_at_query("/a"), (Parts{"/a", ""}));
}

TEST(PathParams, NamesInOrderOfFirstAppearance) {
    struct Case {
        char const* url;
        std::vector<std::string> names;
    };
    // A name has to fill a whole path segment after its colon. :id.json, ::z, x:y and a lone colon
    // therefore give none, nor does the port in h:80. Hyphens and underscores are allowed. The
    // search ends at the query or fragment, and a repeated name is listed once.
    Case const cases[] = {
        {"/a/:x/b/:x/:y-z/:", {"x", "y-z"}},
        {"  http://h:80/:id/:id.json?q=:q#:f  ", {"id"}},
        {"{{base}}/:a_1/:B/x:y/::z", {"a_1", "B"}},
        {"", {}},
    };
    for (auto const& c : cases) EXPECT_EQ(path_param_names(c.url), c.names) << c.url;
}

TEST(PathParams, SyncKeepsMatchingRowsAndDropsVanishedOnes) {
    std::vector<UrlRow> existing = {row("old", "1"), row("id", "7", false, "the id"), row("id", "8")};
    // The URL decides the order and the set of rows: old is gone, and new gets an empty, enabled
    // row. Of the two rows for id the first one wins, even though it is disabled, and it keeps its
    // value and description.
    auto rows = sync_path_params("/users/:id/:new", existing);
    EXPECT_EQ(rows, (std::vector<UrlRow>{row("id", "7", false, "the id"), row("new", "")}));

    // A foreign row type is copied whole, extra fields included.
    std::vector<OtherRow> other = {{"id", "v", "d", false, 42}, {"Id", "w", "", true, 1}};
    // Names are matched with case, so the row Id does not serve :ID and a new row is made for it.
    auto synced = sync_path_params("/:id/:ID", other);
    ASSERT_EQ(synced.size(), 2u);
    EXPECT_EQ(synced[0].extra, 42);
    EXPECT_FALSE(synced[0].enabled);
    EXPECT_EQ(synced[1].key, "ID");
    // OtherRow starts out disabled by default, so a new row has to be switched on explicitly.
    EXPECT_TRUE(synced[1].enabled);
    EXPECT_EQ(synced[1].value, "");
}

TEST(PathParams, SubstituteFillsPlaceholdersFromUsableRows) {
    struct Case {
        char const* name;
        char const* url;
        std::vector<UrlRow> rows;
        char const* result;
    };
    // A row is usable when it is enabled and its value is not blank, with the no-break space C2 A0
    // counting as blank. Unusable rows are passed over, so for id the values "", "2" and "3" give
    // 2. The value goes in trimmed but not encoded: "a b/{{c}}" adds a segment and keeps its
    // placeholder for later. Without a usable row the :id stays visible in the URL.
    Case const cases[] = {
        {"trimmed value, other segments and the rest kept",
         "/users/:id/:id.json?x=:id",
         {row("id", " 7 ")},
         "/users/7/:id.json?x=:id"},
        {"disabled row", "/users/:id", {row("id", "7", false)}, "/users/:id"},
        {"blank value", "/users/:id", {row("id", " \xC2\xA0")}, "/users/:id"},
        {"first usable row wins", "/:id", {row("id", ""), row("id", "2"), row("id", "3")}, "/2"},
        {"value inserted raw", "/:p#f", {row("p", "a b/{{c}}")}, "/a b/{{c}}#f"},
        {"no rows: unchanged", " /:id ", {}, " /:id "},
        {"key compared exactly", "/:id", {row(" id", "1")}, "/:id"},
    };
    for (auto const& c : cases) EXPECT_EQ(substitute_path_params(c.url, c.rows), c.result) << c.name;
}

TEST(UrlWithQuery, RebuildsTheQueryFromEnabledRows) {
    struct Case {
        char const* name;
        char const* url;
        std::vector<UrlRow> params;
        bool encode;
        char const* result;
    };
    // When no row is enabled with a non-blank key, the URL is just trimmed and its old query
    // stays. One such row is enough to replace the query and drop the fragment. Encoding follows
    // the form rules: a space becomes +, & becomes %26 and ~ becomes %7E. An empty value is
    // written as e= when encoded but as a bare e when raw. Encoding affects the query alone, so
    // braces in a row's value turn into %7B while those in the host or path remain.
    Case const cases[] = {
        {"no enabled row: trimmed text",
         "  host/api?x=1 ",
         {row("x", "1", false), row(" ", "v")},
         true,
         "host/api?x=1"},
        {"scheme added with a row", "host/api", {row("x", "1")}, true, "http://host/api?x=1"},
        {"URL query replaced", "http://h/p?old=1#f", {row("x", "1")}, true, "http://h/p?x=1"},
        {"encoded", "http://h/", {row("q", "a b&c"), row("e", "")}, true, "http://h/?q=a+b%26c&e="},
        {"raw", "http://h/", {row("q", "a b&c"), row("e", "")}, false, "http://h/?q=a b&c&e"},
        {"raw, a value that filled in empty",
         "http://h/get",
         {filled_empty("a"), row("b", "x"), row("c", "")},
         false,
         "http://h/get?a=&b=x&c"},
        {"encoded, a value that filled in empty",
         "http://h/get",
         {filled_empty("a"), row("c", "")},
         true,
         "http://h/get?a=&c="},
        {"repeated names kept in order",
         "http://h/",
         {row("a", "1"), row("a", "2")},
         true,
         "http://h/?a=1&a=2"},
        {"key not trimmed", "http://h/", {row(" k ", "~")}, true, "http://h/?+k+=%7E"},
        {"templated host", "{{base}}/x?y=1", {row("z", "{{v}}")}, true, "{{base}}/x?z=%7B%7Bv%7D%7D"},
        {"templated path",
         "http://h/anything/{{seg}}?x=1",
         {row("x", "1")},
         true,
         "http://h/anything/{{seg}}?x=1"},
        {"templated segment part",
         "http://h/p-{{seg}}/q",
         {row("x", "1")},
         false,
         "http://h/p-{{seg}}/q?x=1"},
        {"a bare path keeps its first segment", "/activities", {row("x", "1")}, true, "/activities?x=1"},
    };
    for (auto const& c : cases) EXPECT_EQ(url_with_query(c.url, c.params, c.encode), c.result) << c.name;

    // Rows given as pointers, as the enabled-row filter hands them out.
    std::vector<OtherRow> other = {{"a", "1", "", true, 0}, {"b", "2", "", false, 0}};
    // Row b is disabled and must not reach the URL, so the result has a single parameter.
    EXPECT_EQ(url_with_query("http://h/", enabled_rows(other), true), "http://h/?a=1");
}

// What a URL bar shows of a request whose rows are not in its text (an
// import keeps them apart): the rows as typed, placeholders whole, unless
// the text would read back as other rows.
TEST(UrlTextWithRows, TheTextShowsTheRowsThatAreSent) {
    struct Case {
        char const* name;
        char const* url;
        std::vector<UrlRow> params;
        std::optional<std::string> result;
    };
    // No result means that the text can stay as it is, either because it already shows the rows or
    // because no row is enabled. Values appear as typed unless that would change their meaning:
    // q=a&b would read back as two rows, so it is written q=a%26b. Text without a query or
    // fragment gets the query appended and is otherwise untouched; API.test keeps its capitals and
    // gains no scheme.
    Case const cases[] = {
        {"rows apart from the text",
         "http://h/users",
         {row("page", "2"), row("id", "{{userId}}")},
         "http://h/users?page=2&id={{userId}}"},
        {"a row the text lacks",
         "http://h/users?page=2",
         {row("page", "2"), row("sort", "name")},
         "http://h/users?page=2&sort=name"},
        {"the text shows them",
         "http://h/users?page=2&sort=name",
         {row("page", "2"), row("sort", "name")},
         std::nullopt},
        {"disabled rows are not sent", "http://h/users", {row("page", "2", false)}, std::nullopt},
        {"no rows", "http://h/users?x=1", {}, std::nullopt},
        {"a value that reads back as two rows", "http://h/", {row("q", "a&b")}, "http://h/?q=a%26b"},
        {"templated host", "{{base}}/x", {row("z", "{{v}}")}, "{{base}}/x?z={{v}}"},
        {"a text without a query keeps its spelling",
         "API.test/Users",
         {row("a", "1")},
         "API.test/Users?a=1"},
        {"a text with a fragment is rebuilt", "http://h/p#f", {row("a", "1")}, "http://h/p?a=1"},
    };
    for (auto const& c : cases) EXPECT_EQ(url_text_with_rows(c.url, c.params), c.result) << c.name;
}

// A request read from its file, wherever the file kept its query: the URL
// shows what the rows send, and the rows hold what the URL's query says.
TEST(ShowQueryBothWays, TheUrlAndTheRowsTellTheSameQuery) {
    struct Case {
        char const* name;
        char const* url;
        std::vector<UrlRow> params;
        char const* shown_url;
        std::vector<UrlRow> shown_params;
        // Whether the request is sent with an encoded query; it decides if a URL's query can be
        // turned into rows without changing what is sent.
        bool encode = true;
    };
    // Enabled rows win over the URL's query; with none, rows are made from it and placed before
    // the disabled ones. That is skipped when sending the rows would give another text: encoded,
    // e=&n would turn into e=&n=, and a%20b into a+b, so these URLs keep their query and get no
    // rows. Sent raw, e&n does come out the same and becomes two rows. A placeholder containing &
    // would be torn apart, so it stays in the URL too.
    Case const cases[] = {
        {"rows only",
         "http://h/a",
         {row("a", "1", true, "note"), row("b", "2", false)},
         "http://h/a?a=1",
         {row("a", "1", true, "note"), row("b", "2", false)}},
        {"the URL only", "http://h/a?a=1&a=2", {}, "http://h/a?a=1&a=2", {row("a", "1"), row("a", "2")}},
        {"the URL's rows before those switched off",
         "http://h/a?a=1",
         {row("d", "x", false)},
         "http://h/a?a=1",
         {row("a", "1"), row("d", "x", false)}},
        {"both, agreeing",
         "http://h/a?a=1",
         {row("a", "1", true, "note")},
         "http://h/a?a=1",
         {row("a", "1", true, "note")}},
        {"both, the rows win", "http://h/a?old=1", {row("a", "1")}, "http://h/a?a=1", {row("a", "1")}},
        {"a value the query would split",
         "http://h/a",
         {row("q", "a&b")},
         "http://h/a?q=a%26b",
         {row("q", "a&b")}},
        {"a URL query of blank keys only", "http://h/a?=1", {}, "http://h/a?=1", {}},
        // Rows would send these otherwise: the URL goes on as written.
        {"a key without '='", "http://h/a?e=&n", {}, "http://h/a?e=&n", {}},
        {"a value encoded another way", "http://h/a?q=a%20b", {}, "http://h/a?q=a%20b", {}},
        {"a host the parser would spell otherwise", "HTTP://H/a?x=1", {}, "HTTP://H/a?x=1", {}},
        {"keys alone, sent raw", "http://h/a?e&n", {}, "http://h/a?e&n", {row("e", ""), row("n", "")}, false},
        {"a placeholder the rows would cut",
         "{{base}}/a?j={{a&b}}&k=1",
         {},
         "{{base}}/a?j={{a&b}}&k=1",
         {},
         false},
        {"nothing", "http://h/a", {}, "http://h/a", {}},
    };
    for (auto const& c : cases) {
        // The function changes both arguments in place, so it gets copies, and the originals stay
        // available for the comparison below.
        std::string url = c.url;
        auto params = c.params;
        show_query_both_ways(url, params, c.encode);
        EXPECT_EQ(url, c.shown_url) << c.name;
        EXPECT_EQ(params, c.shown_params) << c.name;
        // The rule that matters most: moving the query between text and rows must not alter the
        // URL that is finally sent.
        EXPECT_EQ(url_with_query(url, params, c.encode), url_with_query(c.url, c.params, c.encode))
            << c.name << ": sent otherwise";
        // Shown once, shown for good.
        show_query_both_ways(url, params, c.encode);
        EXPECT_EQ(url, c.shown_url) << c.name << ", again";
        EXPECT_EQ(params, c.shown_params) << c.name << ", again";
    }
}

// An edit of the URL text changes only the rows whose text it changed.
TEST(RowsAfterUrlEdit, RowsTheTextDidNotTouchStayAsTheyWere) {
    struct Case {
        char const* name;
        std::vector<UrlRow> rows;
        char const* url;
        std::vector<UrlRow> after;
    };
    // Disabled rows are not part of the URL text, so they must survive an edit, even one that
    // empties the query. A changed piece keeps the description of the row it came from: cutting 12
    // into 1&2 leaves "A" on a=1 and makes a plain row for 2. Position settles which of two equal
    // keys was edited. Text is compared after decoding, so a+b%26cd extends the value "a b&c" by
    // one letter.
    Case const cases[] = {
        {"a letter at the end of the last value",
         {row("a", "1", true, "first"), row("d", "x", false, "off"), row("b", "2", true, "second")},
         "http://h/?a=1&b=2z",
         {row("a", "1", true, "first"), row("d", "x", false, "off"), row("b", "2z", true, "second")}},
        {"a letter in the first key",
         {row("a", "1", true, "first"), row("b", "2", true, "second")},
         "http://h/?ax=1&b=2",
         {row("ax", "1", true, "first"), row("b", "2", true, "second")}},
        {"a row typed at the end",
         {row("a", "1", true, "first"), row("d", "x", false)},
         "http://h/?a=1&c=3",
         {row("a", "1", true, "first"), row("c", "3"), row("d", "x", false)}},
        {"a row typed in front",
         {row("d", "x", false), row("a", "1", true, "first")},
         "http://h/?c=3&a=1",
         {row("d", "x", false), row("c", "3"), row("a", "1", true, "first")}},
        {"the first row of a query with only a row switched off",
         {row("b", "2", false)},
         "http://h/?a=1",
         {row("a", "1"), row("b", "2", false)}},
        {"a row deleted from the middle",
         {row("a", "1", true, "A"), row("b", "2", true, "B"), row("c", "3", true, "C")},
         "http://h/?a=1&c=3",
         {row("a", "1", true, "A"), row("c", "3", true, "C")}},
        {"a row split in two",
         {row("a", "12", true, "A"), row("z", "9", true, "Z")},
         "http://h/?a=1&2&z=9",
         {row("a", "1", true, "A"), row("2", ""), row("z", "9", true, "Z")}},
        {"duplicate keys, the second changed",
         {row("a", "1", true, "one"), row("a", "2", true, "two")},
         "http://h/?a=1&a=2x",
         {row("a", "1", true, "one"), row("a", "2x", true, "two")}},
        {"an encoded value",
         {row("q", "a b&c", true, "enc")},
         "http://h/?q=a+b%26cd",
         {row("q", "a b&cd", true, "enc")}},
        {"a placeholder value",
         {row("t", "{{token}}", true, "tok")},
         "{{base}}/x?t={{token}}s",
         {row("t", "{{token}}s", true, "tok")}},
        {"the query emptied keeps the rows switched off",
         {row("a", "1", true, "A"), row("d", "x", false)},
         "http://h/",
         {row("d", "x", false)}},
        {"a text that changed nothing",
         {row("a", "1", true, "A")},
         "http://h/x?a=1",
         {row("a", "1", true, "A")}},
    };
    for (auto const& c : cases) EXPECT_EQ(rows_after_url_edit(c.rows, c.url), c.after) << c.name;
}

TEST(RowFilters, EnabledWithKeyRowsAreReferences) {
    // Three of the five rows must be left out: an empty key, a key of white space, and a disabled
    // row. The last row stays, since an empty value does not matter.
    std::vector<UrlRow> rows = {row("a", "1"), row("", "2"), row("\t", "3"), row("b", "4", false),
                                row("c", "")};
    auto enabled = enabled_rows(rows);
    ASSERT_EQ(enabled.size(), 2u);
    // Comparing addresses proves that the filter points into rows instead of copying, so rows must
    // outlive the result.
    EXPECT_EQ(enabled[0], &rows[0]);
    EXPECT_EQ(enabled[1], &rows[4]);
}

TEST(Body, MethodsThatMayCarryABody) {
    struct Case {
        char const* method;
        bool allows;
    };
    // GET and HEAD are matched in full and without regard to case, but not trimmed: " GET" and
    // "GETS" are other methods and may carry a body. So may an empty method.
    Case const cases[] = {{"GET", false},   {"get", false}, {"HeAd", false}, {" GET", true},
                          {"DELETE", true}, {"", true},     {"POST", true},  {"GETS", true}};
    for (auto const& c : cases) EXPECT_EQ(method_allows_body(c.method), c.allows) << "«" << c.method << "»";
}

TEST(Body, ContentTypeByBodyMode) {
    // Filled by the lookup below with a copy of the name it was given, so the name can be checked
    // after the call.
    std::string looked_up;
    auto mime = [&](std::string_view name) {
        looked_up = name;
        return name.ends_with(".png") ? std::string("image/png") : std::string("application/octet-stream");
    };
    struct Case {
        char const* mode;
        char const* format;
        char const* file;
        std::optional<std::string> type;
    };
    // The raw format counts in raw mode alone: form-url-encoded with json still gives the form
    // type. Plain text and multipart give no type; a multipart header needs a boundary, which none
    // of these arguments supplies. For a binary file the name is cut out at slashes or backslashes
    // and trimmed, otherwise " a.png \t" would not end in .png.
    Case const cases[] = {
        {"raw", "text", "", std::nullopt},
        {"raw", "json", "", "application/json"},
        {"raw", "xml", "", "application/xml"},
        {"raw", "sparql", "", "application/sparql-query"},
        {"form-url-encoded", "json", "", "application/x-www-form-urlencoded"},
        {"multipart-form", "json", "", std::nullopt},
        {"graph-ql", "text", "", "application/json"},
        {"binary-file", "text", " C:\\pics\\ a.png \t", "image/png"},
        {"binary-file", "text", "/tmp/data", "application/octet-stream"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(body_content_type(c.mode, c.format, c.file, mime), c.type) << c.mode << " " << c.format;
    }
    (void)body_content_type("binary-file", "text", " /x/y/ b.bin ", mime);
    // Earlier cases went through the same lookup, so the call just before this line sets the value
    // anew. The name arrives without its folder and without the spaces around it.
    EXPECT_EQ(looked_up, "b.bin");
}

TEST(Body, HeadersNameAContentType) {
    // The header name is trimmed and compared without regard to case.
    EXPECT_TRUE(
        headers_have_content_type(std::vector<UrlRow>{row("Accept", ""), row(" Content-TYPE ", "x")}));
    // A disabled row with an empty value still counts as naming the type.
    EXPECT_TRUE(headers_have_content_type(std::vector<UrlRow>{row("content-type", "", false)}));
    EXPECT_FALSE(
        headers_have_content_type(std::vector<UrlRow>{row("content_type", ""), row("contenttype", "")}));
    EXPECT_FALSE(headers_have_content_type(std::vector<UrlRow>{}));
}

TEST(Labels, UrlPathLabel) {
    struct Case {
        char const* url;
        char const* label;
    };
    // A root path says nothing, so the host stands in for it, without its port. Text without a
    // scheme is shown whole. In localhost:18700/{{who}} the part before the colon is taken for a
    // scheme, which leaves 18700/{{who}} as the path.
    Case const cases[] = {
        {"", "Untitled"},
        {" \t ", "Untitled"},
        {"https://host/", "host"},
        {"https://host:8443", "host"},
        {"https://host/v1?x=1", "/v1"},
        {"two words", "two words"},
        {"host/path", "host/path"},
        {"mailto:someone", "someone"},
        {"file:///", "file:///"},
        {"  http://h/a%20b  ", "/a%20b"},
        // Placeholders as written, for the send fills them before encoding.
        {"http://h/anything/{{seg}}?x=1", "/anything/{{seg}}"},
        {"https://{{host}}/v1/{{id}}#f", "/v1/{{id}}"},
        // Braces of a path template, and a scheme the parser reads with
        // one slash or a backslash.
        {"http://127.0.0.1:18700/users/{id}", "/users/{id}"},
        {"http:/127.0.0.1/{{who}}", "/{{who}}"},
        {"http:\\\\127.0.0.1\\{{who}}", "/{{who}}"},
        {"localhost:18700/{{who}}", "18700/{{who}}"},
    };
    for (auto const& c : cases) EXPECT_EQ(url_path_label(c.url), c.label) << c.url;
}

TEST(Labels, EndpointLabelUsesTheFullUrl) {
    std::vector<UrlRow> none;
    std::vector<UrlRow> path = {row("id", "7")};
    EXPECT_EQ(endpoint_label("", none, none), "Untitled");
    EXPECT_EQ(endpoint_label("https://h/users/:id", none, path), "/users/7");
    // Unlike the plain path label, which would show the host here, this one shows the path of the
    // full URL, which is a single slash.
    EXPECT_EQ(endpoint_label("https://h", std::vector<UrlRow>{row("x", "1")}, none), "/");
    EXPECT_EQ(endpoint_label("foo:", none, none), "/");
    EXPECT_EQ(endpoint_label("host/:id", none, path), "host/7");
    EXPECT_EQ(endpoint_label("host/a", std::vector<UrlRow>{row("x", "1")}, none), "/a");
    EXPECT_EQ(endpoint_label("http://h/anything/{{seg}}/:id", std::vector<UrlRow>{row("x", "1")}, path),
              "/anything/{{seg}}/7");
}

// As the URL field holds it, with the rows typing it gives: nothing the
// send encodes later shows encoded.
TEST(Labels, EndpointLabelSpellsTheUrlAsTyped) {
    struct Case {
        char const* url;
        char const* label;
    };
    // With a placeholder for the host there is no path to single out, so the whole text is shown,
    // query included. With a concrete host the label is the path, spelled as typed: a space or é
    // stays readable, and %20 is not decoded.
    Case const cases[] = {
        {"{{base}}/json?who={{who}}&e=1", "{{base}}/json?who={{who}}&e=1"},
        {"{{base}}/json?e=&who={{who}}", "{{base}}/json?e=&who={{who}}"},
        {"{{base}}/a b?q=a b&c=Z\u00fcrich", "{{base}}/a b?q=a b&c=Z\u00fcrich"},
        {"{{base}}/users/:id?x=1", "{{base}}/users/7?x=1"},
        {"http://127.0.0.1:8080/json?who={{who}}", "/json"},
        {"https://api.test/users/{{id}}?x={{y}}", "/users/{{id}}"},
        {"https://api.test/a b/c?q=a b", "/a b/c"},
        {"https://api.test/caf\u00e9/\u00fc?city=Z\u00fcrich", "/caf\u00e9/\u00fc"},
        {"https://api.test/users/:id", "/users/7"},
        {"https://api.test/a%20b", "/a%20b"},
        {"https://api.test/v1/items?page=2", "/v1/items"},
        {"https://api.test?page=2", "/"},
        {"api.test/v1?page=2", "/v1"},
    };
    for (auto const& c : cases) {
        auto const params = split_request_url(c.url).params;
        // Syncing against no rows yields one empty row for each name in the URL; the loop below
        // gives them the value 7, which is why :id shows as 7.
        auto path = sync_path_params(c.url, std::vector<UrlRow>{});
        for (auto& p : path) p.value = "7";
        EXPECT_EQ(endpoint_label(c.url, params, path), c.label) << c.url;
    }
}

TEST(Labels, NormalizeRequestUrl) {
    struct Case {
        char const* url;
        char const* result;
    };
    Case const cases[] = {
        {"0.0.0.0:8080/x", "127.0.0.1:8080/x"},
        {"http://[::]:3000", "http://[::1]:3000/"},
        {" HTTP://Example.COM:80/a b?c d#e f ", "http://example.com/a%20b?c%20d#e%20f"},
        {"https://0x0.0/x", "https://127.0.0.1/x"},
        {"http://[0::0]/", "http://[::1]/"},
        {"host/a/../b", "host/b"},
        {"http://a b/ ", "http://a b/ "},
        {"ws://0.0.0.0", "ws://127.0.0.1/"},
        {"foo://0.0.0.0/", "foo://0.0.0.0/"},
        {"http:\\\\h:81\\a\\b?x", "http://h:81/a/b?x"},
        {"HTTPS:/h/a", "https://h/a"},
        {"localhost:8080/x", "localhost:8080/x"},
        // A tab or line break inside is a value of the URL; around it, no part.
        {"\thttp://h/t/a\tb?x=a\nb\r\n", "http://h/t/a%09b?x=a%0Ab"},
        {"h/a\rb", "h/a%0Db"},
        // No host to read from the path.
        {"/activities", "/activities"},
        {" http:///x ", " http:///x "},
    };
    for (auto const& c : cases) EXPECT_EQ(normalize_request_url(c.url), c.result) << c.url;
    // Splitting has to treat the inner tab in the same way. A parser following the URL Standard
    // would strip it silently, so it must be encoded before parsing.
    EXPECT_EQ(split_request_url("http://h/t/a\tb?x=1").base, "http://h/t/a%09b");
    // One slash or backslash after the colon is enough to make a scheme. Without it,
    // localhost:8080 would be mistaken for a scheme named localhost, and mailto is not counted
    // either.
    EXPECT_TRUE(has_scheme("http:\\\\h"));
    EXPECT_TRUE(has_scheme("wss:/h"));
    EXPECT_FALSE(has_scheme("localhost:8080/x"));
    EXPECT_FALSE(has_scheme("mailto:a@b"));
}

TEST(Host, UrlsThatNameNoHost) {
    struct Case {
        char const* url;
        bool no_host;
    };
    // A leading slash, ?, # or colon leaves no room for a host, and neither does a web scheme
    // followed by a third slash. User data and a port do not make up for one: user:pw@:80 is still
    // without a host. A single slash after http: is accepted, so http:/h/x names h. A placeholder
    // counts as a host, because its value is not known yet.
    Case const cases[] = {
        {"", true},
        {"  ", true},
        {"/activities", true},
        {"//api/v3", true},
        {"\\x", true},
        {"?q=1", true},
        {"#top", true},
        {":8080/x", true},
        {"http:///x", true},
        {"HTTPS://?a=1", true},
        {"http://", true},
        {"http://user:pw@:80/x", true},
        {"h/x", false},
        {"localhost:8080/x", false},
        {"http://h", false},
        {"http:/h/x", false},
        {"http://[::1]:80/", false},
        {"u@h/x", false},
        {"{{host}}/x", false},
        // Not the HTTP client's to send; other checks have their say.
        {"file:///etc/hosts", false},
        {"mailto:a@b", false},
    };
    for (auto const& c : cases) EXPECT_EQ(names_no_host(c.url), c.no_host) << "\"" << c.url << "\"";
}

TEST(Host, RefusalNamesTheEmptyVariables) {
    std::vector<std::string> none, one{"host"}, three{"a", "b", "c"};
    // The URL is quoted in trimmed form, and with no variables to blame the sentence ends there.
    EXPECT_EQ(no_host_message(" /activities ", none), "No host in the URL \"/activities\"");
    EXPECT_EQ(no_host_message("/activities", one),
              "No host in the URL \"/activities\": the variable \"host\" is empty");
    // An empty URL has nothing to quote and gets its own opening. Names are joined by commas with
    // "and" before the last, and the verb follows their number.
    EXPECT_EQ(no_host_message("", three), "The URL is empty: the variables \"a\", \"b\" and \"c\" are empty");
    EXPECT_EQ(no_host_message("", std::vector<std::string>{"a", "b"}),
              "The URL is empty: the variables \"a\" and \"b\" are empty");
}

TEST(Host, RefusalNamesTheUndefinedVariables) {
    using Names = std::vector<std::string>;
    struct Case {
        char const* name;
        Names empty;
        Names undefined;
        char const* expected;
    } const cases[] = {
        {"one undefined",
         {},
         {"base"},
         "No host in the URL \"{{base}}/x\": the variable \"base\" is not defined"},
        {"two undefined",
         {},
         {"a", "b"},
         "No host in the URL \"{{base}}/x\": the variables \"a\" and \"b\" are not defined"},
        {"empty and undefined",
         {"a"},
         {"b", "c", "d"},
         "No host in the URL \"{{base}}/x\": the variable \"a\" is empty; the variables \"b\", \"c\" and "
         "\"d\" "
         "are not defined"},
    };
    // With both kinds present the empty variables come first, then a semicolon and the undefined
    // ones, each group with its own singular or plural.
    for (auto const& c : cases)
        EXPECT_EQ(no_host_message("{{base}}/x", c.empty, c.undefined), c.expected) << c.name;
}

TEST(Sample, FirstStartRequest) {
    auto sample = sample_request();
    EXPECT_TRUE(sample.url.starts_with("https://"));
    EXPECT_TRUE(sample.url.ends_with("/v1/users/me"));
    // Has to stop the test on failure, because the lines below index both headers.
    ASSERT_EQ(sample.headers.size(), 2u);
    EXPECT_EQ(sample.headers[0].key, "Authorization");
    ASSERT_TRUE(sample.headers[0].value.starts_with("Bearer "));
    // Skips the seven characters of "Bearer ", whose presence was asserted just before. The token
    // itself is not compared, just its length.
    auto token = sample.headers[0].value.substr(7);
    EXPECT_EQ(token.size(), 25u);
    // Compares the whole row, so the header must also be enabled and have no description.
    EXPECT_EQ(sample.headers[1], row("Accept", "application/json"));
    for (auto const& h : sample.headers) EXPECT_TRUE(h.enabled && h.description.empty());
}

TEST(Trim, UnicodeWhiteSpaceAtBothEnds) {
    // The front holds an ideographic space (U+3000), a tab and a plain space; the end holds a
    // no-break space and a line separator (U+2028). The space between a and b must stay.
    EXPECT_EQ(trim("\xE3\x80\x80\t a b\xC2\xA0\xE2\x80\xA8"), "a b");
    // The literal is split because a hex escape takes in as many hex digits as follow it, and the
    // letter a is one: "\x8Ba" would be read as a single, oversized character.
    EXPECT_EQ(trim("\xE2\x80\x8B"
                   "a"),
              "\xE2\x80\x8B"
              "a");  // zero width space is not white space
    // C2 opens a two-byte sequence that is cut short here. Trimming must leave the byte in place
    // and not look for its missing partner.
    EXPECT_EQ(trim("\xC2"), "\xC2");
    // U+1680 and U+0085 are white space in Unicode too, so text made of them alone is blank.
    EXPECT_TRUE(is_blank("\xE1\x9A\x80\xC2\x85"));
}

}  // namespace
}  // namespace domain::request_url
