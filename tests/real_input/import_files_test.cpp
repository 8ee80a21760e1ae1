// Exports of four clients dropped on the window, then a second collection:
// the second import rewrites no file of the first or of the linked folder,
// and quitting and starting again without an edit changes no file at all.
// The Insomnia export's folder uses a scheme Velmor has no fields for,
// beside a request whose own auth is switched off.
#include <sstream>

#include "domain/collection/tree.h"
#include "send_steps.h"

namespace real_input {
namespace {

constexpr char kPostman[] = R"({"info": {"name": "Shop", "schema":
  "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
  "auth": {"type": "bearer", "bearer": [{"key": "token", "value": "t-1", "type": "string"}]},
  "item": [{"name": "Admin", "auth": {"type": "noauth"}, "item": [
    {"name": "Ban", "request": {"method": "DELETE", "url": "http://127.0.0.1:9/ban?who=1"}}]},
   {"name": "List", "request": {"method": "GET", "url": "http://127.0.0.1:9/list"}}]})";

constexpr char kInsomnia[] = R"({"_type": "export", "__export_format": 4, "resources": [
  {"_id": "wrk", "_type": "workspace", "parentId": null, "name": "Store", "scope": "collection"},
  {"_id": "fld", "_type": "request_group", "parentId": "wrk", "name": "Legacy",
   "authentication": {"type": "hawk", "id": "h"}},
  {"_id": "req_old", "_type": "request", "parentId": "fld", "name": "Old", "url": "http://127.0.0.1:9/old"},
  {"_id": "req_off", "_type": "request", "parentId": "fld", "name": "Disabled basic",
   "url": "http://127.0.0.1:9/off", "authentication": {"type": "basic", "disabled": true, "username": "u"}},
  {"_id": "req_top", "_type": "request", "parentId": "wrk", "name": "Top", "url": "http://127.0.0.1:9/top"}]})";

constexpr char kOpenApi[] = R"({"openapi": "3.0.0", "info": {"title": "Pets", "version": "1"},
  "servers": [{"url": "http://127.0.0.1:9"}],
  "paths": {"/pets": {"get": {"summary": "List pets",
    "parameters": [{"name": "limit", "in": "query", "schema": {"type": "integer"}}]}}}})";

constexpr char kSecond[] = R"({"info": {"name": "Second", "schema":
  "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
  "item": [{"name": "Ping", "request": {"method": "GET", "url": "http://127.0.0.1:9/ping"}}]})";

// A Bruno collection folder; the path to drop.
fs::path put_bruno_folder(fs::path const& at) {
    put_file(at / "bruno.json", R"({"version": "1", "name": "Zoo", "type": "collection"})");
    put_file(at / "animals.bru",
             "meta {\n  name: Animals\n  type: http\n  seq: 1\n}\n\nget {\n"
             "  url: http://127.0.0.1:9/animals?kind=cat\n  body: none\n  auth: inherit\n}\n\n"
             "params:query {\n  kind: cat\n}\n");
    put_file(at / "keepers" / "folder.bru",
             "meta {\n  name: Keepers\n}\n\nauth {\n  mode: basic\n}\n\n"
             "auth:basic {\n  username: k\n  password: p\n}\n");
    put_file(at / "keepers" / "list.bru",
             "meta {\n  name: List keepers\n  type: http\n  seq: 1\n}\n\nget {\n"
             "  url: http://127.0.0.1:9/keepers\n  body: none\n  auth: inherit\n}\n");
    return at;
}

// Every file of the imported collections and of the linked folder.
std::map<std::string, std::string> collection_files(fs::path const& root, fs::path const& linked) {
    auto out = journeys::folder_files(root / "imported-collections");
    for (auto& [name, bytes] : journeys::folder_files(linked)) out["linked/" + name] = std::move(bytes);
    return out;
}

// The files of `before` whose bytes differ in `after`, or that are gone.
std::vector<std::string> rewritten(std::map<std::string, std::string> const& before,
                                   std::map<std::string, std::string> const& after) {
    std::vector<std::string> out;
    for (auto const& [name, bytes] : before) {
        auto const it = after.find(name);
        if (it == after.end() || it->second != bytes) out.push_back(name);
    }
    return out;
}

bool holds_collection(RealWindow& w, std::string_view name) {
    auto const& list = w.model().profile.collection_list();
    return std::ranges::any_of(list, [&](auto const& col) { return col.name == name; });
}

// The request opened from the sidebar, a letter typed at the end of its
// URL and Ctrl+S, until the saved request holds the new URL.
::testing::AssertionResult edit_url(RealWindow& w, std::string const& name) {
    auto const* r = find_request(w.app, name);
    if (!r) return ::testing::AssertionFailure() << "no request " << name;
    std::string const id = r->id;
    std::string const row = "collection-item-main-" + id;
    if (!w.click("segment-1")) return ::testing::AssertionFailure() << "no collections view";
    if (!w.centre(row))
        for (auto const& col : w.model().profile.collection_list())
            for (auto const* each : domain::collection::collect_requests(col.items))
                if (each->id == id) w.click("collection-header-" + col.id);
    if (!w.click(row) || !w.wait_for([&] { return w.model().active_tab().saved_request_id == id; }))
        return ::testing::AssertionFailure() << "the request did not open";
    std::string const url = w.model().active_tab().request.url;
    auto const method = w.bounds("method-selector");
    auto const send = w.bounds("send-button");
    if (!method || !send) return ::testing::AssertionFailure() << "no URL bar";
    w.click_at({(method->right() + send->left()) / 2, method->origin.y + method->size.height / 2});
    w.tap("End");
    w.type("x");
    if (!w.wait_for([&] { return w.model().active_tab().request.url == url + "x"; }, 5s))
        return ::testing::AssertionFailure() << "the URL reads " << w.model().active_tab().request.url;
    w.tap("ctrl+s");
    if (!w.wait_for(
            [&] {
                auto const* saved = find_request(w.app, name);
                return saved && saved->request.url == url + "x";
            },
            10s))
        return ::testing::AssertionFailure() << "still unsaved; status: " << w.model().status.text;
    return ::testing::AssertionSuccess();
}

// The file dropped on the window until its collection is in the sidebar's
// list and on disk; a report, when the import has notes, closed.
::testing::AssertionResult imported(RealWindow& w, fs::path const& path, std::string_view collection) {
    Point const at{400, 300};
    w.hover(at);
    auto drag = XdndDrag::start(w.x->window(), at, {path.string()});
    if (!drag) return ::testing::AssertionFailure() << "the window takes no drops";
    if (!w.wait_for([&] { return drag->step(); })) return ::testing::AssertionFailure() << "the drop hung";
    auto const& imports = app::library::library_state(w.model()).imports;
    if (!w.wait_for([&] { return holds_collection(w, collection) || imports.import_report_open; }, 30s))
        return ::testing::AssertionFailure() << "nothing imported; status: " << w.model().status.text;
    if (imports.import_report_open &&
        !(w.click("import-report-done") && w.wait_for([&] { return !imports.import_report_open; })))
        return ::testing::AssertionFailure() << "the report stays open";
    if (!holds_collection(w, collection))
        return ::testing::AssertionFailure() << "no " << collection << "; status: " << w.model().status.text;
    return ::testing::AssertionSuccess();
}

TEST(RealInputImportFiles, ASecondImportAndARestartRewriteNothing) {
    struct Case {
        char const* name;
        char const* file;  // empty: the Bruno folder
        char const* content;
        char const* collection;
        char const* edited;  // a request at the collection's top
    };
    Case const cases[] = {
        {"postman", "shop.postman_collection.json", kPostman, "Shop", "List"},
        {"insomnia", "store.insomnia.json", kInsomnia, "Store", "Top"},
        {"openapi", "pets.openapi.json", kOpenApi, "Pets", "List pets"},
        {"bruno", "", "", "Zoo", "Animals"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        auto const linked = put_orders_collection(root.path());
        auto const exports = root.path() / "exports";
        fs::path const first = *c.file ? exports / c.file : put_bruno_folder(exports / "zoo");
        if (*c.file) put_file(first, c.content);
        auto const second = exports / "second.postman_collection.json";
        put_file(second, kSecond);
        // Each window quits, which ends its writes, before the files are read.
        auto const in_a_window = [&](std::string const& shot, auto&& act) {
            SEND_WINDOW(w, root.path());
            act(w);
            // The caret blinks in an edited URL field: the frame as it is.
            if (shot.ends_with("-edited")) {
                if (auto img = w.read_back()) RealWindow::save_png("real-input-import-files-" + shot, *img);
            } else {
                EXPECT_TRUE(on_screen(w, "real-input-import-files-" + shot));
            }
            ASSERT_TRUE(w.x->tap("ctrl+q"));
            ASSERT_TRUE(w.wait_for([&] { return w.app.ui->has_quit(); }, 30s));
        };
        in_a_window(c.name, [&](RealWindow& w) { ASSERT_TRUE(imported(w, first, c.collection)); });
        auto const after_first = collection_files(root.path(), linked);
        ASSERT_GT(after_first.size(), 3u);
        in_a_window(std::string(c.name) + "-second",
                    [&](RealWindow& w) { ASSERT_TRUE(imported(w, second, "Second")); });
        auto const after_second = collection_files(root.path(), linked);
        EXPECT_EQ(rewritten(after_first, after_second), std::vector<std::string>{});
        EXPECT_GT(after_second.size(), after_first.size());
        in_a_window(std::string(c.name) + "-restarted", [&](RealWindow& w) {
            EXPECT_TRUE(holds_collection(w, c.collection));
            EXPECT_TRUE(holds_collection(w, "Second"));
        });
        auto const restarted = collection_files(root.path(), linked);
        EXPECT_EQ(rewritten(after_second, restarted), std::vector<std::string>{});
        EXPECT_EQ(restarted.size(), after_second.size());

        // One letter typed at the end of a request's URL and Ctrl+S: that
        // request's file changes in one line, and no other file.
        in_a_window(std::string(c.name) + "-edited",
                    [&](RealWindow& w) { ASSERT_TRUE(edit_url(w, c.edited)); });
        auto const edited = collection_files(root.path(), linked);
        auto const changed = rewritten(restarted, edited);
        ASSERT_EQ(changed.size(), 1u) << ::testing::PrintToString(changed);
        EXPECT_EQ(edited.size(), restarted.size());
        auto const lines = [](std::string const& text) {
            std::vector<std::string> out;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);) out.push_back(line);
            return out;
        };
        auto const old_lines = lines(restarted.at(changed[0]));
        auto const new_lines = lines(edited.at(changed[0]));
        ASSERT_EQ(old_lines.size(), new_lines.size()) << edited.at(changed[0]);
        std::vector<std::string> differing;
        for (std::size_t i = 0; i < old_lines.size(); ++i)
            if (old_lines[i] != new_lines[i]) differing.push_back(old_lines[i] + " -> " + new_lines[i]);
        // The URL line, or the value of the query row the letter went to.
        EXPECT_EQ(differing.size(), 1u) << ::testing::PrintToString(differing);
    }
}

}  // namespace
}  // namespace real_input
