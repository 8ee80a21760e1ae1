// What the send journeys share: a loopback server that answers every path
// with JSON, a collection folder of requests with scripts written into its
// files, the workspace environment "Dev" chosen, and the steps of a send by
// hand (the pointer on Send, a key chord) with the frame read back from the
// X server.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "app/library/app_state.h"
#include "app/storage/root/paths.h"
#include "journeys/journey_steps.h"
#include "real_steps.h"
#include "support/real_input/xdnd_drag.h"

namespace real_input {

// Answers every GET and POST with {"path": ...}; counts what it was asked.
class JsonServer : public journeys::LoopbackServer {
public:
    JsonServer() {
        auto answer = [this](httplib::Request const& req, httplib::Response& res) {
            ++received;
            res.set_content(R"({"path": ")" + req.path + R"("})", "application/json");
        };
        http.Get(".*", answer);
        http.Post(".*", answer);
        start();
    }
    ~JsonServer() { stop(); }
    std::atomic<int> received{0};
};

struct ScriptText {
    std::string kind;  // "before-request", "after-response", "tests"
    std::string code;
    std::string syntax = "postman";
};

// A YAML single-quoted scalar of the text.
inline std::string yaml_quoted(std::string const& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

inline std::string runtime_yaml(std::vector<ScriptText> const& scripts) {
    if (scripts.empty()) return "";
    std::string out = "runtime:\n  scripts:\n";
    for (auto const& s : scripts) {
        out += "    - type: " + s.kind + "\n      code: " + yaml_quoted(s.code) + "\n";
        if (s.syntax != "rhai") out += "      syntax: " + s.syntax + "\n";
    }
    return out;
}

// A request file of the folder with its scripts.
inline void put_scripted_request(fs::path const& folder, std::string const& file, std::string const& name,
                                 std::string const& url, std::vector<ScriptText> const& scripts,
                                 int seq = 1) {
    put_file(folder / file, "info:\n  name: " + name + "\n  type: http\n  seq: " + std::to_string(seq) +
                                "\nhttp:\n  method: GET\n  url: " + url + "\n" + runtime_yaml(scripts));
}

// The workspace environment "Dev" with the rows, chosen for the window.
inline void put_dev_environment(fs::path const& root, std::string const& rows = "") {
    put_file(app::storage::root::environments_dir(root, "w1") / "dev.yml",
             "name: Dev\nvariables:\n" + (rows.empty() ? std::string("  []\n") : rows) +
                 "extensions:\n  velmor:\n    id: e1\n    order: 0\n");
    put_file(
        app::storage::root::session_file_path(root, "w1"),
        "{" + app::storage::load_testing::header("velmor-session") + R"(, "active_environment_id": "e1"})");
}

// The active tab's test rows as "name" for a pass and "name -> error" for a
// failure.
inline std::vector<std::string> shown_test_rows(RealWindow& w) {
    std::vector<std::string> out;
    auto const& response = w.model().active_tab().response;
    if (!response) return out;
    for (auto const& t : response->test_results)
        out.push_back(t.passed ? t.name : t.name + " -> " + t.error.value_or(""));
    return out;
}

// Whether a drawn text of the window holds the part.
inline bool drawn(RealWindow& w, std::string_view part) { return w.app.shows_text(part); }

// The element's centre, by a name and an index ("script-tab", 1).
inline bool click_indexed(RealWindow& w, std::string const& name, std::int64_t index) {
    auto b = w.window().bounds_of(platform::ui::ElementId(name, index));
    if (!b) return false;
    w.click_at({b->origin.x + b->size.width / 2, b->origin.y + b->size.height / 2});
    return true;
}

// The frame on the screen agrees with the scene drawn afresh: what the
// model says is what a person sees. Saved as "<name>.png".
inline ::testing::AssertionResult on_screen(RealWindow& w, std::string const& name) {
    auto shown = w.read_back();
    if (!shown) return ::testing::AssertionFailure() << shown.error().message;
    RealWindow::save_png(name, *shown);
    auto fresh = w.fresh_frame();
    if (!fresh) return ::testing::AssertionFailure() << fresh.error().message;
    auto const d = compare_frames(*shown, *fresh);
    if (!d.same_size || d.pixels > 0) {
        RealWindow::save_png(name + "-fresh", *fresh);
        return ::testing::AssertionFailure()
               << name << ": " << d.pixels << " pixels differ from a fresh draw";
    }
    return ::testing::AssertionSuccess();
}

// The file dropped on the window as a person drags it from a file manager.
inline ::testing::AssertionResult drop_file(RealWindow& w, fs::path const& file) {
    Point const at{400, 300};
    w.hover(at);
    auto drag = XdndDrag::start(w.x->window(), at, {file.string()});
    if (!drag) return ::testing::AssertionFailure() << "the window takes no drops";
    if (!w.wait_for([&] { return drag->step(); })) return ::testing::AssertionFailure() << "the drop hung";
    return ::testing::AssertionSuccess();
}

// The file dropped on the window until the import's report is open.
inline ::testing::AssertionResult drop_until_report(RealWindow& w, fs::path const& file) {
    if (auto dropped = drop_file(w, file); !dropped) return dropped;
    auto const& imports = app::library::library_state(w.model()).imports;
    if (!w.wait_for([&] { return imports.import_report_open; }, 30s))
        return ::testing::AssertionFailure() << "no report; status: " << w.model().status.text;
    return ::testing::AssertionSuccess();
}

// The environment switcher opened (from the manager when it is not shown)
// and the row of that index clicked.
inline bool pick_environment_row(RealWindow& w, int row) {
    if (!w.bounds("env-switcher-button") && !(w.click("env-manager-button") && w.wait_for([&] {
            return w.bounds("env-switcher-button").has_value();
        })))
        return false;
    return w.click("env-switcher-button") &&
           w.wait_for([&] { return w.bounds("env-switcher-list").has_value(); }) &&
           w.click("env-switcher-row-" + std::to_string(row));
}

// Whether the window's sends stream their answers.
inline void set_streaming(RealWindow& w, bool on) {
    auto app = w.app.outcome->app.upgrade();
    app->update(*w.app.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>&) {
        v.settings.stream_responses = on;
    });
}

// A press of the element that does not wait for the window to go still (a
// send's spinner keeps it drawing): the pointer there, the button down and up.
inline bool press(RealWindow& w, std::string const& id) {
    auto p = w.centre(id);
    if (!p) return false;
    w.x->move_to(*p);
    w.x->sync();
    w.x->press(1);
    w.x->release(1);
    w.x->sync();
    return true;
}

// The frame on the screen while something moves in it, saved as "<name>.png".
inline void shot(RealWindow& w, std::string const& name) {
    w.app.runtime->pump(*w.app.ui, std::chrono::milliseconds(50));
    if (auto img = w.x->read_back()) RealWindow::save_png(name, *img);
}

// Starts the window on a profile already written under `root`.
#define SEND_WINDOW(w, root)                                                             \
    if (!RealWindow::skip_reason().empty()) VELMOR_NO_WINDOW(RealWindow::skip_reason()); \
    RealWindow w(root);                                                                  \
    if (!w.error.empty()) VELMOR_NO_WINDOW(w.error);                                     \
    ASSERT_TRUE(w.loaded()) << w.error;                                                  \
    w.x->place(0, 0)

inline bool open_request(RealWindow& w, std::string const& name) {
    auto const row = request_row(w, name);
    auto const* r = find_request(w.app, name);
    return r && !row.empty() && w.click(row) &&
           w.wait_for([&] { return w.model().active_tab().saved_request_id == r->id; });
}

// The pointer on the Send button as the window laid it out.
inline bool press_send(RealWindow& w) { return w.click("send-button"); }

// One way a person sends: the pointer on Send or F5, the answer streamed or
// whole.
struct SendWay {
    char const* name;
    bool streamed;
    bool pointer;
};

inline bool send_by(RealWindow& w, SendWay const& way) {
    set_streaming(w, way.streamed);
    return way.pointer ? press_send(w) : w.tap("F5");
}

// The active tab's newest send has come back.
inline bool send_done(RealWindow& w, std::chrono::milliseconds limit = 20s) {
    return w.wait_for([&] { return w.model().active_tab().response && !w.model().active_tab_sending(); },
                      limit);
}

}  // namespace real_input
