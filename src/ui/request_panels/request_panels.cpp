/*
 * Builds the request editor from the application state on each call and keeps no state of its own.
 * render_request_panels chooses a builder by layout.request_panel; the builder reads the active
 * request, or the profile's cookie jar for cookies, through the ViewContext and returns an element
 * tree. Changes travel the other way, through press handlers that get the application as a mutable
 * argument. Params, headers and vars put a width probe ahead of their rows and drop the add button
 * when panel_is_wide holds. Body, auth and script editors come from builders in sibling
 * namespaces.
 */
#include "ui/request_panels/request_panels.h"

#include "app/cookies/app_cookies.h"
#include "domain/request_url/body.h"
#include "platform/text/white_space.h"
#include "ui/auth/auth_tab.h"
#include "ui/body/body_tab.h"
#include "ui/fields/code_field.h"
#include "ui/fields/template_field.h"
#include "ui/request_panels/assertion_rows.h"
#include "ui/request_panels/cookie_rows.h"
#include "ui/request_panels/kv_table.h"
#include "ui/scripts/script_editor.h"
#include "ui/scripts/shared_scripts_tab.h"
#include "ui/widgets/fixed.h"
#include "ui/widgets/small_widgets.h"

namespace ui::request_panels {

using app::model::BulkTarget;
using app::model::InputField;
using app::model::InputFieldTag;
using domain::opencollection::ScriptKind;
using domain::persistence::RequestPanel;
using domain::persistence::ScriptTab;
using domain::persistence::VarsTab;
using widgets::fixed;

namespace {

// The method decides before the stored mode does: a GET request whose body_mode is set still gets
// the note, and the mode itself isn't changed here. The zero minimum height lets the panel shrink
// below the height of its content.
pui::AnyElement body_panel(ViewContext const& cx) {
    auto const& req = cx.app.active_tab().request;
    auto panel = pui::div().flex_col().flex_grow().min_h(0.f).pt(12).pr(20).pb(20).pl(20);
    if (domain::request_url::method_allows_body(req.method))
        return panel.child(body::render_body_tab(cx.app, cx.palette, field_cx(cx), req.body_mode)).into_any();
    return panel
        .child(pui::div().p(16).child(
            label_text("GET and HEAD requests don't send a body. Switch the method to enable this tab.", 13,
                       cx.roles.text_placeholder)))
        .into_any();
}

// Tells whether a kind's pill gets its dot. Scripts holding nothing but white space are passed
// over and the search goes on, so a blank Tests script followed by a real one still gives true,
// while a blank one alone gives false.
bool has_code(domain::request::RequestState const& r, ScriptKind kind) {
    for (auto const& s : r.runtime.scripts)
        if (s.kind == kind && !platform::text::is_blank(s.code)) return true;
    return false;
}

pui::AnyElement script_editor(ViewContext const& cx, InputFieldTag tag, std::string_view caption,
                              std::string_view rhai_example) {
    return scripts::render_script_editor(cx.app, InputField(tag), caption, rhai_example, cx.palette,
                                         field_cx(cx));
}

}  // namespace

pui::AnyElement render_params_panel(ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& req = a.active_tab().request;
    // The flag passed here must agree with the one given to render_kv_table below, because the
    // table works out the rows in view from this handle. The headers panel passes false in both
    // places.
    auto panel = panel_frame("params-panel", 8).track_scroll(kv_panel_scroll(cx, true));
    panel.child(render_panel_width_probe(cx));
    // Captions are needed once two tables share the panel. With one path parameter and no query
    // ones the order is Path, its row, Query, then the empty note; with no path parameters both
    // captions are left out.
    if (!req.path_params.empty()) {
        panel.child(render_kv_section_header("Path", 3, false, cx));
        for (std::size_t i = 0; i < req.path_params.size(); ++i)
            panel.child(render_path_param_row(i, req.path_params[i], cx));
        panel.child(render_kv_section_header("Query", 3, false, cx));
    }
    // Bulk editing replaces the query table only, so the path rows above stay. Returning here
    // skips the empty note, the rows and the add button, which would otherwise show the same
    // parameters twice.
    if (a.boxes.bulk_edit_target == BulkTarget::QueryParams) {
        panel.child(render_bulk_editor(cx));
        return panel.into_any();
    }
    if (req.params.empty()) panel.child(render_empty_note("No query params yet.", cx.roles));
    // The returned vector lives until the loop ends, so its elements can be moved into the panel.
    // Their number need not match the parameter count, as the table may pack several or build just
    // those in view.
    for (auto& row : render_kv_table(req.params, true, cx)) panel.child(std::move(row));
    if (!panel_is_wide(cx))
        panel.child(render_add_row_button("add-param-button", "Add parameter", cx,
                                          [](VelmorApp& v, AppContext&) { v.add_param_row(); }));
    return panel.into_any();
}

pui::AnyElement render_headers_panel(ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& req = a.active_tab().request;
    auto panel = panel_frame("headers-panel", 8).track_scroll(kv_panel_scroll(cx, false));
    panel.child(render_panel_width_probe(cx));
    // One target value serves both tables, so at most one of them is in bulk mode: while it names
    // QueryParams, this test fails and the headers appear as rows.
    if (a.boxes.bulk_edit_target == BulkTarget::Headers) {
        panel.child(render_bulk_editor(cx));
        return panel.into_any();
    }
    if (req.headers.empty()) panel.child(render_empty_note("No headers yet.", cx.roles));
    for (auto& row : render_kv_table(req.headers, false, cx)) panel.child(std::move(row));
    if (!panel_is_wide(cx))
        panel.child(render_add_row_button("add-header-button", "Add header", cx,
                                          [](VelmorApp& v, AppContext&) { v.add_header_row(); }));
    return panel.into_any();
}

// Draws the section pills, then the one section layout.script_tab names. A press goes through
// select_script_section and shows at the next build, since the tab is read once at the top.
pui::AnyElement render_script_panel(ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& req = a.active_tab().request;
    auto const tab = a.layout.script_tab;
    auto panel = panel_frame("script-panel", 12);
    // The position in this table is also the pill's element id and its index into dots, so a
    // section added or moved here needs the same change there.
    static constexpr std::array<std::pair<char const*, ScriptTab>, 5> kPills = {
        {{"Assert", ScriptTab::assert},
         {"Pre", ScriptTab::pre},
         {"Post", ScriptTab::post},
         {"Tests", ScriptTab::tests},
         {"Shared", ScriptTab::shared}}};
    // In the order of kPills. An assertion row counts as soon as it exists, even with an empty
    // expression, whereas the script kinds need code that isn't blank. The last dot comes from the
    // application, not from the request's own runtime.
    bool const dots[] = {!req.runtime.assertions.empty(), has_code(req, ScriptKind::before_request),
                         has_code(req, ScriptKind::after_response), has_code(req, ScriptKind::tests),
                         !a.shared_script_scopes().empty()};
    auto group = pill_group(cx.roles);
    for (std::size_t i = 0; i < kPills.size(); ++i) {
        // Copied so that the handler can capture it by value; it runs on a press, after the loop
        // has ended.
        auto const t = kPills[i].second;
        group.child(
            pill({"script-tab", static_cast<std::int64_t>(i)}, kPills[i].first, t == tab, dots[i], cx.roles)
                .on_mouse_down(
                    pui::MouseButton::Left,
                    press(cx.entity, false, [t](VelmorApp& v, AppContext&) { v.select_script_section(t); })));
    }
    panel.child(pui::div().flex_row().items_start().child(std::move(group)));
    switch (tab) {
        case ScriptTab::pre:
            panel.child(script_editor(
                cx, InputFieldTag::ScriptPreRequest,
                "Runs before the send. set_header / set_var / set_url rewrite the request; http(#{url: "
                "\u2026}) "
                "fetches a token first.",
                "let token = http(#{method: \"POST\", url: \"\u2026/token\", form: #{grant_type: "
                "\"client_credentials\"}});\nset_header(\"Authorization\", \"Bearer \" + "
                "token.body.access_token);"));
            break;
        case ScriptTab::post:
            panel.child(
                script_editor(cx, InputFieldTag::ScriptAfterResponse,
                              "Runs after the response, before Tests. Same surface as Tests \u2014 kept "
                              "apart so an imported collection's two blocks stay two blocks.",
                              "set_var(\"session\", header(res, \"x-session-id\"));"));
            break;
        case ScriptTab::tests:
            panel.child(script_editor(cx, InputFieldTag::ScriptTests,
                                      "Runs after the response. Use assert / assert_eq / test against "
                                      "res.status and res.body\u2026",
                                      "assert_eq(res.status, 200);\ntest(\"ok\", res.body.ok == true);"));
            break;
        case ScriptTab::shared:
            panel.child(scripts::render_shared_scripts_tab(
                a, cx.palette, field_cx(cx),
                // Built when hovered, after this frame's context is gone.
                [&slots = cx.slots, roles = cx.roles](std::string const& title) {
                    return slots.text_tooltip(roles, title, {});
                }));
            break;
        case ScriptTab::assert: {
            auto section = pui::div().flex_col().gap(8);
            section.child(
                label_text("Declarative checks (eq, contains, isString, \u2026) against res.status and "
                           "res.body. Empty expression rows are skipped.",
                           11.5f, cx.roles.text_placeholder));
            auto const assertions = req.runtime.assertions;
            if (assertions.empty()) section.child(render_empty_note("No assertions yet.", cx.roles));
            for (std::size_t i = 0; i < assertions.size(); ++i)
                section.child(render_assertion_row(assertions[i], i, cx));
            panel.child(std::move(section));
            break;
        }
    }
    return panel.into_any();
}

// Pre and Post are two separate lists of the request with different element types, which is why
// each has its own row builder, loop and add button instead of a shared one.
pui::AnyElement render_vars_panel(ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& vars = a.active_tab().request.vars;
    bool const post = a.layout.vars_tab == VarsTab::post;
    auto panel = panel_frame("vars-panel", 12);
    panel.child(render_panel_width_probe(cx));
    auto group = pill_group(cx.roles);
    group.child(
        pill({"vars-tab", 0}, "Pre", !post, !vars.pre_request.empty(), cx.roles)
            .on_mouse_down(pui::MouseButton::Left, press(cx.entity, false, [](VelmorApp& v, AppContext&) {
                               v.select_vars_section(VarsTab::pre);
                           })));
    group.child(
        pill({"vars-tab", 1}, "Post", post, !vars.post_response.empty(), cx.roles)
            .on_mouse_down(pui::MouseButton::Left, press(cx.entity, false, [](VelmorApp& v, AppContext&) {
                               v.select_vars_section(VarsTab::post);
                           })));
    panel.child(pui::div().flex_row().items_start().child(std::move(group)));
    // Must test the list whose rows are added below, or the empty text would appear above rows or
    // be missing. For an empty list the loops add nothing, and the section is left with that text
    // and, in a narrow panel, the add button.
    bool const empty = post ? vars.post_response.empty() : vars.pre_request.empty();
    auto section =
        widgets::render_vars_section(empty, post ? "Nothing captured yet" : "No variables yet", cx.palette);
    if (post) {
        for (std::size_t i = 0; i < vars.post_response.size(); ++i)
            section.child(render_capture_row(i, vars.post_response[i], cx));
        if (!panel_is_wide(cx))
            section.child(
                render_add_row_button("add-capture", "Add capture", cx,
                                      [](VelmorApp& v, AppContext&) { v.add_post_response_variable(); }));
    } else {
        for (std::size_t i = 0; i < vars.pre_request.size(); ++i)
            section.child(render_request_var_row(i, vars.pre_request[i], cx));
        if (!panel_is_wide(cx))
            section.child(render_add_row_button("add-request-variable", "Add variable", cx,
                                                [](VelmorApp& v, AppContext&) { v.add_request_variable(); }));
    }
    panel.child(std::move(section));
    return panel.into_any();
}

// Lays out the request's own settings and one application-wide switch. A toggle takes the value of
// this build and also a getter that reads it again from the application, so both must name the
// same setting.
pui::AnyElement render_settings_panel(ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& s = a.active_tab().request.settings;
    auto const fcx = field_cx(cx);
    auto const& p = cx.palette;
    auto group = pui::div().flex_row().flex_wrap().items_start().gap_x(20).gap_y(12).max_w(468);
    group.child(widgets::render_toggle_switch_row(
        "request-follow-redirects", a.tab_animation_key("request-follow-redirects"), "Follow redirects",
        s.follow_redirects, a, p, fcx, [](VelmorApp& v) { v.toggle_follow_redirects(); },
        [](VelmorApp const& v) { return v.active_tab().request.settings.follow_redirects; }));
    // The limit has no meaning without redirects, so its row goes away with the switch and the
    // rows after it move up. Leaving it out here doesn't touch the text in boxes.
    if (s.follow_redirects)
        group.child(widgets::render_numeric_setting_row("Max redirects",
                                                        InputField(InputFieldTag::SettingsMaxRedirects),
                                                        a.boxes.settings_max_redirects, a, p, fcx));
    group.child(widgets::render_numeric_setting_row("Timeout (seconds)",
                                                    InputField(InputFieldTag::SettingsTimeout),
                                                    a.boxes.settings_timeout, a, p, fcx));
    group.child(widgets::render_toggle_switch_row(
        "request-verify-ssl", a.tab_animation_key("request-verify-ssl"), "Verify TLS certificate",
        s.verify_ssl, a, p, fcx, [](VelmorApp& v) { v.toggle_verify_ssl(); },
        [](VelmorApp const& v) { return v.active_tab().request.settings.verify_ssl; }));
    group.child(widgets::render_toggle_switch_row(
        "request-encode-url", a.tab_animation_key("request-encode-url"), "Encode URL", s.encode_url, a, p,
        fcx, [](VelmorApp& v) { v.toggle_encode_url(); },
        [](VelmorApp const& v) { return v.active_tab().request.settings.encode_url; }));
    // Unlike the toggles above, this one reads and changes the application's settings, so it isn't
    // limited to the active request. For the same reason its animation key is the bare id and not
    // one made by tab_animation_key.
    group.child(widgets::render_toggle_switch_row(
        "request-cookies-enabled", "request-cookies-enabled", "Send and store cookies",
        a.settings.cookies_enabled, a, p, fcx, [](VelmorApp& v) { app::cookies::toggle_cookies(v); },
        [](VelmorApp const& v) { return v.settings.cookies_enabled; }));
    // As wide as the whole group, so wrapping puts it on a line by itself. The field takes what
    // the label leaves and, with its minimum width at zero, a long address can't push the row
    // wider.
    group.child(
        pui::div()
            .flex_row()
            .items_center()
            .gap(12)
            .w(468)
            .child(widgets::render_label_cell("Proxy", p))
            .child(fields::render_template_field(a, InputField(InputFieldTag::SettingsProxyUrl), s.proxy_url,
                                                 "http://127.0.0.1:8080 \u2014 empty sends direct",
                                                 fields::FieldLayout::Standalone, false, p, fcx)
                       .flex_grow()
                       .min_w_0()
                       .h(32)
                       .font_family(std::string(fields::kCodeFont))
                       .text_size(12.5f)));
    return panel_frame("request-settings-panel", 12).child(std::move(group)).into_any();
}

pui::AnyElement render_cookies_panel(ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& r = cx.roles;
    auto panel = panel_frame("request-cookies-panel", 12);
    // Read once and handed to the whole list, so that times in this build refer to a single
    // moment.
    auto const now = a.now_ms();
    auto const groups = a.profile.cookie_jar.by_domain();
    // The notice is added above the list and doesn't replace it: stored cookies stay visible while
    // the switch is off.
    if (!a.settings.cookies_enabled)
        panel.child(
            pui::div()
                .px(8)
                .py(6)
                .border(1)
                .border_color(r.border_variant)
                .rounded(6)
                .bg(r.elevated_surface)
                .child(label_text("Cookies are off \u2014 nothing below is sent or updated. Turn them on in "
                                  "the Settings tab.",
                                  11.5f, r.warning)));
    if (!groups.empty()) {
        std::size_t index = 0;
        for (auto& block : render_cookie_group(groups, now, index, cx)) panel.child(std::move(block));
    } else {
        panel.child(pui::div().py(24).child(
            label_text("No cookies stored yet \u2014 they show up here once a response sets one.", 12.5f,
                       r.text_placeholder)));
    }
    return panel.into_any();
}

// The basis is a starting height: the area may shrink from it down to 6 but isn't told to grow.
// With a basis of 300 and 200 left in the column, it ends up at 200, provided its neighbours don't
// shrink.
pui::AnyElement render_request_panels(ViewContext const& cx, float basis) {
    auto area = pui::div()
                    .id("request-panels")
                    .flex_col()
                    .flex_basis(pui::px(basis))
                    .flex_shrink()
                    .min_h(6)
                    .bg(cx.roles.editor_background);
    // Exactly one panel goes into the area. There is no default, so a new RequestPanel value needs
    // a case here or the area stays empty.
    switch (cx.app.layout.request_panel) {
        case RequestPanel::params: area.child(render_params_panel(cx)); break;
        case RequestPanel::headers: area.child(render_headers_panel(cx)); break;
        case RequestPanel::auth: area.child(auth::render_auth_tab(cx.app, cx.palette, field_cx(cx))); break;
        case RequestPanel::body: area.child(body_panel(cx)); break;
        case RequestPanel::script: area.child(render_script_panel(cx)); break;
        case RequestPanel::vars: area.child(render_vars_panel(cx)); break;
        case RequestPanel::settings: area.child(render_settings_panel(cx)); break;
        case RequestPanel::cookies: area.child(render_cookies_panel(cx)); break;
    }
    return area.into_any();
}

}  // namespace ui::request_panels
