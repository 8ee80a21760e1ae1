// A request file read, one letter typed at the end of its URL, the request
// written back over the file: every query and path row is still there, and
// the file differs from the old one only in the lines the letter changed,
// wherever the file kept its query (in `params`, in `url`, or in both).
#include <gtest/gtest.h>

#include <sstream>

#include "app/editor/text.h"
#include "domain/opencollection_write/request_writer.h"
#include "field_model_support.h"

namespace domain::request {
// Lets a failed comparison print rows as readable text, such as "//debug=on" for one switched off.
// GoogleTest finds the function through the argument's namespace, so it has to stay in the one
// that declares KeyValue.
void PrintTo(KeyValue const& row, std::ostream* out) {
    *out << (row.enabled ? "" : "//") << row.key << "=" << row.value
         << (row.description.empty() ? "" : " // " + row.description);
}
}  // namespace domain::request

namespace app::editor {
namespace {

using namespace testing;
using domain::request::KeyValue;
using model::InputField;
using Tag = model::InputFieldTag;
namespace ocw = domain::opencollection_write;

// Ends inside the `http:` block, so the lines of a case, indented by two spaces, continue that
// block.
std::string const kHead = "info:\n  name: Users\n  type: http\n  seq: 1\n\nhttp:\n  method: GET\n";

std::vector<std::string> lines_of(std::string const& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // The newlines are dropped, and a closing one does not add an empty last line.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The lines that differ, as "-old" and "+new", for two texts of as many lines.
std::vector<std::string> changed_lines(std::string const& before, std::string const& after) {
    auto const a = lines_of(before), b = lines_of(after);
    // Lines are compared by position, so one added or removed line would make those after it look
    // changed. Differing counts are therefore reported as a single entry, which matches none of
    // the expected lists.
    if (a.size() != b.size())
        return {"line count " + std::to_string(a.size()) + " -> " + std::to_string(b.size())};
    std::vector<std::string> out;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            out.push_back("-" + a[i]);
            out.push_back("+" + b[i]);
        }
    return out;
}

struct Case {
    char const* name;
    std::string http;  // the lines under `http:` after the method
    char const* typed;
    // What the URL field holds after typing, query included, even where the file keeps the query
    // in `params` only.
    std::string url_after;
    // All query rows in the file's order, with those switched off. These are missing from the URL,
    // so they have to keep their place between rows that are rebuilt from it.
    std::vector<KeyValue> params_after;
    std::vector<KeyValue> path_after;
    // The whole difference in the file, as changed_lines gives it; any other touched line fails
    // the case.
    std::vector<std::string> changed;
};

TEST(UrlEditOfAFile, TheRowsStayAndTheFileChangesOnlyWhereTheTextDid) {
    // In the first case the field reads "?page=2&sort=name", and the typed x turns the last value
    // into "namex"; the file's `url` line stays without a query. Where the query stands in both
    // places, both lines change. Of two rows named tag, the second takes the letter and each keeps
    // its own description. The value "a b&c" appears in the URL as "a+b%26c" and is decoded again
    // on the way back, while the braces of "{{token}}" are not encoded.
    Case const cases[] = {
        {"the query in params only",
         "  url: https://api.test/users\n  params:\n  - name: page\n    value: '2'\n    type: query\n"
         "  - name: sort\n    value: name\n    type: query\n    description: order\n",
         "x",
         "https://api.test/users?page=2&sort=namex",
         {{"page", "2", "", true}, {"sort", "namex", "order", true}},
         {},
         {"-    value: name", "+    value: namex"}},
        {"the query in the url only",
         "  url: https://api.test/users?page=2&sort=name\n",
         "x",
         "https://api.test/users?page=2&sort=namex",
         {{"page", "2", "", true}, {"sort", "namex", "", true}},
         {},
         {"-  url: https://api.test/users?page=2&sort=name",
          "+  url: https://api.test/users?page=2&sort=namex"}},
        {"the query in both, agreeing",
         "  url: https://api.test/users?page=2\n  params:\n  - name: page\n    value: '2'\n    type: query\n",
         "5",
         "https://api.test/users?page=25",
         {{"page", "25", "", true}},
         {},
         {"-  url: https://api.test/users?page=2", "+  url: https://api.test/users?page=25",
          "-    value: '2'", "+    value: '25'"}},
        {"rows switched off keep their place",
         "  url: https://api.test/users\n  params:\n  - name: page\n    value: '2'\n    type: query\n"
         "  - name: debug\n    value: 'on'\n    type: query\n    disabled: true\n"
         "  - name: sort\n    value: name\n    type: query\n",
         "x",
         "https://api.test/users?page=2&sort=namex",
         {{"page", "2", "", true}, {"debug", "on", "", false}, {"sort", "namex", "", true}},
         {},
         {"-    value: name", "+    value: namex"}},
        {"duplicate keys",
         "  url: https://api.test/users\n  params:\n  - name: tag\n    value: a\n    type: query\n"
         "    description: first\n  - name: tag\n    value: b\n    type: query\n    description: second\n",
         "c",
         "https://api.test/users?tag=a&tag=bc",
         {{"tag", "a", "first", true}, {"tag", "bc", "second", true}},
         {},
         {"-    value: b", "+    value: bc"}},
        {"an encoded value",
         "  url: https://api.test/search\n  params:\n  - name: q\n    value: a b&c\n    type: query\n",
         "d",
         "https://api.test/search?q=a+b%26cd",
         {{"q", "a b&cd", "", true}},
         {},
         {"-    value: a b&c", "+    value: a b&cd"}},
        {"a placeholder value",
         "  url: '{{base}}/users'\n  params:\n  - name: token\n    value: '{{token}}'\n    type: query\n",
         "s",
         "{{base}}/users?token={{token}}s",
         {{"token", "{{token}}s", "", true}},
         {},
         {"-    value: '{{token}}'", "+    value: '{{token}}s'"}},
        {"path parameters",
         "  url: https://api.test/users/:id\n  params:\n  - name: page\n    value: '2'\n    type: query\n"
         "  - name: id\n    value: '7'\n    type: path\n    description: the user\n",
         "5",
         "https://api.test/users/:id?page=25",
         {{"page", "25", "", true}},
         {{"id", "7", "the user", true}},
         {"-    value: '2'", "+    value: '25'"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const before = kHead + c.http;
        auto read = ocw::parse_request_text(before, {}, "Users");
        ASSERT_TRUE(read);

        CountingWriter w;
        VelmorApp app{test_environment(w)};
        fill_model(app);
        // Switched on before the edit, since the expected URLs include the query.
        app.settings.show_full_url_params = true;
        // A reference into the tab, so the assignment below replaces the request from the setup
        // and the later checks see what typing did to it.
        auto& r = app.tabs.tabs[0].request;
        r = read->request;
        app.focus_field(InputField(Tag::Url));
        // By now the URL already carries the query, even when the file had it in `params` only;
        // that is why a letter at the end reaches the last query value and not the path.
        app.focus.field_caret = r.url.size();
        ASSERT_TRUE(app.insert_text(c.typed));
        EXPECT_EQ(r.url, c.url_after);
        EXPECT_EQ(r.params, c.params_after);
        EXPECT_EQ(r.path_params, c.path_after);

        ocw::RequestWrite in;
        // The old text is handed over along with the request, so that lines the edit did not touch
        // can come out as they were, quotes and order included.
        in.existing = before;
        in.name = "Users";
        in.fallback_name = "Users";
        // Only a pointer is stored, so the tab's request has to stay alive until the write is
        // done.
        in.request = &r;
        auto written = ocw::write_request_file(in);
        // The result is wrapped twice, and both layers must hold something before the double
        // dereference below.
        ASSERT_TRUE(written && *written);
        auto const& after = **written;
        EXPECT_EQ(changed_lines(before, after), c.changed) << after;
        auto back = ocw::parse_request_text(after, {}, "Users");
        ASSERT_TRUE(back);
        // Reading the new text has to give the very same request, which also covers the parts that
        // the three comparisons above leave out.
        EXPECT_EQ(back->request, r) << after;
    }
}

}  // namespace
}  // namespace app::editor
