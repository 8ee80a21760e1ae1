// The window's transient UI: the drop-down menus and pickers, where opening
// one closes its neighbours, the method and auth-kind picks, the secret
// fields shown unmasked, and `reset_transient_ui`, which closes everything
// at once, the git panel's menus and pickers included.
#include <algorithm>
#include <array>
#include <initializer_list>

#include "app/velmor_app.h"

namespace app {

using domain::auth::AuthKind;
using model::InputField;
using Tag = model::InputFieldTag;
using Flag = bool model::TransientUi::*;

namespace {

// The methods `pick_method` accepts, compared exactly and with case.
constexpr std::array<std::string_view, 5> kPickableMethods = {"GET", "PUT", "POST", "PATCH", "DELETE"};

// Flips `own`, closes `others` and the new-collection input, resets the
// menu cursor.
void toggle_menu(VelmorApp& app, Flag own, std::initializer_list<Flag> others) {
    // `own` must not stand among `others`: those are cleared after it flips, so it could never
    // open. The others are closed even when this call closes `own`.
    auto& t = app.transient;
    t.*own = !(t.*own);
    for (Flag f : others) t.*f = false;
    app.close_new_collection_input();
    t.menu_cursor = 0;
    t.hovered_option.reset();
}

using T = model::TransientUi;

// The first field of each scheme's form, by `AuthKind`.
std::optional<InputField> first_auth_field(AuthKind kind) {
    // Gives none for `AuthKind::none`, which has no form to focus, and after the switch for a
    // value that matches no case.
    switch (kind) {
        case AuthKind::none: return std::nullopt;
        case AuthKind::basic:
        case AuthKind::digest:
        case AuthKind::ntlm:
        case AuthKind::wsse: return Tag::AuthUsername;
        case AuthKind::bearer: return Tag::AuthToken;
        case AuthKind::api_key: return Tag::AuthApiKeyName;
        case AuthKind::oauth2: return Tag::AuthOAuthAuthorizeUrl;
        case AuthKind::oauth1: return Tag::AuthOAuth1ConsumerKey;
        case AuthKind::aws_sig_v4: return Tag::AuthAwsAccessKey;
        case AuthKind::akamai_edgegrid: return Tag::AuthEdgeGridAccessToken;
    }
    return std::nullopt;
}

// Relies on the order of the tags: those from `AuthUsername` to `AuthAwsProfileName` count as form
// fields, apart from `AuthOAuthAccessToken`. A tag added between the two bounds becomes a form
// field here, and one added outside them does not.
bool is_auth_form_field(InputField f) {
    auto n = f.tag_number();
    return n >= static_cast<unsigned>(Tag::AuthUsername) &&
           n <= static_cast<unsigned>(Tag::AuthAwsProfileName) && f.tag() != Tag::AuthOAuthAccessToken;
}

}  // namespace

// Acts only while the new-collection field has the focus; otherwise the typed text stays. The
// popover's own flag is not changed here, so callers that want it closed clear it themselves.
void VelmorApp::close_new_collection_input() {
    if (!focus.focused_field || focus.focused_field->tag() != Tag::NewCollection) return;
    clear_focus();
    boxes.new_collection.clear();
}

// Closes everything and tells whether something had been open, so a caller can know if the call
// had a visible effect. A new menu has to be added both to the test and to the resets below.
bool VelmorApp::reset_transient_ui() {
    auto& t = transient;
    // Worked out before the resets, which would make it false. Menus that carry data count as open
    // when they hold a value. Among the completions only `missing_variable` counts, although
    // `drop_all` drops the others too.
    bool const was_open = t.method_menu || t.code_language_menu || t.auth_kind_menu || t.body_mode_menu ||
                          t.keymap_preset_menu || t.app_menu || t.new_collection_popover ||
                          t.env_collection_picker || t.env_folder_picker || t.scripts_scope_picker ||
                          t.collection_menu || t.folder_menu || t.request_menu || t.response_body_menu ||
                          t.sidebar_menu || focus.completions.missing_variable || t.sync_push_menu ||
                          t.sync_first_picker || t.sync_second_picker || t.fold_menu ||
                          git.has_transient_ui();
    t.method_menu = t.code_language_menu = t.new_collection_popover = false;
    close_new_collection_input();
    t.scripts_scope_picker = false;
    t.env_collection_picker = t.env_folder_picker = false;
    t.auth_kind_menu = t.body_mode_menu = t.keymap_preset_menu = t.app_menu = false;
    t.collection_menu.reset();
    t.folder_menu.reset();
    t.request_menu.reset();
    t.response_body_menu.reset();
    t.sidebar_menu.reset();
    t.fold_menu.reset();
    t.menu_cursor = 0;
    focus.completions.drop_all();
    t.sync_push_menu = t.sync_first_picker = t.sync_second_picker = false;
    git.clear_transient_ui();
    close_new_collection_input();
    return was_open;
}

void VelmorApp::toggle_method_menu() {
    toggle_menu(*this, &T::method_menu,
                {&T::code_language_menu, &T::new_collection_popover, &T::app_menu, &T::body_mode_menu});
}

void VelmorApp::toggle_code_language_menu() {
    toggle_menu(*this, &T::code_language_menu,
                {&T::method_menu, &T::new_collection_popover, &T::app_menu, &T::body_mode_menu});
}

void VelmorApp::toggle_auth_kind_menu() {
    toggle_menu(*this, &T::auth_kind_menu,
                {&T::method_menu, &T::code_language_menu, &T::new_collection_popover, &T::app_menu,
                 &T::body_mode_menu});
}

void VelmorApp::toggle_body_mode_menu() {
    toggle_menu(*this, &T::body_mode_menu,
                {&T::method_menu, &T::code_language_menu, &T::new_collection_popover, &T::app_menu,
                 &T::auth_kind_menu});
}

void VelmorApp::toggle_app_menu() {
    toggle_menu(*this, &T::app_menu,
                {&T::method_menu, &T::code_language_menu, &T::new_collection_popover, &T::body_mode_menu});
}

// The two environment pickers list each other, so opening one closes the other.
void VelmorApp::toggle_env_collection_picker() {
    toggle_menu(*this, &T::env_collection_picker,
                {&T::env_folder_picker, &T::method_menu, &T::code_language_menu, &T::new_collection_popover,
                 &T::app_menu, &T::body_mode_menu});
}

void VelmorApp::toggle_env_folder_picker() {
    toggle_menu(*this, &T::env_folder_picker,
                {&T::env_collection_picker, &T::method_menu, &T::code_language_menu,
                 &T::new_collection_popover, &T::app_menu, &T::body_mode_menu});
}

// Does not go through `toggle_menu`, because that calls `close_new_collection_input`, which would
// empty the box whenever its field has the focus.
void VelmorApp::toggle_new_collection_popover() {
    auto& t = transient;
    t.new_collection_popover = !t.new_collection_popover;
    t.method_menu = t.code_language_menu = t.app_menu = t.body_mode_menu = false;
    t.menu_cursor = 0;
    // Closed by its own button the picker keeps what was typed, and shows it
    // again when it opens; every other close empties it.
    if (t.new_collection_popover) {
        t.collection_menu_selection = 0;
        focus_field(Tag::NewCollection);
    } else if (focus.focused_field && focus.focused_field->tag() == Tag::NewCollection) {
        // Clears the focus alone; the box keeps its text.
        clear_focus();
    }
}

void VelmorApp::pick_method(std::string_view method) {
    // An unlisted name such as "get" or "HEAD" changes nothing, and the menu stays as it was.
    if (std::find(kPickableMethods.begin(), kPickableMethods.end(), method) == kPickableMethods.end()) return;
    active_tab_mut().request.method = std::string(method);
    transient.method_menu = transient.new_collection_popover = false;
    close_new_collection_input();
    // The request has changed, so the mark for copied code no longer applies.
    code_copied = false;
}

void VelmorApp::pick_auth_kind(AuthKind kind) {
    auto& auth = active_tab_mut().request.auth;
    // Only the kind and the unsupported scheme's name change; the rest of `auth` is kept, so
    // values entered for another scheme are not erased by switching.
    auth.kind = kind;
    auth.unsupported_scheme.clear();
    transient.auth_kind_menu = false;
    transient.menu_cursor = 0;
    code_copied = false;
    // Fields unmasked under the old scheme are masked again, so a secret does not appear in the
    // clear when its form comes back.
    transient.revealed.clear();
    // The focus moves only if it was in the auth form, whose fields may be gone. Going from basic
    // to bearer moves it from `AuthUsername` to `AuthToken`, and going to none clears it; a
    // focused URL field keeps it.
    if (!focus.focused_field || !is_auth_form_field(*focus.focused_field)) return;
    if (auto first = first_auth_field(kind))
        focus_field(*first);
    else
        clear_focus();
}

// Returns the new state: true when the field is now shown. A field is added only when absent, so
// it is in the list at most once and erasing one entry is enough to mask it.
bool VelmorApp::toggle_secret_reveal(InputField field) {
    auto& shown = transient.revealed;
    if (auto it = std::find(shown.begin(), shown.end(), field); it != shown.end()) {
        shown.erase(it);
        return false;
    }
    shown.push_back(field);
    return true;
}

bool VelmorApp::is_revealed(InputField field) const {
    return std::find(transient.revealed.begin(), transient.revealed.end(), field) != transient.revealed.end();
}

}  // namespace app
