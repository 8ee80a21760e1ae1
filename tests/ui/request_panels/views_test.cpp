// The request editor drawn headless: the tab bar's badges, its action slot
// at 720 px, the width probe, the marks; the Params, Headers, Vars,
// Settings, Script and Cookies panels and their presses.
#include <gtest/gtest.h>

#include "app/kv_layout/editor_ops.h"
#include "ui/request_panels/editor_support.h"
#include "ui/request_panels/scripts_panel.h"
#include "ui/request_panels/tab_bar.h"

namespace ui::request_panels::testing {
namespace {

using domain::persistence::RequestPanel;
using domain::request::KeyValue;
using pui::ElementId;
using Tag = app::model::InputFieldTag;
using namespace std::chrono_literals;

TEST(RequestEditorViews, TabBadges) {
    EditorHost h;
    h.with([&](VelmorApp& v) {
        auto& r = h.tab(v).request;
        // Of these three rows and the path row below, only q and id are both enabled and named,
        // which gives the 2 of the Params badge.
        r.params = {KeyValue{"q", "1", "", true}, KeyValue{"  ", "x", "", true},
                    KeyValue{"off", "", "", false}};
        r.path_params = {KeyValue{"id", "", "", true}};
        r.headers = {KeyValue{"Accept", "a", "", true}};
        r.runtime.assertions.push_back({});
        // A script of nothing but white space adds nothing to the Script count; its 1 comes from
        // the assertion above.
        r.runtime.scripts.push_back({domain::opencollection::ScriptKind::tests, " \n ", {}});
        // A proxy of spaces counts as unset, so the timeout alone makes up the 1 of Settings.
        r.settings.proxy_url = "   ";
        r.settings.timeout_secs = 5;
    });
    auto counts = request_tab_counts(h.model());
    // The slots follow the numbers that select_request_section takes: 0 Params, 1 Headers, 3 Body,
    // 4 Script, 5 Vars, 6 Settings, 7 Cookies.
    EXPECT_EQ(counts, (std::array<std::size_t, 8>{2, 1, 0, 0, 1, 0, 1, 0}));
    h.draw();
    // The Params badge shows 2; Body never has one.
    EXPECT_TRUE(h.bounds(ElementId("request-tab-params")));
    EXPECT_TRUE(h.painted("Params"));
    EXPECT_EQ(request_tab_id("Body"), "request-tab-body");
    // A label that is no tab gets the id of Body instead of an empty one.
    EXPECT_EQ(request_tab_id("Other"), "request-tab-body");
    EXPECT_EQ(request_tab_id("Cookies"), "request-tab-cookies");
    domain::request::RequestSettings s;
    EXPECT_EQ(changed_settings_count(s), 0u);
    // The default is 10, so 11 is the smallest step up that counts as a change.
    s.max_redirects = 11;
    s.follow_redirects = s.verify_ssl = s.encode_url = false;
    s.proxy_url = "p";
    s.timeout_secs = 1;
    // Each changed field counts once: the redirect limit, the three switches, the proxy and the
    // timeout make 6.
    EXPECT_EQ(changed_settings_count(s), 6u);
}

TEST(RequestEditorViews, AddButtonsMoveAtSevenHundredTwenty) {
    // The two widths lie on either side of the limit, and 720 itself belongs to the wide side.
    // Each gets its own host, so no measured width carries over.
    for (float width : {720.f, 719.9f}) {
        EditorHost h({width, 600});
        h.draw();
        bool const wide = width >= 720;
        // The panel width is what the draw measured, not the number given to the host; it has to
        // fall on the same side of 720.
        EXPECT_EQ(h.model().request_editor.panel_width >= 720, wide) << width;
        // At 720 the bar, its padding counted, has no room for the add
        // button beside the eight tabs either: it is the panel's.
        EXPECT_FALSE(h.bounds(ElementId("request-params-actions")).has_value()) << width;
        EXPECT_TRUE(h.bounds(ElementId("bulk-edit-toggle", 0))) << width;
        // Exactly one "Add parameter", in the bar or in the panel.
        EXPECT_TRUE(h.bounds(ElementId("add-param-button"))) << width;
        EXPECT_TRUE(h.painted("No query params yet."));
    }
}

// Badges widen the tabs; where the tabs and the add button would not both
// fit, the button moves into the panel and no tab is pushed under the bar's
// buttons.
TEST(RequestEditorViews, AddButtonLeavesTheBarWhenTheTabsNeedTheRoom) {
    // Both widths pass the 720 px limit, so what decides here is the room that the tabs take: 780
    // is too narrow for tabs and button together, 960 is enough.
    struct Case {
        float width;
        bool in_bar;
    } const cases[] = {{780, false}, {960, true}};
    for (auto const& c : cases) {
        EditorHost h({c.width, 600});
        h.with([&](VelmorApp& v) {
            auto& r = h.tab(v).request;
            // One entry each for Params, Headers, Script and Settings, so that four of the tabs
            // carry a badge and the bar is wider than with empty lists.
            r.params = {KeyValue{"q", "1", "", true}};
            r.headers = {KeyValue{"Accept", "a", "", true}};
            r.runtime.assertions.push_back({});
            r.settings.timeout_secs = 5;
        });
        h.draw();
        // The checks read the second frame, by which time a width noted during the first has been
        // stored.
        h.draw();
        EXPECT_GE(h.model().request_editor.panel_width, 720) << c.width;
        EXPECT_EQ(h.bounds(ElementId("request-params-actions")).has_value(), c.in_bar) << c.width;
        EXPECT_TRUE(h.bounds(ElementId("add-param-button"))) << c.width;
        auto cookies = h.bounds(ElementId("request-tab-cookies"));
        // The leftmost control after the tabs is the action slot when it is in the bar and the
        // bulk-edit toggle when it is not.
        auto actions =
            h.bounds(c.in_bar ? ElementId("request-params-actions") : ElementId("bulk-edit-toggle", 0));
        ASSERT_TRUE(cookies && actions) << c.width;
        // Cookies is the last tab, so if it ends before the first control starts, no tab lies
        // under a button.
        EXPECT_LE(cookies->right(), actions->left()) << c.width;
    }
}

TEST(RequestEditorViews, WidthProbeIgnoresLessThanHalfAPixel) {
    EditorHost h;
    h.with([](VelmorApp& v) {
        v.request_editor.panel_width = 500;
        EXPECT_FALSE(app::kv_layout::note_panel_width(v, 500.4f));
        // A width that is ignored is not stored either. The next one is therefore compared with
        // 500 and not with 500.4, so small steps in one direction add up until they count.
        EXPECT_EQ(v.request_editor.panel_width, 500);
        // Exactly half a pixel is already a change: 500.5 less 500 is 0.5, while the 0.4 before it
        // was not enough.
        EXPECT_TRUE(app::kv_layout::note_panel_width(v, 500.5f));
        EXPECT_EQ(v.request_editor.panel_width, 500.5f);
        // A second change on the next pass is a drag.
        ++v.request_editor.layout_pass;
        EXPECT_TRUE(app::kv_layout::note_panel_width(v, 520));
        EXPECT_TRUE(v.request_editor.panel_resizing);
    });
}

TEST(RequestEditorViews, TabPressMovesTheUnderlineAndHoverGlides) {
    EditorHost h;
    h.draw();
    auto const params = *h.bounds(ElementId("request-tab-params"));
    auto line = *h.bounds(ElementId("request-tabs-underline"));
    // Before any press the line lies under the Params tab with that tab's width, since Params is
    // the panel that a new host shows.
    EXPECT_NEAR(line.left(), params.left(), 0.5);
    EXPECT_NEAR(line.size.width, params.size.width, 0.5);
    h.press(ElementId("request-tab-headers"));
    EXPECT_EQ(h.model().layout.request_panel, RequestPanel::headers);
    EXPECT_TRUE(h.bounds(ElementId("headers-panel")));
    EXPECT_TRUE(h.painted("No headers yet."));
    // The underline slides toward the Headers tab over 0.28 s.
    auto const headers = *h.bounds(ElementId("request-tab-headers"));
    h.with([&](VelmorApp& v, pui::Context<VelmorApp>& c) {
        auto const now = c.app().dispatcher().now();
        auto const& sel = v.request_editor.tab_selection;
        ASSERT_TRUE(sel.start);
        // The slide is evaluated at its end time, so nothing has to wait for it. The stored x
        // counts from the left edge of the tabs while the bounds count from the window, hence the
        // subtraction.
        EXPECT_NEAR(sel.value_at(*sel.start + 280ms).x, headers.left() - v.request_editor.tabs_origin_x, 0.5);
        // Hover: the first tab snaps, another glides, leaving fades in place.
        app::kv_layout::hover_request_tab(v, 0, now);
        // Nothing was hovered before, so there is no place to glide from and the highlight is
        // fully opaque at the very time of the hover.
        EXPECT_EQ(v.request_editor.tab_hover.value_at(now).opacity, 1);
        app::kv_layout::hover_request_tab(v, 1, now);
        // A start time means that a glide is running: the highlight moves from tab 0 to tab 1
        // instead of jumping.
        EXPECT_TRUE(v.request_editor.tab_hover.start);
        app::kv_layout::leave_request_tabs(v, now + 1s);
        EXPECT_EQ(v.request_editor.tab_hover.to.opacity, 0);
        // Only the opacity goes to 0. The target x stays that of tab 1, the last one hovered, so
        // the highlight does not travel while it fades.
        EXPECT_EQ(v.request_editor.tab_hover.to.x, v.animations.section_bounds[1].x);
    });
}

TEST(RequestEditorViews, ParamsRowsAndGrid) {
    EditorHost h;
    h.with([&](VelmorApp& v) {
        // The query holds a=1 only, in step with the rows below, where b is disabled.
        h.tab(v).request.url = "https://api.test/items?a=1";
        h.tab(v).request.params = {KeyValue{"a", "1", "", true}, KeyValue{"b", "2", "", false}};
        v.settings.show_kv_notes = false;
    });
    h.draw();
    // 1040 px less 40 of padding: two 340 px cells share a line.
    auto const& lay = h.model().request_editor.params_layout;
    // Two cells take 680 of the 1000 px; the 320 left over would not hold a third.
    ASSERT_EQ(lay.lines.size(), 1u);
    auto a = *h.bounds(ElementId("kv-delete", 0));
    auto b = *h.bounds(ElementId("kv-delete", 1));
    EXPECT_NEAR(a.top(), b.top(), 0.5);
    // Pressing the checkbox of a row turns it on or off in the URL's query
    // too; delete drops row 0 from both.
    auto const& request = h.model().tabs.tabs.front().request;
    h.press(ElementId("kv-enabled", 1));
    EXPECT_TRUE(request.params[1].enabled);
    // The row is switched on in the list and its pair is added to the query after a=1.
    EXPECT_EQ(request.url, "https://api.test/items?a=1&b=2");
    h.press(ElementId("kv-enabled", 0));
    EXPECT_FALSE(request.params[0].enabled);
    // Switching a row off takes its pair out of the query, but the row itself stays in the list
    // with its key and value.
    EXPECT_EQ(request.url, "https://api.test/items?b=2");
    h.press(ElementId("kv-enabled", 0));
    // The pair comes back in front of b=2, not at the end: the query follows the order of the
    // rows, not the order of the presses.
    EXPECT_EQ(request.url, "https://api.test/items?a=1&b=2");
    h.press(ElementId("kv-delete", 0));
    ASSERT_EQ(request.params.size(), 1u);
    // The remaining row moves up, so b is now at index 0, and any index held from before the
    // delete names another row.
    EXPECT_EQ(request.params[0].key, "b");
    EXPECT_EQ(request.url, "https://api.test/items?b=2");
    // After the delete the focus is on the URL field and not on a row that may have moved or gone.
    EXPECT_EQ(h.model().focus.focused_field, app::model::InputField(Tag::Url));
    // Grid off: one row per line.
    h.with([](VelmorApp& v) { v.settings.kv_grid_layout = false; });
    h.press(ElementId("add-param-button"));
    // Row b and the row just added make two. With the grid on they would share one line, as a and
    // b did above.
    EXPECT_EQ(h.model().request_editor.params_layout.lines.size(), 2u);
}

// The Body panel follows the method, whatever its case; the Params panel
// heads its path rows and its query rows only while the URL has path
// parameters.
TEST(RequestEditorViews, BodyNoticeByMethodAndPathSectionsByUrl) {
    // The match ignores case but is on the whole method: OPTIONS is no GET, and an empty method
    // does not count as one either.
    struct Case {
        char const* method;
        bool notice;
    } const cases[] = {{"get", true},   {"Get", true},      {"HEAD", true},
                       {"POST", false}, {"OPTIONS", false}, {"", false}};
    auto const notice = "GET and HEAD requests don't send a body. Switch the method to enable this tab.";
    for (auto const& c : cases) {
        EditorHost h;
        h.with([&](VelmorApp& v) {
            h.tab(v).request.method = c.method;
            // Section 3 is the Body panel.
            v.select_request_section(3);
        });
        h.draw();
        EXPECT_EQ(h.painted(notice), c.notice) << "\"" << c.method << "\"";
    }

    EditorHost h;
    auto shows = [&](std::string_view text) {
        // Compares the whole text of a primitive, so a longer text that merely contains the word
        // does not pass for a heading.
        for (auto const* t : h.win->window().scene().all<pui::TextPrimitive>())
            if (t->text == text) return true;
        return false;
    };
    h.with([&](VelmorApp& v) {
        h.tab(v).request.url = "https://api.test/users/:id";
        // The URL is assigned directly, not typed, so the path rows have to be synced by hand: the
        // segment :id gives one row named id.
        v.sync_path_params();
    });
    h.draw();
    ASSERT_EQ(h.model().tabs.tabs.front().request.path_params.size(), 1u);
    EXPECT_TRUE(shows("Path"));
    EXPECT_TRUE(shows("Query"));
    EXPECT_TRUE(h.painted("No query params yet."));
    // The name warns while its value is blank.
    auto name_colour = [&] {
        // The name is drawn with its colon, and the colour of its first run stands for the whole
        // name.
        for (auto const* t : h.win->window().scene().all<pui::TextPrimitive>())
            if (t->text == ":id" && !t->runs.empty()) return std::optional(t->runs.front().color);
        // No colour at all means that the name was not drawn, which keeps that case apart from a
        // real colour.
        return std::optional<pui::Hsla>();
    };
    // The synced row has no value yet, so the colour seen here is the warning one, and the steps
    // below compare against it.
    auto const warning = name_colour();
    ASSERT_TRUE(warning);
    // Two spaces are as blank as an empty value, so the colour must not change.
    h.with([&](VelmorApp& v) { h.tab(v).request.path_params[0].value = "  "; });
    h.draw();
    EXPECT_EQ(name_colour(), warning);
    h.with([&](VelmorApp& v) { h.tab(v).request.path_params[0].value = "7"; });
    h.draw();
    // Asserted before the comparison, because a name that is not drawn also differs from the
    // warning colour and would pass the next check.
    ASSERT_TRUE(name_colour());
    EXPECT_NE(name_colour(), warning);
    h.with([&](VelmorApp& v) {
        h.tab(v).request.url = "https://api.test/users";
        // With :id out of the URL the sync drops its row, and both headings go with it, the one
        // over the query rows too.
        v.sync_path_params();
    });
    h.draw();
    EXPECT_TRUE(h.model().tabs.tabs.front().request.path_params.empty());
    EXPECT_FALSE(shows("Path"));
    EXPECT_FALSE(shows("Query"));
}

TEST(RequestEditorViews, BulkEditTogglesAndApplies) {
    EditorHost h;
    h.with([&](VelmorApp& v) { h.tab(v).request.headers = {KeyValue{"Accept", "a", "", true}}; });
    h.with([](VelmorApp& v) { v.select_request_section(1); });
    h.draw();
    h.press(ElementId("bulk-edit-toggle", 1));
    EXPECT_EQ(h.model().boxes.bulk_edit_target, app::model::BulkTarget::Headers);
    EXPECT_EQ(h.model().boxes.bulk_edit, "Accept: a");
    EXPECT_EQ(h.model().status.text, "Editing headers as text");
    EXPECT_TRUE(h.painted("One per line as key: value."));
    EXPECT_FALSE(h.painted("No headers yet."));
    // The text lands behind "Accept: a", so its leading line break starts a second line. The
    // headers are parsed as the text changes: there are two of them before the toggle is pressed
    // again.
    h.with([](VelmorApp& v) { v.insert_text("\nX: 1"); });
    EXPECT_EQ(h.model().tabs.tabs.front().request.headers.size(), 2u);
    h.press(ElementId("bulk-edit-toggle", 1));
    EXPECT_FALSE(h.model().boxes.bulk_edit_target);
    // Closing drops the text together with the target, so no old text is left for the next list
    // that is opened for bulk editing.
    EXPECT_TRUE(h.model().boxes.bulk_edit.empty());
}

TEST(RequestEditorViews, SettingsPanelParsesNumbers) {
    EditorHost h;
    h.with([](VelmorApp& v) { v.select_request_section(6); });
    h.draw();
    EXPECT_TRUE(h.painted("Follow redirects"));
    EXPECT_TRUE(h.painted("Max redirects"));
    // Typed as a plain number, the timeout says what it counts.
    EXPECT_TRUE(h.painted("Timeout (seconds)"));
    // The box holds text while the request holds a number; drawing the panel fills the box from
    // the default of 10.
    EXPECT_EQ(h.model().boxes.settings_max_redirects, "10");
    struct Case {
        Tag field;
        char const* typed;
        std::uint64_t stored;
    };
    // Spaces around a number do no harm, and "2a" ends at 2. A plus sign is not taken, so "+5"
    // ends at 0. The twenty nines pass the range of 64 bits and also end at 0; 4294967296 is one
    // more than 32 bits hold, and the limit ends at its default of 10.
    Case const cases[] = {{Tag::SettingsMaxRedirects, "25", 25},
                          {Tag::SettingsMaxRedirects, "2a", 2},
                          {Tag::SettingsTimeout, " 30 ", 30},
                          {Tag::SettingsTimeout, "+5", 0},
                          {Tag::SettingsTimeout, "", 0},
                          {Tag::SettingsTimeout, "99999999999999999999", 0},
                          {Tag::SettingsMaxRedirects, "4294967296", 10}};
    for (auto const& c : cases) {
        h.with([&](VelmorApp& v) {
            // Each case starts from the defaults, so a number stored by the case before cannot be
            // taken for the result of this one.
            h.tab(v).request.settings = {};
            v.focus_field(app::model::InputField(c.field));
            // The box may still hold text, so it is emptied first; otherwise the typed characters
            // would be mixed with what was there.
            v.select_all();
            v.delete_backward();
            // Pasted at once: every keystroke of a long number stores its prefix.
            std::string const typed(c.typed);
            // The two numbers too large to store have 20 and 10 characters and go in whole; the
            // other inputs have at most 4 and are typed one by one, as a user would.
            if (typed.size() > 8)
                v.insert_text(typed);
            else
                for (char ch : typed) v.insert_text(std::string(1, ch));
            auto const& s = h.tab(v).request.settings;
            EXPECT_EQ(c.field == Tag::SettingsTimeout ? s.timeout_secs : s.max_redirects, c.stored)
                << c.typed;
            // Leaves the field while the case ends, so the next one focuses its field anew.
            v.clear_focus();
        });
    }
    // Out of the field, the text shows the stored value again.
    h.draw();
    // The last case typed 4294967296 into this box. The 10 shows that the draw replaced the
    // rejected text.
    EXPECT_EQ(h.model().boxes.settings_max_redirects, "10");
    h.with([&](VelmorApp& v) { h.tab(v).request.settings.follow_redirects = false; });
    h.draw();
    // The limit has no meaning when redirects are not followed, so its row is hidden along with
    // the switch.
    EXPECT_FALSE(h.painted("Max redirects"));
    EXPECT_TRUE(h.bounds(ElementId("reset-request-settings")));
    h.press(ElementId("reset-request-settings"));
    // The reset brings back the default, which is to follow redirects.
    EXPECT_TRUE(h.model().tabs.tabs.front().request.settings.follow_redirects);
}

// Each switch of the Settings panel, pressed twice: the value it shows
// flips, the status says the new state, and only the cookie switch reaches
// beyond the request.
TEST(RequestEditorViews, SettingsSwitchesFlipWhatTheyShow) {
    using Settings = domain::request::RequestSettings;
    // A pointer to member lets one loop drive all the switches of the request. The cookie switch
    // has no such field, so its pointer is null and marks it for separate reading.
    struct Case {
        char const* id;
        bool Settings::*flag;  // none for the cookie switch
        char const* off;
        char const* on;
    } const cases[] = {
        {"request-follow-redirects", &Settings::follow_redirects, "Redirects: returned as-is",
         "Redirects: followed"},
        {"request-verify-ssl", &Settings::verify_ssl, "TLS certificate checks off for this request",
         "TLS certificates verified"},
        {"request-encode-url", &Settings::encode_url,
         "URL encoding off \u2014 query and path values are sent literally",
         "URL encoding on \u2014 query and path values are percent-encoded on send"},
        {"request-cookies-enabled", nullptr, "Cookies disabled", "Cookies enabled"},
    };
    for (auto const& c : cases) {
        EditorHost h;
        h.with([&](VelmorApp& v) {
            // The cookie setting is turned on explicitly, so that every case starts with its
            // switch on and the first press gives the "off" status.
            v.settings.cookies_enabled = true;
            v.select_request_section(6);
        });
        h.draw();
        auto value = [&] {
            auto const& m = h.model();
            // With a flag the value is read from the request, without one from the settings of the
            // app. Both are read anew on each call.
            return c.flag ? m.tabs.tabs.front().request.settings.*c.flag : m.settings.cookies_enabled;
        };
        // If a switch started off, the two status texts would come in the wrong order, so the case
        // stops here.
        ASSERT_TRUE(value()) << c.id;
        h.press(ElementId(c.id, 0));
        EXPECT_FALSE(value()) << c.id;
        EXPECT_EQ(h.model().status.text, c.off);
        h.press(ElementId(c.id, 0));
        EXPECT_TRUE(value()) << c.id;
        EXPECT_EQ(h.model().status.text, c.on);
        // Two presses leave the request equal to its defaults. This covers the cookie case too,
        // where the value that flips is not part of the request.
        EXPECT_EQ(h.model().tabs.tabs.front().request.settings, Settings{}) << c.id;
    }
}

TEST(RequestEditorViews, VarsPanelPillsAndRows) {
    EditorHost h({700, 600});
    h.with([&](VelmorApp& v) {
        // The capture goes into the post-response list only, which leaves the first pill's list
        // empty.
        h.tab(v).request.vars.post_response.push_back({"token", "res.body.token", {}, false});
        v.select_request_section(5);
    });
    h.draw();
    // The note speaks for the list of the open pill, not for the whole panel: the other list holds
    // a capture.
    EXPECT_TRUE(h.painted("No variables yet"));
    EXPECT_TRUE(h.bounds(ElementId("add-request-variable")));
    h.press(ElementId("vars-tab", 1));
    EXPECT_TRUE(h.bounds(ElementId("env-capture-enabled-0")));
    h.press(ElementId("add-capture"));
    ASSERT_EQ(h.model().tabs.tabs.front().request.vars.post_response.size(), 2u);
    // The new row is at index 1, behind the capture already there, and its name gets the focus so
    // that typing can begin at once.
    EXPECT_EQ(h.model().focus.focused_field, app::model::InputField(Tag::EnvCaptureName, 1));
    // These ids carry the row number in their text, while ids such as kv-delete take it as a
    // second argument. The two forms are not interchangeable.
    h.press(ElementId("env-capture-delete-0"));
    EXPECT_EQ(h.model().tabs.tabs.front().request.vars.post_response.size(), 1u);
}

// Request variables: the secret toggle masks the value and swaps the eye,
// the box flips the enabled flag, and a delete clears a focus on that row
// or a later one only.
TEST(RequestEditorViews, RequestVariableRowsMaskToggleAndDelete) {
    EditorHost h({700, 600});
    using domain::request::EnvVar;
    h.with([&](VelmorApp& v) {
        h.tab(v).request.vars.pre_request = {EnvVar{"a", "alpha", true, false},
                                             EnvVar{"b", "bravo", true, false},
                                             EnvVar{"c", "charlie", true, false}};
        v.select_request_section(5);
    });
    h.draw();
    // Returns a reference into the model, so each call sees the current rows and nothing is
    // copied.
    auto const& vars = [&]() -> auto const& { return h.model().tabs.tabs.front().request.vars.pre_request; };
    auto icon = [&](std::string_view path) {
        for (auto const* s : h.win->window().scene().all<pui::SvgPrimitive>())
            if (s->path == path) return true;
        return false;
    };
    EXPECT_TRUE(h.painted("bravo"));
    // The search covers the whole scene, so not finding the icon means that none of the three rows
    // is masked yet.
    EXPECT_FALSE(icon("icons/eye-off.svg"));
    h.press(pui::ElementId("request-var-secret-1"));
    EXPECT_TRUE(vars()[1].secret);
    EXPECT_FALSE(h.painted("bravo"));
    // Five stars are looked for, as many as "bravo" has letters. The stored value is not touched;
    // only what is drawn changes.
    EXPECT_TRUE(h.painted("*****"));
    EXPECT_TRUE(icon("icons/eye-off.svg"));
    h.press(pui::ElementId("request-var-enabled-0"));
    EXPECT_FALSE(vars()[0].enabled);

    // A focused field is known by its row number. With row 1 of three deleted, "c" moves from 2 to
    // 1, so a focus on 2 would name no row and a focus on 1 would name another variable. Row 0
    // keeps its place and its focus.
    struct Case {
        std::size_t focused, removed;
        bool keeps;
    } const cases[] = {{2, 1, false}, {1, 1, false}, {0, 1, true}};
    for (auto const& c : cases) {
        EditorHost g({700, 600});
        g.with([&](VelmorApp& v) {
            g.tab(v).request.vars.pre_request = {EnvVar{"a", "1"}, EnvVar{"b", "2"}, EnvVar{"c", "3"}};
            v.select_request_section(5);
            // The focus is set before the draw and the press, so that the delete finds it in
            // place.
            v.focus_field(app::model::InputField(Tag::RequestVarValue, c.focused));
        });
        g.draw();
        g.press(pui::ElementId("request-var-delete-" + std::to_string(c.removed)));
        EXPECT_EQ(g.model().tabs.tabs.front().request.vars.pre_request.size(), 2u);
        EXPECT_EQ(g.model().focus.focused_field.has_value(), c.keeps) << c.focused << " " << c.removed;
    }
}

TEST(RequestEditorViews, AssertTabRowsAndDeletion) {
    EditorHost h;
    h.with([](VelmorApp& v) { v.select_request_section(4); });
    h.draw();
    EXPECT_TRUE(h.painted("No assertions yet."));
    h.press(ElementId("add-assertion-button"));
    // The second press leaves two rows and the focus on the later one, which the deletion below
    // depends on.
    h.press(ElementId("add-assertion-button"));
    ASSERT_EQ(h.model().tabs.tabs.front().request.runtime.assertions.size(), 2u);
    EXPECT_TRUE(h.bounds(ElementId("assertion-delete", 1)));
    // The focus was on row 1's expression: deleting row 0 clears it.
    h.press(ElementId("assertion-delete", 0));
    EXPECT_FALSE(h.model().focus.focused_field);
    h.press(ElementId("assertion-enabled", 0));
    // An assertion stores "disabled" and not "enabled" as the key-value rows do, so switching its
    // box off sets the flag to true.
    EXPECT_TRUE(h.model().tabs.tabs.front().request.runtime.assertions[0].disabled);
}

// The 5 px content dots drawn inside an element.
std::size_t dots_in(EditorHost& h, pui::ElementId const& id) {
    auto const b = h.bounds(id);
    // An element that is not drawn also gives 0. A caller that expects no dots should check the
    // bounds first, as the script pill loop does.
    if (!b) return 0;
    std::size_t n = 0;
    // The scene lists the shapes of the whole window, so a dot is recognised by its exact size and
    // a visible fill, and it belongs to the element that contains its centre.
    for (auto const* q : h.win->window().scene().all<pui::QuadPrimitive>())
        if (q->bounds.size.width == 5 && q->bounds.size.height == 5 && q->background.a > 0 &&
            b->contains(q->bounds.center()))
            ++n;
    return n;
}

using domain::opencollection::ScriptKind;

TEST(RequestEditorViews, ScriptPillsMarkOnlyTabsWithContent) {
    struct Case {
        char const* name;
        std::vector<domain::opencollection::RuntimeScript> scripts;
        bool assertion;
        std::array<std::size_t, 5> dots;  // Assert, Pre, Post, Tests, Shared
    } const cases[] = {
        {"nothing anywhere", {}, false, {0, 0, 0, 0, 0}},
        {"a pre-request script of spaces and line breaks",
         {{ScriptKind::before_request, "  \n\t\n ", {}}},
         false,
         {0, 0, 0, 0, 0}},
        {"an empty tests script before one with code",
         {{ScriptKind::tests, "", {}}, {ScriptKind::tests, "assert(true);", {}}},
         false,
         {0, 0, 0, 1, 0}},
        {"an assertion and a post-response script",
         {{ScriptKind::after_response, "set_var(\"a\", 1);", {}}},
         true,
         {1, 0, 1, 0, 0}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EditorHost h;
        h.with([&](VelmorApp& v) {
            auto& r = h.tab(v).request;
            r.runtime.scripts = c.scripts;
            if (c.assertion) r.runtime.assertions.emplace_back();
            v.select_request_section(4);
            // The same pill is open in every case, so the differences between the cases come from
            // their content alone.
            v.layout.script_tab = domain::persistence::ScriptTab::pre;
        });
        h.draw();
        for (std::int64_t i = 0; i < 5; ++i) {
            // Asserted first because a missing pill would count as one without a dot.
            ASSERT_TRUE(h.bounds(ElementId("script-tab", i))) << i;
            // A pill has one dot or none. The empty tests script in the third case neither adds a
            // second dot nor hides the code that follows it.
            EXPECT_EQ(dots_in(h, ElementId("script-tab", i)), c.dots[static_cast<std::size_t>(i)]) << i;
        }
    }
    // A press on a pill shows its tab.
    EditorHost h;
    h.with([](VelmorApp& v) { v.select_request_section(4); });
    h.draw();
    // Pill 3 is Tests, in the order Assert, Pre, Post, Tests, Shared.
    h.press(ElementId("script-tab", 3));
    EXPECT_EQ(h.model().layout.script_tab, domain::persistence::ScriptTab::tests);
    EXPECT_TRUE(h.painted("Runs after the response. Use assert"));
}

// The Vars pills mark the list that holds something; a disabled capture is
// drawn faint until one of its fields has the focus.
TEST(RequestEditorViews, VarsPillDotsAndAFaintDisabledCapture) {
    EditorHost h;
    h.with([&](VelmorApp& v) {
        auto& post = h.tab(v).request.vars.post_response;
        post.push_back({"livecap", "res.body.a", {}, true});
        post.push_back({"offcap", "res.body.b", {}, false});
        v.select_request_section(5);
    });
    h.draw();
    EXPECT_EQ(dots_in(h, ElementId("vars-tab", 0)), 0u);
    // Two captures still give one dot: it says that the list holds something, not how much.
    EXPECT_EQ(dots_in(h, ElementId("vars-tab", 1)), 1u);

    h.press(ElementId("vars-tab", 1));
    auto alpha_of = [&](std::string_view text) -> float {
        for (auto const* t : h.win->window().scene().all<pui::TextPrimitive>())
            if (t->text == text && !t->runs.empty()) return t->runs.front().color.a;
        // No real colour has a negative alpha, so the checks below that ask for more than 0 also
        // catch a text that was not drawn.
        return -1;
    };
    float const live = alpha_of("livecap");
    float const faint = alpha_of("offcap");
    ASSERT_GT(live, 0);
    ASSERT_GT(faint, 0);
    // The ratio is compared and not the alpha itself, so the test does not depend on how opaque
    // the text colour is to begin with.
    EXPECT_NEAR(faint / live, 0.45f, 0.01f);
    // Row 1 is the disabled capture. The focus alone brings it back to full strength; it stays
    // disabled.
    h.with([](VelmorApp& v) { v.focus_field(app::model::InputField(Tag::EnvCaptureName, 1)); });
    h.draw();
    EXPECT_NEAR(alpha_of("offcap") / alpha_of("livecap"), 1.f, 0.01f);
}

// The scripts side panel open on a collection "Shop" holding `scripts`.
void open_shop_scripts(EditorHost& h, std::vector<domain::opencollection::RuntimeScript> scripts) {
    // Set before anything is drawn, so that the host includes the side panel in its frames.
    h.scripts_panel = true;
    h.with([&](VelmorApp& v) {
        domain::collection::RequestCollection c;
        c.id = "c1";
        c.name = "Shop";
        c.runtime.scripts = std::move(scripts);
        // The collection is added before the panel is opened on it, since the scope refers to it
        // only by its id.
        v.profile.collections_mut().push_back(c);
        // A scope without a folder id means the collection itself, so the panel opens at
        // collection level.
        v.open_scripts_panel(app::model::ScriptsScope{"c1", std::nullopt}, ScriptKind::before_request);
    });
}

TEST(RequestEditorViews, TheScriptsSidePanelByScopeAndKind) {
    {
        SCOPED_TRACE("no collection");
        EditorHost h;
        h.scripts_panel = true;
        h.draw();
        ASSERT_TRUE(h.bounds(ElementId("scripts-side-panel")));
        // Both level tabs are there even without a collection; only the picker is left out, as
        // there is nothing to choose.
        EXPECT_TRUE(h.bounds(ElementId("scripts-tab", 0)) && h.bounds(ElementId("scripts-tab", 1)));
        EXPECT_FALSE(h.bounds(ElementId("scripts-scope-picker")));
        EXPECT_TRUE(h.painted("Create a collection to add"));
    }
    EditorHost h;
    open_shop_scripts(h, {{ScriptKind::before_request, " \n  \n", {}},
                          {ScriptKind::tests, "assert_eq(res.status, 200);", {}}});
    h.draw();
    ASSERT_TRUE(h.bounds(ElementId("scripts-scope-picker")));
    EXPECT_TRUE(h.painted("Shop"));
    EXPECT_TRUE(h.bounds(ElementId("scripts-editor-pane")));
    EXPECT_TRUE(h.painted("Runs before every"));
    // Only the kind with code carries a dot; blank code is no script.
    EXPECT_EQ(dots_in(h, ElementId("scripts-kind", 0)), 0u);
    EXPECT_EQ(dots_in(h, ElementId("scripts-kind", 1)), 0u);
    // The kinds are numbered 0 before the request, 1 after the response and 2 tests. The first has
    // a script of white space, the second has none, and neither gets a dot.
    EXPECT_EQ(dots_in(h, ElementId("scripts-kind", 2)), 1u);

    h.press(ElementId("scripts-kind", 2));
    // Choosing a kind changes the selection of the panel and the hint text with it.
    EXPECT_EQ(h.model().scripts_panel.kind, ScriptKind::tests);
    EXPECT_TRUE(h.painted("Checks that run"));
    // The Folder tab of a collection without folders has nothing to edit.
    h.press(ElementId("scripts-tab", 1));
    // The level switches even though there is no folder; the editor is replaced by a note.
    EXPECT_TRUE(h.model().scripts_panel.folder_level);
    EXPECT_FALSE(h.bounds(ElementId("scripts-editor-pane")));
    EXPECT_TRUE(h.painted("This collection has no"));
}

// The side panel's editor is a script editor: wrapped text and no
// line-number gutter (that is the generated-code view's).
TEST(RequestEditorViews, TheScriptsSidePanelEditsWithoutAGutter) {
    EditorHost h;
    open_shop_scripts(h, {{ScriptKind::before_request, "let a = 1;\nlet b = 2;\nlet c = 3;", {}}});
    h.draw();
    ASSERT_TRUE(h.bounds(ElementId("scripts-editor-pane")));
    EXPECT_TRUE(h.painted("let b = 2;"));
    // Each primitive is compared as a whole, so the digits within the code lines do not match,
    // while a line number standing alone would.
    for (auto const* t : h.win->window().scene().all<pui::TextPrimitive>())
        EXPECT_TRUE(t->text != "2" && t->text != "3") << "a gutter number: " << t->text;
}

// The scope picker of the scripts panel on the Folder tab: collections are
// headings that cannot be chosen, folders are indented by their depth with
// their script counts, a press chooses one and closes the menu, and a
// folder deleted while chosen leaves "Select folder".
TEST(RequestEditorViews, TheScopePickerListsFoldersUnderHeadings) {
    using domain::collection::CollectionFolder;
    using domain::collection::CollectionItem;
    // Builds one folder with its children already inside, so a nested tree is written from the
    // innermost folder outwards.
    auto folder = [](std::string id, std::string name, std::vector<CollectionItem> children = {}) {
        CollectionFolder f;
        f.id = std::move(id);
        f.name = std::move(name);
        f.children = std::move(children);
        return CollectionItem(std::move(f));
    };
    EditorHost h({1200, 800});
    h.scripts_panel = true;
    h.with([&](VelmorApp& v) {
        domain::collection::RequestCollection shop;
        shop.id = "c1";
        shop.name = "Shop";
        auto deeper = folder("f3", "Deeper");
        // The scripts are put in while the folder is still held by this variable; it is moved into
        // its parent below and is not to be used after that.
        std::get<CollectionFolder>(deeper.node).runtime.scripts = {
            {ScriptKind::before_request, "set_header(\"a\", \"b\");", {}},
            {ScriptKind::after_response, "  \n", {}},
            {ScriptKind::tests, "assert_eq(res.status, 200);", {}}};
        // Three levels: Auth holds Deep, and Deep holds Deeper. The entry for f3 is therefore
        // expected at depth 3.
        shop.items = {folder("f1", "Auth", {folder("f2", "Deep", {std::move(deeper)})})};
        domain::collection::RequestCollection bare;
        bare.id = "c2";
        bare.name = "Bare";
        v.profile.collections_mut() = {shop, bare};
        // The scope names a folder, so the panel opens on the Folder tab without a press.
        v.open_scripts_panel(app::model::ScriptsScope{"c1", "f1"}, ScriptKind::before_request);
    });
    h.draw();
    ASSERT_TRUE(h.model().scripts_panel.folder_level);
    h.press(ElementId("scripts-scope-picker"));
    ASSERT_TRUE(h.bounds(ElementId("scripts-menu-card")));
    // One open menu lists both collections, the one without folders too, and the folders of all
    // three levels without anything having to be unfolded.
    for (auto id : {"scripts-menu-col-c1", "scripts-menu-col-c2", "scripts-menu-folder-f1",
                    "scripts-menu-folder-f2", "scripts-menu-folder-f3"})
        EXPECT_TRUE(h.bounds(ElementId(id))) << id;

    // Three levels deep: the content starts 63 px in; two of three kinds count.
    auto row = *h.bounds(ElementId("scripts-menu-folder-f3"));
    for (auto const* t : h.win->window().scene().all<pui::TextPrimitive>()) {
        if (t->text == "Deeper") {
            // The sum is 93, so the name has to start at least 92.5 px from the left edge of its
            // row, the half pixel being for rounding.
            EXPECT_GE(t->origin.x - row.left(), 63 + 9 + 14 + 7 - 0.5f);
        }
    }
    // The script count and the depth are taken from the entries as data, as neither can be read
    // from the bounds of a row.
    auto const entries = scope_menu_entries(h.model());
    auto deepest = std::find_if(entries.begin(), entries.end(),
                                [](auto const& e) { return e.element_id == "scripts-menu-folder-f3"; });
    ASSERT_NE(deepest, entries.end());
    // The folder has three scripts, but the one after the response is only white space and does
    // not count.
    EXPECT_EQ(deepest->script_count, 2u);
    EXPECT_EQ(deepest->depth, 3u);

    // A heading takes no press: the scope stays and the menu stays open.
    h.press(ElementId("scripts-menu-col-c2"));
    EXPECT_EQ(h.model().boxes.scripts_scope, (app::model::ScriptsScope{"c1", "f1"}));
    EXPECT_TRUE(h.bounds(ElementId("scripts-menu-card")));
    h.press(ElementId("scripts-menu-folder-f3"));
    EXPECT_EQ(h.model().boxes.scripts_scope, (app::model::ScriptsScope{"c1", "f3"}));
    EXPECT_FALSE(h.bounds(ElementId("scripts-menu-card")));
    // The label is the name of the chosen folder alone, without its parents or its collection.
    EXPECT_EQ(scope_picker_label(h.model()), "Deeper");

    // The chosen scope still names f3, which no longer exists. The label must cope with an id that
    // leads nowhere.
    h.with([](VelmorApp& v) { v.profile.collections_mut()[0].items.clear(); });
    h.draw();
    EXPECT_EQ(scope_picker_label(h.model()), "Select folder");
    // Removes Shop, the collection of the scope. Bare is still there, but the label asks for a
    // choice and does not switch to it.
    h.with([](VelmorApp& v) { v.profile.collections_mut().erase(v.profile.collections_mut().begin()); });
    h.draw();
    EXPECT_EQ(scope_picker_label(h.model()), "Select collection");
}

TEST(RequestEditorViews, CookiesPanelIdsAndRemovals) {
    EditorHost h;
    h.with([](VelmorApp& v) {
        // Adds a cookie at the end of the jar, in the order of the calls, so that the three of
        // a.test come before the two of b.test.
        auto add = [&](std::string domain, std::string name, std::string path) {
            domain::cookies::Cookie c;
            c.domain = std::move(domain);
            c.name = std::move(name);
            c.path = std::move(path);
            c.value = "v";
            v.profile.cookie_jar.cookies.push_back(c);
        };
        add("a.test", "one", "/");
        add("a.test", "two", "/api");
        add("a.test", "three", "/");
        add("b.test", "x", "/");
        add("b.test", "y", "/");
        v.select_request_section(7);
    });
    h.draw();
    EXPECT_TRUE(h.bounds(ElementId("cookie-clear-domain", 0)));
    // The heading of b.test has number 3 and that of a.test 0: the number equals the count of
    // cookies in the groups above. It shifts when an earlier group loses a cookie.
    EXPECT_TRUE(h.bounds(ElementId("cookie-clear-domain", 3)));
    // With five cookies the delete ids reach 5, so they are not the positions in the jar counted
    // from 0.
    EXPECT_TRUE(h.bounds(ElementId("cookie-delete", 5)));
    EXPECT_TRUE(h.painted("two=v"));
    EXPECT_TRUE(h.bounds(ElementId("clear-all-cookies")));
    h.press(ElementId("cookie-clear-domain", 3));
    EXPECT_EQ(h.model().status.text, "Cleared cookies for b.test");
    // The two cookies of b.test are gone and the three of a.test remain.
    EXPECT_EQ(h.model().profile.cookie_jar.cookies.size(), 3u);
    h.press(ElementId("cookie-delete", 1));
    EXPECT_EQ(h.model().status.text, "Deleted cookie two");
    // Turning cookies off does not lock the jar: the stored ones can still be cleared, and
    // afterwards both the "off" notice and the empty note are shown.
    h.with([](VelmorApp& v) { v.settings.cookies_enabled = false; });
    h.press(ElementId("clear-all-cookies"));
    EXPECT_TRUE(h.painted("Cookies are off"));
    EXPECT_TRUE(h.painted("No cookies stored yet"));
}

}  // namespace
}  // namespace ui::request_panels::testing

namespace ui::request_panels::testing {
namespace {

// 2,000 imported headers (or params in the grid): only the rows in view of
// the panel and a margin are built, and scrolling builds the ones it
// reaches; the content keeps the height of all of them.
TEST(RequestEditorViews, LongTablesBuildOnlyTheRowsInView) {
    for (bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "params grid" : "headers list");
        EditorHost h;
        h.with([&](VelmorApp& v) {
            std::vector<KeyValue> rows;
            for (int i = 0; i < 2000; ++i)
                rows.push_back(KeyValue{"X-Key-" + std::to_string(i), "v", "", true});
            // With the grid on the rows go to the Params panel, which is open by default; with it
            // off they go to the headers, and that panel has to be selected.
            v.settings.kv_grid_layout = grid;
            if (grid) {
                h.tab(v).request.params = rows;
            } else {
                v.layout.request_panel = RequestPanel::headers;
                h.tab(v).request.headers = rows;
            }
        });
        h.draw();
        // Asks for the delete button of every row and collects the numbers of those that exist.
        // They come out in rising order, so the first is the topmost row built.
        auto built = [&] {
            std::vector<std::int64_t> out;
            for (std::int64_t i = 0; i < 2000; ++i)
                if (h.bounds(ElementId("kv-delete", i))) out.push_back(i);
            return out;
        };
        auto first = built();
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.front(), 0);
        // The bound is loose on purpose: it leaves room for the margin and for two rows to a line,
        // yet is only a tenth of the 2000 rows.
        EXPECT_LT(first.size(), 200u);
        auto const panel = h.bounds(ElementId(grid ? "params-panel" : "headers-panel"));
        ASSERT_TRUE(panel);
        // A negative y scrolls down. The position matters too, as the scroll goes to what lies
        // under the panel's centre.
        h.win->scroll(panel->center(), {0, -40000});
        h.t.run_until_parked();
        // Which rows are built is settled while drawing, so the new offset needs a frame of its
        // own before the rows are counted again.
        h.draw();
        auto later = built();
        ASSERT_FALSE(later.empty());
        // Row 0 must be gone as well as new rows added; if the earlier ones were kept, the first
        // number would still be 0.
        EXPECT_GT(later.front(), 500);
        EXPECT_LT(later.size(), 200u);
        // The middle row of those built is taken, as the first and the last may lie in the margin
        // outside the panel.
        auto const row = h.bounds(ElementId("kv-delete", later[later.size() / 2]));
        ASSERT_TRUE(row);
        // The row has to be near the panel after a scroll of 40000 px. That holds only if the rows
        // not built still take up their height; without it the built rows would lie far from where
        // the scroll ended.
        EXPECT_GT(row->origin.y, panel->origin.y - 2000);
        EXPECT_LT(row->origin.y, panel->origin.y + panel->size.height + 2000);
    }
}

}  // namespace
}  // namespace ui::request_panels::testing
