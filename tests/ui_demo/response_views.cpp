/*
 * Builds views of the response panel, the status bar and the environment panel over a made-up
 * request and response. response_view accepts a listed name, creates the app, and has set_up open
 * a request tab and fill in what that name needs, mostly through respond. The closure it returns
 * then picks which of the three areas to draw by the same name. Both phases share State, which
 * also holds the import state that set_up writes and the status bar reads. In set_up the tab must
 * be opened before a response is stored, and the response stored before its details are adjusted.
 */
#include "response_views.h"

#include <filesystem>
#include <memory>

#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/image/image.h"
#include "ui/chrome/env_panel_frame.h"
#include "ui/chrome/view_context.h"
#include "ui/environment/env_panel.h"
#include "ui/response/panel.h"
#include "ui/status_bar/status_bar.h"

namespace demo {

namespace pui = platform::ui;
using namespace ui::chrome;

namespace {

// Supplies the environment panel's content for the frame drawn in the "response-env" view; the
// other slots stay as EmptySlots leaves them.
struct Slots : EmptySlots {
    AnyElement env_panel(ViewContext const& cx) const override {
        return ui::environment::render_env_panel(cx);
    }
};

// Shared by set_up and the draw closure. The slots and the import state are handed to the drawing
// code by reference or pointer, so they live here rather than in a local.
struct State {
    pui::Entity<app::VelmorApp> app;
    Slots slots;
    std::string name;
    app::import::ImportState import;
};

app::AppEnvironment demo_environment() {
    app::AppEnvironment env;
    // Points the app's data at the temporary directory, so a demo run does not work on a real
    // profile.
    env.data_root = std::filesystem::temp_directory_path() / "velmor-ui-demo";
    env.watch_files = false;
    return env;
}

// Puts a response in the active tab, so a tab must be open already. The time is a fixed 142 ms,
// which keeps the drawing the same from run to run.
void respond(app::VelmorApp& v, std::string body, std::vector<domain::response::HeaderPair> headers,
             std::uint16_t status = 200, std::string text = "OK") {
    domain::response::ParkedResponse r;
    r.status = status;
    r.status_text = std::move(text);
    r.headers = std::move(headers);
    r.body = std::move(body);
    // Measured on r.body, because the parameter was moved from on the line before.
    r.size = r.body.size();
    r.time_ms = 142;
    v.active_tab_mut().response = r;
    // Called after the response is stored, so that showing the tab works from the new response and
    // not from the one before it.
    v.on_active_tab_shown();
}

// Makes a small gradient picture in memory, so no image file is needed. The buffer takes 96 * 64 *
// 4 = 24576 bytes. If encoding fails the result is an empty string, and the image view is then
// drawn with an empty body.
std::string demo_png() {
    pui::image::RgbaImage img;
    img.width = 96;
    img.height = 64;
    img.pixels.resize(static_cast<std::size_t>(img.width * img.height * 4));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Rows are stored one after another with four bytes per pixel: x = 1, y = 1 starts at
            // (96 + 1) * 4 = 388.
            auto* p = &img.pixels[static_cast<std::size_t>((y * img.width + x) * 4)];
            // The largest values are 40 + 95 * 2 = 230 for red and 90 + 63 * 2 = 216 for green, so
            // neither wraps in a byte. A larger picture would need smaller steps.
            p[0] = static_cast<std::uint8_t>(40 + x * 2);
            p[1] = static_cast<std::uint8_t>(90 + y * 2);
            p[2] = 200;
            p[3] = 255;
        }
    auto bytes = pui::image::encode_png(img);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Fills the app for one view name. The blocks below compare whole names, so at most one of them
// runs for a given name; a new view needs a block here and an entry in kNames.
void set_up(app::VelmorApp& v, std::string_view name, State& st) {
    v.settings.animations = false;
    // Must come before the first use of the active tab.
    v.open_request_tab();
    auto& req = v.active_tab_mut().request;
    req.method = "POST";
    req.url = "https://api.example.com/v1/orders";
    req.body = "{\"item\": 42}";
    using domain::persistence::ResponsePanel;
    std::vector<domain::response::HeaderPair> json_headers = {
        {"Content-Type", "application/json; charset=utf-8"},
        {"Date", "Sun, 27 Dec 2026 16:00:00 GMT"},
        {"X-Request-Id", "7f3c2a9e-41b0-4c55-9d8e-0b6f1c2d3e4f"},
        {"Cache-Control", "no-store"}};
    // One line without breaks, so any layout seen in the panel comes from the viewer. The amount
    // is above the signed 64-bit maximum and has no exact double, and 1e2 is written with an
    // exponent, so reading and reprinting these numbers could change their text.
    std::string const json =
        R"({"id":"ord_8842","status":"paid","total":{"amount":12345678901234567890,"currency":"EUR"},)"
        R"("items":[{"sku":"A-100","qty":2,"price":19.5},{"sku":"B-220","qty":1,"price":1e2}],)"
        R"("customer":{"name":"Ada Lovelace","email":"ada@example.com","tags":["vip","beta"]},"notes":null,"paid":true})";
    // Leaves the request filled in but stores no response.
    if (name == "response-empty") return;
    if (name == "response-json" || name == "response-headers" || name == "response-tests") {
        respond(v, json, json_headers);
        v.boxes.response_search = "sku";
        // The search text is set for the three views, but the search bar is open only in the JSON
        // one.
        v.response_ui.search_open = name == "response-json";
        v.response_ui.selection = std::pair<std::size_t, std::size_t>{12, 40};
        v.response_viewer.collapsed_blocks.insert(19);
        // Raised after the collapsed set changes, so that rows made for the earlier generation can
        // be told apart as out of date.
        ++v.response_viewer.generation;
        if (name == "response-headers") v.layout.response_panel = ResponsePanel::headers;
        if (name == "response-tests") {
            v.layout.response_panel = ResponsePanel::tests;
            // Two passes, one of them with a path of names in via, and one failure that carries an
            // error. The failure text quotes the amount from the JSON body, so the two should be
            // changed together.
            domain::response::TestResult a, b, c;
            a.name = "status is 200";
            a.passed = true;
            b.name = "body has an id";
            b.passed = true;
            b.via = {"Payments", "Orders"};
            c.name = "total is under 1000";
            c.error = "expected 12345678901234567890 to be below 1000";
            // Needs the response that respond stored above, since test results are kept inside it.
            v.active_tab_mut().response->test_results = {a, b, c};
        }
    }
    if (name == "response-sending") {
        // The send runs: the in-flight band sweeps over the old rows.
        respond(v, json, json_headers);
        auto const id = v.active_tab().id;
        // Both maps are keyed by the id of the active tab; a different id would mark some other
        // tab as sending.
        v.sends.in_flight[id] = 1;
        v.sends.started_at[id] = platform::ui::Duration{0};
    }
    if (name == "response-visualizer") {
        // The last element is a plain string among objects, so the visualizer also has to draw an
        // item without the sku and qty fields.
        respond(v, R"([{"sku":"A-100","qty":2},{"sku":"B-220","qty":1},"three"])", json_headers);
        v.layout.response_panel = ResponsePanel::visualizer;
    }
    if (name == "response-html-preview") {
        respond(v,
                "<!doctype html>\n<html>\n  <body>\n    <h1>Order received</h1>\n    <p>Thank you for your "
                "order. It ships within two working days; you will get a mail with the tracking number as "
                "soon as "
                "it leaves the warehouse.</p>\n  </body>\n</html>",
                {{"Content-Type", "text/html"}});
        v.layout.response_panel = ResponsePanel::visualizer;
    }
    // Sends HTML like the preview above but leaves the panel choice alone, so the markup appears
    // in the panel that is open by default.
    if (name == "response-raw")
        respond(v,
                "<!doctype html>\n<html>\n  <body>\n    <h1>Order received</h1>\n    <p>Thank you.</p>\n  "
                "</body>\n</html>",
                {{"Content-Type", "text/html"}});
    if (name == "response-error") {
        // Built by hand because a failed send has no status, headers or body for respond to fill
        // in. It still needs the same call after storing.
        domain::response::ParkedResponse r;
        r.error = "Could not connect to api.example.com: Connection refused";
        r.time_ms = 31;
        v.active_tab_mut().response = r;
        v.on_active_tab_shown();
    }
    if (name == "response-image") {
        auto png = demo_png();
        respond(v, png, {{"Content-Type", "image/png"}});
        // The PNG bytes are also given to the response view itself. This has to follow respond, as
        // it relies on the active view being there.
        v.active_response_view->raw = domain::response::RawBytes(png);
        v.layout.response_panel = ResponsePanel::visualizer;
    }
    if (name == "response-examples") {
        respond(v, json, json_headers, 201, "Created");
        domain::response::ResponseExample a, b;
        a.name = "Order created";
        a.status = 201;
        a.status_text = "Created";
        a.request_method = "POST";
        a.request_url = "https://api.example.com/v1/orders";
        a.headers = {{"Content-Type", "application/json"}};
        a.body = "{\n  \"id\": \"ord_1\"\n}";
        b.name = "Out of stock";
        b.status = 409;
        b.status_text = "Conflict";
        // Examples belong to the request, not to the response. The first has headers and a body
        // and is the one expanded by position 0; the second has only a name and a status.
        v.active_tab_mut().request.examples = {a, b};
        v.response_ui.expanded_example = 0;
        v.layout.response_panel = ResponsePanel::examples;
    }
    if (name == "response-status-bar" || name == "response-env") {
        domain::collection::RequestCollection c;
        // The status bar view selects its collection by this same id, so "c1" must match the id
        // used in the draw closure.
        c.id = "c1";
        c.name = "Payments API";
        c.source_folder = std::filesystem::temp_directory_path() / "velmor-demo-payments";
        c.variables = {{"base_url", "https://api.example.com", true}};
        domain::variables::Environment e;
        e.id = "oc-env-staging";
        e.name = "staging";
        // The four variables carry different flags, so each gives a different kind of row.
        // base_url also exists on the collection with another value.
        e.variables = {{"base_url", "https://staging.example.com/v1", true},
                       {"api_token", "sk_live_51Hxxxxxxxx", true, true},
                       {"retry_count", "3", false},
                       {"region", "eu-west-1", true, false, true}};
        c.environments = {e};
        domain::collection::CollectionFolder f;
        f.id = "orders";
        f.name = "Orders";
        c.items = {f};
        v.profile.collections_mut().push_back(c);
        v.layout.env_panel_open = true;
        v.layout.env_panel_tab = domain::persistence::EnvPanelTab::collection;
        // Has to equal the id of the environment above for its variables to be the ones open for
        // editing.
        v.layout.env_editing_id = "oc-env-staging";
        v.set_error_status("Could not save request");
        v.settings.git_panel.show_count_badge = true;
        app::collection_git::GitStatus s;
        // Seven default entries are enough here, since the badge needs a count and not file names.
        s.entries.resize(7);
        v.git.status = s;
        v.updates.state = app::update::state::Ready{"1.4.0"};
        // The report is created before its notes are touched. It is written to State and not to
        // the app, because the status bar gets it through a separate input.
        st.import.import_report = app::import::ImportReport{};
        st.import.import_report->notes.resize(3);
    }
}

}  // namespace

// Tests only the prefix, so it is also true for an unknown name such as "response-foo".
// response_view returns nothing for that one, and callers must handle it.
bool is_response_view(std::string_view name) { return name.starts_with("response-"); }

std::optional<pui::RootView> response_view(std::string_view name, pui::App& ui) {
    static constexpr std::string_view kNames[] = {
        "response-empty",       "response-json",  "response-raw",     "response-headers",
        "response-tests",       "response-error", "response-image",   "response-examples",
        "response-status-bar",  "response-env",   "response-sending", "response-visualizer",
        "response-html-preview"};
    if (std::ranges::find(kNames, name) == std::end(kNames)) return std::nullopt;
    auto state = std::make_shared<State>();
    state->name = name;
    state->app = ui.create<app::VelmorApp>([&](pui::Context<app::VelmorApp>&) {
        app::VelmorApp v(demo_environment());
        // State is allocated before the app, because set_up writes the import report into it while
        // the app is being made.
        set_up(v, name, *state);
        return v;
    });
    return [state](pui::Window& w, pui::App& a) -> AnyElement {
        return with_view_context(
            a.read(state->app), state->app.downgrade(), w, a, state->slots, [&](ViewContext const& cx) {
                auto root =
                    pui::div().size_full().flex_col().bg(cx.roles.panel_background).text_color(cx.roles.text);
                if (state->name == "response-status-bar") {
                    ui::status_bar::StatusBarInputs in;
                    in.selected_collection_id = "c1";
                    // A pointer into the shared state, which the closure keeps alive while
                    // drawing.
                    in.import = &state->import;
                    // In this column justify_end pushes the bar to the bottom. The environment
                    // view switches to a row first, so there the same call pushes the panel to the
                    // right.
                    return std::move(root)
                        .justify_end()
                        .child(ui::status_bar::render_status_bar_left(cx, in))
                        .into_any();
                }
                if (state->name == "response-env")
                    return std::move(root)
                        .flex_row()
                        .justify_end()
                        .child(render_env_panel_frame(cx))
                        .into_any();
                // The remaining views end here, and the panel is given the full window height
                // because nothing else shares the window.
                return std::move(root)
                    .child(ui::response::render_response_panel(cx, w.viewport_size().height))
                    .into_any();
            });
    };
}

}  // namespace demo
