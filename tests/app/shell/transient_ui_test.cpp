// The status line and the transient menus: which toggles close which
// neighbours, what `reset_transient_ui` closes and reports, the method and
// auth picks with their focus moves, and the unmasked secret fields.
#include <gtest/gtest.h>

#include <functional>

#include "shell_support.h"

namespace app::shell::testing {
namespace {

using domain::auth::AuthKind;
using Flag = bool model::TransientUi::*;
using T = model::TransientUi;

// Checks what opens, closes or stays when menus are toggled, a method or auth kind is picked,
// secrets are unmasked and the transient state is reset. The table-driven tests build a new
// `Shell` for each row, so no row sees what another left open. They set the state up and act
// inside an update, then read the outcome through `get`. The menu table joins a name to its flag
// and its toggle, and the neighbour test finds its menus by that name.
struct Menu {
    char const* name;
    Flag flag;
    void (VelmorApp::*toggle)();
};

// The order counts: open menus are collected in this order and compared as a vector, so the
// `left_open` lists below must follow it.
Menu const kMenus[] = {
    {"method", &T::method_menu, &VelmorApp::toggle_method_menu},
    {"code language", &T::code_language_menu, &VelmorApp::toggle_code_language_menu},
    {"auth kind", &T::auth_kind_menu, &VelmorApp::toggle_auth_kind_menu},
    {"body mode", &T::body_mode_menu, &VelmorApp::toggle_body_mode_menu},
    {"app", &T::app_menu, &VelmorApp::toggle_app_menu},
    {"environment collections", &T::env_collection_picker, &VelmorApp::toggle_env_collection_picker},
    {"environment folders", &T::env_folder_picker, &VelmorApp::toggle_env_folder_picker},
    {"new collection", &T::new_collection_popover, &VelmorApp::toggle_new_collection_popover},
};

// Each toggle runs with all the other menus open, and what survives is what it leaves alone. The
// relation is not symmetric: the method toggle leaves the auth kind menu open, while the auth kind
// toggle closes the method menu. The two environment pickers close each other but survive the
// other five toggles. The new collection popover is closed in all seven rows.
TEST(ShellTransientUi, OpeningAMenuClosesItsNeighboursOnly) {
    // For each toggle, the menus it leaves open when all were open.
    struct Case {
        // Must equal a `name` in `kMenus`. With an unknown name no toggle would run and all menus
        // would stay open.
        char const* toggle;
        std::vector<char const*> left_open;
    } const cases[] = {
        {"method", {"method", "auth kind", "environment collections", "environment folders"}},
        {"code language", {"code language", "auth kind", "environment collections", "environment folders"}},
        {"auth kind", {"auth kind", "environment collections", "environment folders"}},
        {"body mode", {"body mode", "environment collections", "environment folders"}},
        {"app", {"auth kind", "app", "environment collections", "environment folders"}},
        {"environment collections", {"auth kind", "environment collections"}},
        {"environment folders", {"auth kind", "environment folders"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.toggle);
        Shell s;
        s.with([&](VelmorApp& app) {
            // The flags are written directly, because opening the menus through their toggles
            // would close neighbours on the way.
            for (auto const& m : kMenus) app.transient.*m.flag = true;
            // Starts away from 0, so the check below can see that opening a menu puts the cursor
            // back on the first entry.
            app.transient.menu_cursor = 3;
            for (auto const& m : kMenus)
                if (std::string_view(m.name) == c.toggle) {
                    // Closing it first, so that the toggle opens it.
                    app.transient.*m.flag = false;
                    (app.*m.toggle)();
                }
        });
        std::vector<char const*> open;
        for (auto const& m : kMenus)
            if (s.get().transient.*m.flag) open.push_back(m.name);
        // Copied into strings because vectors of `char const*` would compare addresses instead of
        // text.
        std::vector<std::string> got(open.begin(), open.end()), want(c.left_open.begin(), c.left_open.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(s.get().transient.menu_cursor, 0u);
    }
}

// Opens one thing per row and resets twice. The first call must tell whether something was open;
// the second must return false, since the first left nothing to close.
TEST(ShellTransientUi, ResetClosesEverythingAndSaysWhetherAnythingWasOpen) {
    using Open = std::function<void(VelmorApp&)>;
    // `open` puts the application into the state to be closed, and `was_open` is the answer
    // expected from the first reset.
    struct Case {
        char const* name;
        Open open;
        bool was_open;
    } const cases[] = {
        {"nothing", [](VelmorApp&) {}, false},
        {"only the completion popups of the focused field",
         [](VelmorApp& a) {
             // The template completion is gone after the reset, yet the answer is false:
             // completions do not count as something open, while the missing-variable popup in the
             // next row does.
             a.focus.completions = {model::OpenCompletion{"t"}, model::OpenCompletion{"s"}, std::nullopt};
         },
         false},
        {"the missing-variable popup", [](VelmorApp& a) { a.focus.completions.missing_variable = "host"; },
         true},
        {"the keymap preset menu", [](VelmorApp& a) { a.transient.keymap_preset_menu = true; }, true},
        {"the shared-scripts scope picker", [](VelmorApp& a) { a.transient.scripts_scope_picker = true; },
         true},
        {"a sync panel picker", [](VelmorApp& a) { a.transient.sync_second_picker = true; }, true},
        {"a folder context menu",
         [](VelmorApp& a) {
             a.transient.folder_menu = model::FolderMenu{"c", "f", {}};
         },
         true},
        {"the response body menu",
         [](VelmorApp& a) { a.transient.response_body_menu = platform::ui::Point{}; }, true},
        {"the git panel's branch picker", [](VelmorApp& a) { a.git.picker_open = true; }, true},
        {"a git changes menu",
         [](VelmorApp& a) {
             a.git.changes_menu = collection_git::ChangesMenu{std::nullopt, {}};
         },
         true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            open_tabs(app, 1);
            // Gives the reset a focus it must not take away, which is checked after the update.
            app.focus_field(Tag::Url);
            c.open(app);
            EXPECT_EQ(app.reset_transient_ui(), c.was_open);
            EXPECT_FALSE(app.reset_transient_ui());
        });
        auto const& app = s.get();
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::Url));
        EXPECT_FALSE(app.focus.completions.template_completion || app.focus.completions.missing_variable);
        EXPECT_FALSE(app.transient.folder_menu || app.transient.response_body_menu ||
                     app.transient.keymap_preset_menu || app.transient.sync_second_picker);
        // The branch picker and the changes menu live in the git state, not in `transient`, so
        // they are asked about separately.
        EXPECT_FALSE(app.git.has_transient_ui());
    }
}

// Takes the popover through opening, closing by its own toggle, reopening, a reset and replacement
// by another menu. The way it closes decides about the text: its own toggle keeps it, the reset
// empties it.
TEST(ShellTransientUi, TheNewCollectionPopoverOwnsItsNameField) {
    Shell s;
    s.with([](VelmorApp& app) {
        // A selection of 4 and an open method menu give the opening something to clear.
        app.transient.collection_menu_selection = 4;
        app.transient.method_menu = true;
        app.toggle_new_collection_popover();
    });
    {
        auto const& app = s.get();
        EXPECT_TRUE(app.transient.new_collection_popover);
        EXPECT_FALSE(app.transient.method_menu);
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::NewCollection));
        EXPECT_EQ(app.boxes.new_collection, "");
        EXPECT_EQ(app.transient.collection_menu_selection, 0u);
    }
    // Closed by its toggle it keeps what was typed, and shows it reopened.
    s.with([](VelmorApp& app) {
        app.boxes.new_collection = "typed";
        app.toggle_new_collection_popover();
    });
    // Opening put the focus in the name field, so closing has to take it away again.
    EXPECT_FALSE(s.get().focus.focused_field);
    EXPECT_EQ(s.get().boxes.new_collection, "typed");
    s.with([](VelmorApp& app) { app.toggle_new_collection_popover(); });
    EXPECT_EQ(s.get().focus.focused_field, InputField(Tag::NewCollection));
    EXPECT_EQ(s.get().boxes.new_collection, "typed");
    // Escape, or a press elsewhere, empties it.
    s.with([](VelmorApp& app) { app.reset_transient_ui(); });
    EXPECT_FALSE(s.get().transient.new_collection_popover);
    EXPECT_EQ(s.get().boxes.new_collection, "");
    // Another menu's toggle closes the name field too.
    s.with([](VelmorApp& app) {
        // The reset left the popover closed, so this toggle opens it, and the app menu's toggle
        // then has an open popover to close.
        app.toggle_new_collection_popover();
        app.boxes.new_collection = "typed";
        app.toggle_app_menu();
    });
    EXPECT_FALSE(s.get().focus.focused_field);
    EXPECT_FALSE(s.get().transient.new_collection_popover);
}

// Tries the five accepted methods and three refused texts: HEAD, a lower-case "patch" and the
// empty string. The match is exact, and a refused pick changes nothing that is checked here.
TEST(ShellTransientUi, OnlyTheFiveMethodsArePicked) {
    for (std::string method : {"GET", "PUT", "POST", "PATCH", "DELETE", "HEAD", "patch", ""}) {
        SCOPED_TRACE(method);
        // Spelled out instead of asked from the application, so a change to the accepted set makes
        // this test fail.
        bool const taken =
            method == "GET" || method == "PUT" || method == "POST" || method == "PATCH" || method == "DELETE";
        Shell s;
        s.with([&](VelmorApp& app) {
            open_tabs(app, 1);
            // OPTIONS is not among the methods tried, so an untouched method can be told from a
            // picked one.
            app.tabs.tabs[0].request.method = "OPTIONS";
            app.transient.method_menu = true;
            app.code_copied = true;
            app.pick_method(method);
        });
        auto const& app = s.get();
        EXPECT_EQ(app.active_tab().request.method, taken ? method : "OPTIONS");
        // An accepted pick closes the menu and clears the copied mark. After a refused one both
        // are still true.
        EXPECT_EQ(app.transient.method_menu, !taken);
        EXPECT_EQ(app.code_copied, !taken);
    }
    // With no tab open, a pick opens one.
    Shell s;
    s.with([](VelmorApp& app) { app.pick_method("POST"); });
    EXPECT_EQ(tab_ids(s.get()), std::vector<std::string>{"request-tab-1"});
    EXPECT_EQ(s.get().active_tab().request.method, "POST");
}

// The focus moves only when it sits in a field of an auth scheme, and then to the first field of
// the picked one; with no scheme it is cleared. The rows set no starting kind, so the focused
// field alone sets them apart. The OAuth access token field keeps the focus even when bearer is
// picked.
TEST(ShellTransientUi, AnAuthPickMovesAFocusedAuthFieldToTheNewSchemesFirst) {
    // An empty `focused` or `after` means that no field has the focus.
    struct Case {
        char const* name;
        std::optional<InputField> focused;
        AuthKind kind;
        std::optional<InputField> after;
    } const cases[] = {
        {"password to bearer", InputField(Tag::AuthPassword), AuthKind::bearer, InputField(Tag::AuthToken)},
        {"token to basic", InputField(Tag::AuthToken), AuthKind::basic, InputField(Tag::AuthUsername)},
        {"to digest", InputField(Tag::AuthToken), AuthKind::digest, InputField(Tag::AuthUsername)},
        {"to api key", InputField(Tag::AuthToken), AuthKind::api_key, InputField(Tag::AuthApiKeyName)},
        {"to oauth2", InputField(Tag::AuthToken), AuthKind::oauth2, InputField(Tag::AuthOAuthAuthorizeUrl)},
        {"to oauth1", InputField(Tag::AuthToken), AuthKind::oauth1, InputField(Tag::AuthOAuth1ConsumerKey)},
        {"to aws", InputField(Tag::AuthAwsProfileName), AuthKind::aws_sig_v4,
         InputField(Tag::AuthAwsAccessKey)},
        {"to edgegrid", InputField(Tag::AuthToken), AuthKind::akamai_edgegrid,
         InputField(Tag::AuthEdgeGridAccessToken)},
        {"to none", InputField(Tag::AuthUsername), AuthKind::none, std::nullopt},
        {"a parameter row", InputField(Tag::AuthOAuthParamValue, 1), AuthKind::bearer,
         InputField(Tag::AuthToken)},
        {"the access token stays", InputField(Tag::AuthOAuthAccessToken), AuthKind::bearer,
         InputField(Tag::AuthOAuthAccessToken)},
        {"the URL stays", InputField(Tag::Url), AuthKind::bearer, InputField(Tag::Url)},
        {"no focus", std::nullopt, AuthKind::bearer, std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            open_tabs(app, 1);
            // A leftover scheme name, which the pick must empty because the picked kind takes its
            // place.
            app.tabs.tabs[0].request.auth.unsupported_scheme = "hawk";
            // The explicit clear makes the row without focus independent of any focus the
            // application starts with.
            if (c.focused)
                app.focus_field(*c.focused);
            else
                app.clear_focus();
            // Unmasks a secret before the pick, so the empty `revealed` below shows that picking a
            // kind masks it again.
            app.toggle_secret_reveal(Tag::AuthPassword);
            app.transient.auth_kind_menu = true;
            app.pick_auth_kind(c.kind);
        });
        auto const& app = s.get();
        EXPECT_EQ(app.focus.focused_field, c.after);
        EXPECT_EQ(app.active_tab().request.auth.kind, c.kind);
        EXPECT_EQ(app.active_tab().request.auth.unsupported_scheme, "");
        EXPECT_FALSE(app.transient.auth_kind_menu);
        EXPECT_TRUE(app.transient.revealed.empty());
    }
}

// A field is identified by its tag and its row: with header value 2 unmasked, header value 3 stays
// masked. The toggle returns the new state, true when the value is now shown and false when it is
// masked again.
TEST(ShellTransientUi, SecretsAreRevealedPerRow) {
    Shell s;
    s.with([](VelmorApp& app) {
        EXPECT_TRUE(app.toggle_secret_reveal(InputField(Tag::HeaderValue, 2)));
        EXPECT_TRUE(app.is_revealed(InputField(Tag::HeaderValue, 2)));
        EXPECT_FALSE(app.is_revealed(InputField(Tag::HeaderValue, 3)));
        EXPECT_FALSE(app.toggle_secret_reveal(InputField(Tag::HeaderValue, 2)));
        EXPECT_FALSE(app.is_revealed(InputField(Tag::HeaderValue, 2)));
    });
}

// An ordinary message has to clear the error flag along with the old text, or it would still be
// marked as an error.
TEST(ShellTransientUi, AMessageReplacesTheErrorColour) {
    Shell s;
    s.with([](VelmorApp& app) {
        app.set_error_status("Variables aren't valid JSON");
        EXPECT_TRUE(app.status.is_error);
        open_tabs(app, 1);
        app.toggle_encode_url();
    });
    EXPECT_FALSE(s.get().status.is_error);
    // The escaped bytes are the em dash in UTF-8.
    EXPECT_EQ(s.get().status.text, "URL encoding off \xE2\x80\x94 query and path values are sent literally");
}

}  // namespace
}  // namespace app::shell::testing
