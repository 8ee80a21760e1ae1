// A request file written by hand or by another tool, edited in the window by
// a letter typed at the end of the URL and saved with Ctrl+S: the file
// differs from before in the edited value's line alone. A value repeated by
// an anchor keeps its anchor, and keys the format does not read in a query
// row stay, though the writer writes keys of those names elsewhere.
#include "real_steps.h"

namespace real_input {
namespace {

std::string list_orders(std::string const& params) {
    return "info:\n  name: List orders\n  type: http\n  seq: 1\n\nhttp:\n  method: GET\n"
           "  url: http://127.0.0.1:9/orders\n  params:\n" +
           params;
}

TEST_F(RealInput, AnEditInTheWindowChangesItsOwnLineAlone) {
    struct Case {
        char const* what;
        std::string params;
        char const* typed;
        // The edited line, before and after.
        char const* from;
        char const* to;
    } const cases[] = {
        {"the row an alias fills",
         "  - name: page\n    value: &two '2'\n    type: query\n  - name: size\n    value: *two\n    type: "
         "query\n",
         "0", "    value: *two\n", "    value: '20'\n"},
        {"beside a row with another tool's keys",
         "  - name: page\n    value: '2'\n    type: query\n    enabled: true\n    selected: true\n"
         "  - name: sort\n    value: name\n    type: query\n",
         "x", "    value: name\n", "    value: namex\n"},
    };
    auto const file = root.path() / "user" / "orders-api" / "list-orders.yml";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const before = list_orders(c.params);
        put_file(file, before);
        autosave_off();
        auto const row = request_row(*w, "List orders");
        ASSERT_TRUE(!row.empty() && w->click(row));
        auto const url = w->model().active_tab().request.url;
        ASSERT_TRUE(url.starts_with("http://127.0.0.1:9/orders?page=2&")) << url;
        ASSERT_TRUE(type_at_url_end(*w, c.typed));
        ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == url + c.typed; }, 5s));
        w->tap("ctrl+s");
        auto want = before;
        want.replace(want.find(c.from), std::string_view(c.from).size(), c.to);
        EXPECT_TRUE(w->wait_for([&] { return journeys::file_text(file) == want; }, 10s))
            << journeys::file_text(file) << "status: " << w->model().status.text;
    }
}

}  // namespace
}  // namespace real_input
