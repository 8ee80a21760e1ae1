// Bruno collection runs end to end: a `.bru` collection folder written from
// texts, imported as a user would import it, and run by the collection
// runner with the real script phases against a loopback peer whose routes
// echo what they received.
#pragma once

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../shell/shell_support.h"
#include "app/import/app_host.h"
#include "app/import/flow.h"
#include "app/library/app_state.h"
#include "app/runner/run_state.h"
#include "app/runner/runner_ops.h"
#include "domain/import/bru/folder.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"

namespace app::runner::bruno_testing {

using namespace app::shell::testing;
namespace fs = std::filesystem;

// Routes: /json a fixed object; /status/<n> that status; /redirect a 302 to
// /json; /set-cookie sets the cookie pmc=1; /cookies/set?k=v and
// /cookies/delete?k set or expire cookies and redirect to /cookies, which
// names the cookies it was sent; /ping the text "pong"; /utf16le, /utf16be,
// /bom and /bomtext encoded bodies; anything else echoes method, path, query, target, headers
// and body as JSON.
class EchoPeer {
public:
    EchoPeer() {
        auto any = [this](httplib::Request const& req, httplib::Response& res) { answer(req, res); };
        // Bodies as they came; a multipart one written out again in its
        // parts' order with their names, file names and content types.
        auto raw = [](httplib::Request const& req, httplib::Response& res,
                      httplib::ContentReader const& read) {
            httplib::Request copy = req;
            auto append = [&](char const* data, std::size_t n) {
                copy.body.append(data, n);
                return true;
            };
            if (!req.is_multipart_form_data()) {
                read(append);
                answer(copy, res);
                return;
            }
            auto const type = req.get_header_value("Content-Type");
            auto const boundary = "--" + type.substr(type.find("boundary=") + 9);
            read(
                [&](httplib::MultipartFormData const& part) {
                    if (!copy.body.empty()) copy.body += "\r\n";
                    copy.body += boundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
                    if (!part.filename.empty()) copy.body += "; filename=\"" + part.filename + "\"";
                    copy.body += "\r\n";
                    if (!part.content_type.empty())
                        copy.body += "Content-Type: " + part.content_type + "\r\n";
                    copy.body += "\r\n";
                    return true;
                },
                append);
            copy.body += "\r\n" + boundary + "--\r\n";
            answer(copy, res);
        };
        http.Get(".*", any);
        http.Post(".*", raw);
        http.Put(".*", raw);
        http.Patch(".*", raw);
        http.Delete(".*", any);
        // One exchange per connection: a pooled connection of the scripts'
        // own sends would otherwise hold the peer's stop for seconds.
        http.set_keep_alive_max_count(1);
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~EchoPeer() {
        http.stop();
        thread.join();
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }

    httplib::Server http;
    int port = 0;
    std::thread thread;

private:
    static void answer(httplib::Request const& req, httplib::Response& res) {
        namespace json = platform::json;
        auto const& p = req.path;
        if (p == "/json") {
            res.set_content(R"({"string": "foo", "num": 42, "float": 1.5, "bool": true, "nil": null, )"
                            R"("nested": {"a": [1, 2, 3]}, "text": "hello\n\tworld", "quoted": "'x'"})",
                            "application/json");
            return;
        }
        if (p.starts_with("/status/")) {
            res.status = std::stoi(p.substr(8));
            res.set_content(R"({"status": )" + p.substr(8) + "}", "application/json");
            return;
        }
        if (p == "/set-cookie") {
            res.set_header("Set-Cookie", "pmc=1; Path=/");
            res.set_content(R"({"set": true})", "application/json");
            return;
        }
        if (p == "/cookies/set" || p == "/cookies/delete") {
            for (auto const& [k, v] : req.params)
                res.set_header("Set-Cookie",
                               p == "/cookies/set"
                                   ? k + "=" + v + "; Path=/"
                                   : k + "=; Expires=Thu, 01 Jan 1970 00:00:00 GMT; Max-Age=0; Path=/");
            res.status = 302;
            res.set_header("Location", "/cookies");
            return;
        }
        if (p == "/cookies") {
            json::Object cookies;
            std::string const header = req.get_header_value("Cookie");
            std::string_view rest = header;
            while (!rest.empty()) {
                auto pair = rest.substr(0, rest.find(';'));
                rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
                while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
                auto eq = pair.find('=');
                if (eq != std::string_view::npos)
                    cookies.set(std::string(pair.substr(0, eq)),
                                json::Value(std::string(pair.substr(eq + 1))));
            }
            json::Object out;
            out.set("cookies", json::Value(std::move(cookies)));
            res.set_content(json::write_compact(json::Value(std::move(out))), "application/json");
            return;
        }
        if (p == "/redirect") {
            res.status = 302;
            res.set_header("Location", "/json");
            return;
        }
        if (p == "/utf16le" || p == "/utf16be") {
            // A byte-order mark, then {"t":"hé"}.
            std::u16string const text = u"\uFEFF{\"t\":\"h\u00E9\"}";
            std::string bytes;
            bool const le = p == "/utf16le";
            for (char16_t c : text) {
                char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
                bytes += le ? lo : hi;
                bytes += le ? hi : lo;
            }
            res.set_content(bytes,
                            le ? "application/json; charset=utf-16" : "application/json; charset=utf-16be");
            return;
        }
        if (p == "/ping") {
            res.set_content("pong", "text/plain");
            return;
        }
        if (p == "/bom") {
            res.set_content("\xEF\xBB\xBF{\"t\":\"bom\"}", "application/json");
            return;
        }
        if (p == "/bomtext") {
            res.set_content("\xEF\xBB\xBFplain", "text/plain");
            return;
        }
        json::Object query, headers;
        for (auto const& [k, v] : req.params) query.set(k, json::Value(v));
        for (auto const& [k, v] : req.headers) {
            std::string lower = k;
            for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower == "remote_addr" || lower == "remote_port" || lower == "local_addr" ||
                lower == "local_port")
                continue;
            headers.set(lower, json::Value(v));
        }
        json::Object out;
        out.set("method", json::Value(req.method));
        out.set("path", json::Value(p));
        out.set("query", json::Value(std::move(query)));
        out.set("url", json::Value(req.target));
        out.set("headers", json::Value(std::move(headers)));
        out.set("body", json::Value(req.body));
        res.set_content(json::write_compact(json::Value(std::move(out))), "application/json");
    }
};

// Writes the files (relative path to text) under the folder.
inline void write_files(fs::path const& folder, std::map<std::string, std::string> const& files) {
    for (auto const& [rel, text] : files) {
        auto const path = folder / rel;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
}

struct BruRun {
    std::vector<runner::RunResult> results;
    // The import's report, when the run came through the Import command.
    std::optional<app::import::ImportReport> report;

    // The result of the request with this name; fails the test when absent.
    runner::RunResult const& result(std::string_view name) const {
        for (auto const& r : results)
            if (r.request_name == name) return r;
        ADD_FAILURE() << "no result for " << name;
        static runner::RunResult const none;
        return none;
    }
    // Its rows as "name" for a pass and "name -> error" for a failure.
    std::vector<std::string> rows(std::string_view name) const {
        auto const& r = result(name);
        std::vector<std::string> out;
        for (auto const& t : r.outcome ? r.outcome->test_results : r.tests)
            out.push_back(t.passed ? t.name : t.name + " -> " + t.error.value_or(""));
        return out;
    }
};

using Rows = std::vector<std::string>;

// A script function that names each value as a passing test:
// "label=<JSON of the value>".
constexpr char kShow[] =
    R"(  function show(label, v) { test(label + "=" + JSON.stringify(v), function() {}); }
)";

// One request file: meta with the name and order, then the given blocks.
inline std::string bru_request(std::string_view name, int seq, std::string_view method, std::string_view url,
                               std::string_view blocks = "") {
    return "meta {\n  name: " + std::string(name) + "\n  type: http\n  seq: " + std::to_string(seq) +
           "\n}\n\n" + std::string(method) + " {\n  url: " + std::string(url) +
           "\n  body: none\n  auth: none\n}\n\n" + std::string(blocks);
}

// Imports the folder, selects the named collection environment (none for
// ""), opens a runner tab on the collection with no request tab open, and
// runs it to its end.
inline BruRun run_bru_folder(fs::path const& folder, std::string const& environment = "") {
    Shell shell;
    auto imported = domain::import::bru::import_folder(folder);
    EXPECT_TRUE(imported) << (imported ? "" : imported.error().message);
    if (!imported || imported->collections.empty()) return {};
    auto collection = imported->collections.front();
    for (auto const& e : collection.environments)
        if (e.name == environment) collection.active_environment_id = e.id;
    std::string const id = collection.id;
    BruRun out;
    shell.with([&](VelmorApp& v) {
        set_collections(v, {collection});
        v.tabs.tabs.clear();
        v.tabs.active_id.reset();
        runner::open_runner_tab(v, id, std::nullopt);
    });
    shell.with([](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) { runner::run_collection(v, cx); });
    shell.ui.run_until_parked();
    auto const& app = shell.get();
    if (auto const* tab = runner::active_runner_tab(app); tab && tab->run) {
        out.results = tab->run->results;
    }
    return out;
}

// Makes the collection's environment of that name the active one; none of
// that name changes nothing.
inline void select_collection_environment(Shell& shell, std::string const& collection_id,
                                          std::string const& environment) {
    shell.with([&](VelmorApp& v) {
        auto collections = v.profile.collection_list();
        for (auto& c : collections)
            if (c.id == collection_id)
                for (auto const& e : c.environments)
                    if (e.name == environment) c.active_environment_id = e.id;
        set_collections(v, {collections.begin(), collections.end()});
    });
}

// Imports the folder as the Import command does, with the script syntax
// setting at `syntax` (the default converts to Rhai), selects the named
// collection environment, and runs the collection in a runner tab.
inline BruRun run_bru_import(fs::path const& folder, domain::opencollection::ScriptSyntax syntax,
                             std::string const& environment = "") {
    Shell shell;
    shell.with([&](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) {
        v.settings.script_syntax = syntax;
        v.tabs.tabs.clear();
        v.tabs.active_id.reset();
        app::import::AppImportHost host(v);
        app::import::begin_import(host, app::import::app_import_context(v, cx.app(), cx.weak_entity()),
                                  folder);
    });
    BruRun out;
    for (int i = 0; i < 2000 && app::library::library_state(shell.get()).imports.import_flow; ++i) {
        shell.ui.run_until_parked();
        shell.ui.advance_clock(std::chrono::milliseconds(20));
    }
    auto const& list = shell.get().profile.collection_list();
    EXPECT_FALSE(list.empty()) << shell.get().status.text;
    if (list.empty()) return out;
    std::string const id = list.back().id;
    select_collection_environment(shell, id, environment);
    shell.with([&](VelmorApp& v) { runner::open_runner_tab(v, id, std::nullopt); });
    shell.with([](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) { runner::run_collection(v, cx); });
    shell.ui.run_until_parked();
    if (auto const* tab = runner::active_runner_tab(shell.get()); tab && tab->run)
        out.results = tab->run->results;
    if (auto const& report = app::library::library_state(shell.get()).imports.import_report)
        out.report = *report;
    return out;
}

// A collection folder of `.bru` files in a temporary folder, with a
// "local" environment whose host is the peer.
struct BruCollection {
    TempDir dir;
    explicit BruCollection(EchoPeer const& peer, std::map<std::string, std::string> files) {
        files.emplace("bruno.json", R"({"version": "1", "name": "bench", "type": "collection"})");
        files.emplace("environments/local.bru", "vars {\n  host: " + peer.origin() + "\n}\n");
        write_files(dir.path(), files);
    }
    BruRun run(std::string const& environment = "local") const {
        return run_bru_folder(dir.path(), environment);
    }
};

}  // namespace app::runner::bruno_testing
