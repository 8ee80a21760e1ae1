// Hosting `TextInput`s for the model's fields: creating and registering one
// per (scope key, field), carrying its edits, focus and selection into the
// model and its pastes to the row and curl importers, and, before each
// render, pushing the model's text and selection back into it.
#include <algorithm>

#include "app/editor/secret_fields.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "domain/curl/curl_command.h"
#include "platform/ui/div.h"
#include "platform/ui/window.h"

namespace app {

using input::TextInput;
using input::TextInputEvent;
using input::TextInputMode;
using model::InputField;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Entity;
using platform::ui::Window;
using Tag = model::InputFieldTag;

namespace {

// Picks how an input lays out its text: value and description cells grow with it, scripts, bodies
// and other long texts fill their box, and the rest are one line, as is any tag not listed here.
// Other code goes by the result too: growing cells are set to refuse line breaks in
// create_hosted_input, and render_input_field places full inputs at the top of their box.
TextInputMode mode_for(InputField f) {
    switch (f.tag()) {
        case Tag::ParamValue:
        case Tag::HeaderValue:
        case Tag::ParamDesc:
        case Tag::HeaderDesc:
        case Tag::FormDesc:
        case Tag::MultipartDesc:
        case Tag::PathParamValue:
        case Tag::PathParamDesc:
        case Tag::FormValue:
        case Tag::MultipartValue:
        case Tag::AssertValue:
        case Tag::AssertDescription:
        case Tag::EnvVarValue:
        case Tag::RequestVarValue:
        case Tag::EnvCaptureExpression: return TextInputMode::auto_height();
        case Tag::BulkEdit:
        case Tag::Body:
        case Tag::GraphQlQuery:
        case Tag::GraphQlVariables:
        case Tag::ScriptPreRequest:
        case Tag::ScriptAfterResponse:
        case Tag::ScriptTests:
        case Tag::ScopeScript:
        case Tag::CodeEditor:
        case Tag::GitCommitMessage:
        case Tag::FeedbackMessage: return TextInputMode::full();
        default: return TextInputMode::single_line();
    }
}

// For these fields the input does not insert a paste itself but asks through PasteRequested. A tag
// added here without a branch in on_hosted_input_event still works, as text that no importer takes
// is inserted there.
bool intercepts_paste(Tag t) {
    return t == Tag::Url || t == Tag::EnvVarKey || t == Tag::EnvVarValue || t == Tag::RequestVarKey ||
           t == Tag::RequestVarValue;
}

// These fields get "// " as their comment token when the input is created; the request body and
// GraphQL editors are left out and get none.
bool takes_comment_token(Tag t) {
    return t == Tag::ScriptPreRequest || t == Tag::ScriptAfterResponse || t == Tag::ScriptTests ||
           t == Tag::ScopeScript || t == Tag::CodeEditor;
}

// The nine fields whose inputs are kept in step (and their placeholders set)
// on every render, focused or not.
constexpr Tag kAlwaysSynced[] = {Tag::SettingsSearch,      Tag::KeymapSearch,    Tag::SidebarSearch,
                                 Tag::ThemeSelectorSearch, Tag::WorkspaceSearch, Tag::EnvironmentSearch,
                                 Tag::FeedbackTitle,       Tag::FeedbackMessage, Tag::FeedbackEmail};

bool always_synced(InputField f) {
    return std::find(std::begin(kAlwaysSynced), std::end(kAlwaysSynced), f.tag()) != std::end(kAlwaysSynced);
}

// Evaluated on every render for the always synced fields, so a hint follows the sidebar's view or
// a switcher's naming state without a new input being made. Fields without a hint get an empty
// string.
std::string placeholder_for(VelmorApp const& app, InputField f) {
    using domain::persistence::SidebarView;
    switch (f.tag()) {
        case Tag::SidebarSearch:
            switch (app.layout.sidebar_view) {
                case SidebarView::history: return "Search requests...";
                case SidebarView::collections: return "Search collections...";
                default: return "Search project requests...";
            }
        case Tag::SettingsSearch: return "Search settings";
        case Tag::KeymapSearch: return "Search actions or keys";
        case Tag::ThemeSelectorSearch: return "Select Theme\xE2\x80\xA6";
        // As the switcher's own box says, or the two would trade it every frame.
        case Tag::WorkspaceSearch:
            return app.workspace_switcher.naming ? "Type to create workspace..."
                                                 : "Switch workspace, or type a name to create one";
        case Tag::EnvironmentSearch:
            return app.environment_switcher.naming ? "Type to create environment..."
                                                   : "Switch environment, or type a name to create one";
        case Tag::FeedbackTitle: return "Short summary";
        case Tag::FeedbackMessage: return "Describe the issue\xE2\x80\xA6";
        case Tag::FeedbackEmail: return "you@example.com";
        default: return {};
    }
}

// Whether the text of a field kept per tab exists in that tab's request: rows
// can go while their tab is in the background. A password's input goes with
// its focus, and with it the input's own history.
bool entry_still_wanted(VelmorApp const& app, HostedKey const& key) {
    if (editor::keeps_no_history(key.field) && app.focus.focused_field != key.field) return false;
    if (key.field.is_tab_scoped()) {
        bool open = std::any_of(app.tabs.tabs.begin(), app.tabs.tabs.end(),
                                [&](auto const& t) { return t.id == key.scope; });
        // An empty scope is the key used while no tab is active; it is accepted only as long as
        // there are no tabs at all.
        if (!open && !(key.scope.empty() && app.tabs.tabs.empty())) return false;
        // The active tab's rows are checked now, the others' once they show.
        if (key.scope != app.hosted_scope_key(key.field)) return true;
        // A null text means that the row the key names is gone from the request.
        return app.field_text(key.field) != nullptr;
    }
    if (key.field.tag() == Tag::ScopeScript) {
        // The scope is a collection id, or a collection id, a line feed and a folder id, as
        // hosted_scope_key builds it: "c1\nf2" splits into collection "c1" and folder "f2".
        // Without a line feed find gives npos, and substr then takes the whole key.
        auto nl = key.scope.find('\n');
        std::string_view collection = std::string_view(key.scope).substr(0, nl);
        for (auto const& c : app.profile.collection_list()) {
            if (c.id != collection) continue;
            // A collection's own script needs only the collection; a folder's script also needs
            // the folder to be somewhere in its tree still.
            if (nl == std::string::npos) return true;
            return domain::collection::find_folder(c.items, std::string_view(key.scope).substr(nl + 1)) !=
                   nullptr;
        }
        return false;
    }
    return app.field_text(key.field) != nullptr;
}

}  // namespace

// Tells apart the inputs that one field has in different places: the active tab for tab fields,
// the collection and folder for scope scripts, and an empty key for the rest, which have one input
// each. As the key follows the active tab, switching tabs makes hosted_input find another input
// while the first keeps its text and history.
std::string VelmorApp::hosted_scope_key(InputField field) const {
    if (field.is_tab_scoped()) return tabs.active_id.value_or("");
    if (field.tag() == Tag::ScopeScript) {
        if (!boxes.scripts_scope) return {};
        auto const& s = *boxes.scripts_scope;
        return s.folder_id ? s.collection_id + "\n" + *s.folder_id : s.collection_id;
    }
    return {};
}

Entity<TextInput> const* VelmorApp::hosted_input(InputField field) const {
    auto it = hosted_inputs.find(HostedKey{hosted_scope_key(field), field});
    return it == hosted_inputs.end() ? nullptr : &it->second.input;
}

// Walks all entries, since the map is keyed by scope and field and not by focus id. The result
// points into hosted_inputs, so it must be used before its entry is erased.
HostedKey const* VelmorApp::hosted_input_of_entity(platform::ui::FocusId focus_id) const {
    for (auto const& [key, entry] : hosted_inputs)
        if (entry.focus.id() == focus_id) return &key;
    return nullptr;
}

input::TextInputColors VelmorApp::text_input_colors() const {
    using platform::ui::from_rgba;
    if (auto const* theme = themes.active_theme()) {
        auto selection = theme->accent;
        // The selection is the accent colour made mostly transparent, so that the selected text
        // stays readable.
        selection.a = 0.18f;
        return {from_rgba(theme->text), from_rgba(theme->accent), from_rgba(theme->text_placeholder),
                from_rgba(selection)};
    }
    // Without a theme the inputs keep colours of their own.
    auto rgb = [](float r, float g, float b, float a) {
        // Colour channels are given from 0 to 255 but alpha from 0 to 1, so the 46 / 255 below is
        // about 0.18, the same share as the themed selection has.
        return from_rgba({r / 255.f, g / 255.f, b / 255.f, a});
    };
    return {rgb(77, 80, 105, 1), rgb(135, 55, 237, 1), rgb(124, 127, 146, 1), rgb(135, 55, 237, 46 / 255.f)};
}

// Key, name and operator cells never expand. Any other field does when it is focused or the
// setting asks for it everywhere, and its text is estimated to be wider than 95 percent of the
// recorded width.
bool VelmorApp::cell_should_expand(InputField field, std::string_view text) const {
    switch (field.tag()) {
        case Tag::ParamKey:
        case Tag::HeaderKey:
        case Tag::FormKey:
        case Tag::MultipartKey:
        case Tag::AssertExpression:
        case Tag::AssertOperator:
        case Tag::EnvVarKey:
        case Tag::RequestVarKey:
        case Tag::EnvCaptureName: return false;
        default: break;
    }
    if (focus.focused_field != field && !settings.always_show_full_kv) return false;
    // A field without recorded bounds has no width to compare with, so it does not expand.
    auto bounds = editor.field_bounds.find(field);
    if (bounds == editor.field_bounds.end()) return false;
    std::size_t chars = 0;
    // Counts code points, not bytes: UTF-8 continuation bytes have 10 as their top bits and are
    // skipped, so a two-byte letter counts once.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    // An estimate from a fixed width per character: 20 characters give 20 * 7.2 + 22 = 166, so a
    // cell 170 wide (limit 161.5) expands and one 180 wide (limit 171) does not.
    return static_cast<float>(chars) * 7.2f + 22 > 0.95f * bounds->second.width;
}

// Builds an input with the model's present text, connects its events to this object and registers
// it under the key, replacing any input already there. The text is looked up by field alone and so
// comes from the active scope; the key must therefore be made with hosted_scope_key for the
// present state.
Entity<TextInput> VelmorApp::create_hosted_input(HostedKey const& key, Window& window,
                                                 Context<VelmorApp>& cx) {
    App& ui = cx.app();
    InputField f = key.field;
    input::TextInputOptions options;
    options.mode = mode_for(f);
    options.colors = text_input_colors();
    options.placeholder = placeholder_for(*this, f);
    if (auto const* text = field_text(f)) options.text = *text;
    auto entity = TextInput::create(window, ui, options);
    ui.update(entity, [&](TextInput& t, TextInput::Cx& icx) {
        if (intercepts_paste(f.tag())) t.set_intercept_paste(true, icx);
        if (takes_comment_token(f.tag())) t.set_comment_token(std::string("// "), icx);
        // Cells pass their Tab and Enter on to the table around them; the
        // commit message passes Tab on but takes line breaks.
        if (mode_for(f).kind == TextInputMode::Kind::AutoHeight) t.set_no_line_breaks(true, icx);
        if (f.tag() == Tag::GitCommitMessage) t.set_passes_tab(true, icx);
    });
    HostedInput entry;
    entry.input = entity;
    entry.focus = entity.read(ui).focus_handle();
    // The text both sides agree on at the start. sync_hosted_inputs compares against it to tell
    // whether the input was edited since the last exchange.
    entry.last_text = options.text;
    // The callback holds a weak handle because its subscription is stored in this object's own
    // map; a strong one would let the object keep itself alive.
    auto weak_app = cx.weak_entity();
    Window* win = &window;
    entry.subscriptions.push_back(ui.subscribe<TextInputEvent, TextInput>(
        entity, [weak_app, key, win](Entity<TextInput> const& input, TextInputEvent const& event, App& app) {
            // The captured pointer may outlive its window, so it is looked up among the open
            // windows before use and passed on as null when it is not there.
            auto windows = app.windows();
            Window* alive = std::find(windows.begin(), windows.end(), win) != windows.end() ? win : nullptr;
            (void)weak_app.update(app, [&](VelmorApp& v, Context<VelmorApp>& vcx) {
                v.on_hosted_input_event(key, input, event, alive, vcx);
            });
        }));
    // Every redraw of the input redraws the application around it.
    entry.subscriptions.push_back(cx.observe(
        entity, [](VelmorApp&, Entity<TextInput> const&, Context<VelmorApp>& vcx) { vcx.notify(); }));
    hosted_inputs.insert_or_assign(key, std::move(entry));
    return entity;
}

// Copies the input's caret and selection into its entry and into the model's focus, and returns
// whether the model changed. The entry's copy notes what the input already shows, which keeps the
// next sync from pushing it back. The model holds one selection, that of the focused field, so
// callers must make sure this field has the focus. The anchor is the fixed end and the head the
// moving one, so the head may be the smaller.
bool VelmorApp::sync_selection_from_input(HostedKey const& key, App& ui) {
    auto it = hosted_inputs.find(key);
    if (it == hosted_inputs.end()) return false;
    auto const& sel = it->second.input.read(ui).selection();
    std::uint64_t head = sel.head(), anchor = sel.anchor();
    auto& e = it->second;
    e.caret = head;
    e.has_selection = !sel.empty();
    e.anchor = anchor;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> model_sel;
    if (!sel.empty()) model_sel = std::pair{anchor, head};
    if (focus.field_caret == head && focus.field_selection == model_sel) return false;
    focus.field_caret = head;
    focus.field_selection = model_sel;
    return true;
}

// Carries what happened in an input into the model. Edits are taken whether or not the field is
// focused, while selection changes count only for the focused one. A Focused event that the model
// already agrees with is dropped, so focus that the model gave out itself does not come round
// again.
void VelmorApp::on_hosted_input_event(HostedKey const& key, Entity<TextInput> const& input,
                                      TextInputEvent const& event, Window* window, Context<VelmorApp>& cx) {
    App& ui = cx.app();
    auto it = hosted_inputs.find(key);
    // An input replaced since (another tab's, a re-hosted field) speaks for nothing.
    if (it == hosted_inputs.end() || !(it->second.input == input)) return;
    InputField f = key.field;
    bool focused = focus.focused_field == f;
    using Kind = TextInputEvent::Kind;
    switch (event.kind) {
        case Kind::Edited: {
            std::string text = input.read(ui).text();
            if (std::string* m = field_text_mut(f)) {
                // Text the model already holds has no side effects: the sidebar highlight stays
                // and nothing is saved.
                if (*m != text) {
                    *m = std::move(text);
                    code_copied = false;
                    if (f.tag() == Tag::BodySearch) body_search.match_active = false;
                    if (!model::keeps_sidebar_highlight(f.tag())) sidebar_highlight.reset();
                    apply_field_edit(f);
                    auto n = f.tag_number();
                    // Scope scripts and the fields with tag numbers 90 to 96, both ends included,
                    // are saved on every edit. Renumbering the tags would change which fields
                    // these are.
                    if (f.tag() == Tag::ScopeScript || (n >= 90 && n <= 96)) save();
                }
                // Looked up again instead of using m, because apply_field_edit may have changed
                // the model so that the text is different or gone.
                if (auto const* now = field_text(f)) hosted_inputs[key].last_text = *now;
            }
            if (focused) {
                sync_selection_from_input(key, ui);
                update_completions();
            }
            cx.notify();
            return;
        }
        case Kind::Focused: {
            if (focused) return;
            focus_field(f);
            editor.drag_field.reset();
            // Taken over after focus_field, so the caret and selection that the input shows win
            // over whatever the model had before.
            sync_selection_from_input(key, ui);
            cx.notify();
            return;
        }
        case Kind::Blurred: {
            // Another tab's input of the field speaks for no focus of the model.
            if (!focused || key.scope != hosted_scope_key(f)) return;
            // Focus that moved to this field's input in another tab stays.
            if (window && window->focused())
                if (auto const* other = hosted_input_of_entity(*window->focused());
                    other && other->field == f)
                    return;
            clear_focus();
            cx.notify();
            return;
        }
        case Kind::SelectionChanged: {
            if (!focused) return;
            if (sync_selection_from_input(key, ui)) {
                update_completions();
                cx.notify();
            }
            return;
        }
        case Kind::PasteRequested: {
            std::string text = event.text;
            bool taken = false;
            if (f.tag() == Tag::Url) {
                if (editor::looks_like_curl_command(text)) {
                    // The paste counts as taken even when the import fails: the message goes to
                    // the tab's status, and the command does not land in the URL as text.
                    if (auto failure = paste_curl_command(text)) set_tab_status(*failure, true);
                    taken = true;
                } else {
                    // Text that is no curl command has its continued lines joined and then goes
                    // into the URL by the plain insert below.
                    text = domain::curl::join_line_continuations(text);
                }
            } else if (f.tag() == Tag::EnvVarKey || f.tag() == Tag::EnvVarValue) {
                // The row importers say through their result whether they used the text; false
                // leaves it to the plain insert.
                taken = paste_variable_rows(text);
            } else if (f.tag() == Tag::RequestVarKey || f.tag() == Tag::RequestVarValue) {
                taken = paste_request_rows(text);
            }
            if (!taken) ui.update(input, [&](TextInput& t, TextInput::Cx& icx) { t.insert_text(text, icx); });
            cx.notify();
            return;
        }
    }
}

// Passes a mouse press on to the field's input, creating the input first if there is none, and
// returns false for a field that cannot take it. The click is handed over last, so the model has
// already moved its focus to the field by then.
bool VelmorApp::place_caret_at_pointer(InputField field, platform::ui::Point at, int click_count,
                                       Window& window, Context<VelmorApp>& cx) {
    if (field.tag() == Tag::AuthOAuthAccessToken || field.tag() == Tag::GitChanges) return false;
    // The code area has text once an edit of the generated code starts.
    if (field.tag() == Tag::CodeEditor) focus_code_editor();
    // Checked only after focus_code_editor has had its chance to give the code area a text; the
    // other way round the first press there could be refused.
    if (!field_text(field)) return false;
    HostedKey key{hosted_scope_key(field), field};
    auto it = hosted_inputs.find(key);
    Entity<TextInput> input =
        it != hosted_inputs.end() ? it->second.input : create_hosted_input(key, window, cx);
    if (focus.focused_field != field) focus_field(field);
    editor.drag_field.reset();
    // A press elsewhere puts the code panel's "Copied" back to "Copy".
    code_copied = false;
    cx.app().update(input, [&](TextInput& t, TextInput::Cx& icx) { t.request_click(at, click_count, icx); });
    return true;
}

// Brings the inputs into line with the model in a fixed order: entries whose field is gone are
// dropped, missing ones are created for the always synced fields and the focused field, and then
// text, colours and the caret are pushed. Any other input is left as it is until its field gets
// the focus.
void VelmorApp::sync_hosted_inputs(Window& window, Context<VelmorApp>& cx) {
    App& ui = cx.app();
    // Inputs of closed tabs, removed rows and scopes that went are dropped.
    std::erase_if(hosted_inputs, [&](auto const& e) { return !entry_still_wanted(*this, e.first); });

    std::vector<InputField> fields(std::begin(kAlwaysSynced), std::end(kAlwaysSynced));
    // Added only when it is not in the fixed list already, so no field is handled twice in one
    // pass.
    if (focus.focused_field && !always_synced(*focus.focused_field)) fields.push_back(*focus.focused_field);
    auto colors = text_input_colors();
    for (InputField f : fields) {
        std::string const* text = field_text(f);
        // A field without text in the model has nothing to host, so even a focused one gets no
        // input here.
        if (!text) continue;
        HostedKey key{hosted_scope_key(f), f};
        if (hosted_inputs.find(key) == hosted_inputs.end()) create_hosted_input(key, window, cx);
        HostedInput& entry = hosted_inputs.at(key);
        bool is_focused = focus.focused_field == f;
        ui.update(entry.input, [&](TextInput& t, TextInput::Cx& icx) {
            // Written only on a difference, so an input that already agrees with the model keeps
            // its undo steps.
            if (t.text() != *text) {
                // Unedited since the last exchange: one undoable change;
                // otherwise the model's text starts over.
                if (t.text() == entry.last_text && !editor::keeps_no_history(f))
                    t.sync_text(*text, icx);
                else
                    t.set_text(*text, icx);
            }
            entry.last_text = *text;
            if (always_synced(f)) t.set_placeholder(placeholder_for(*this, f), icx);
            t.set_colors(colors, icx);
            // Leaves this lambda only; the loop goes on to the next field. The model's caret and
            // selection belong to the focused field and must not be pushed into another.
            if (!is_focused) return;
            std::uint64_t head = focus.field_caret;
            // With no selection the anchor is the caret itself, which makes the range below empty.
            std::uint64_t anchor = focus.field_selection ? focus.field_selection->first : head;
            bool has_selection = focus.field_selection.has_value();
            // Compared with the values last exchanged, so a caret the user moved in the input,
            // already passed on to the model, is not set again on every render. With 4 noted and
            // nothing selected, a model caret of 4 does nothing, while 7 calls select_range(7, 7).
            if (entry.caret == head && entry.has_selection == has_selection &&
                (!has_selection || entry.anchor == anchor))
                return;
            t.select_range(anchor, head, icx);
            entry.caret = head;
            entry.has_selection = has_selection;
            entry.anchor = anchor;
        });
    }
    // Runs after the loop, when a newly focused field already has its input and the entries of
    // removed fields are gone from the lookup.
    keep_keyboard_on_focused_field(window, cx);
}

// The keys follow the model's focus: an input that holds the keyboard for a
// field the model no longer focuses (the URL bar after a command focused a
// rename, a new tab's URL or the name of a new collection) hands it back to
// the root, whose key dispatcher types into the focused field; otherwise the
// typing would land in the old input.
void VelmorApp::keep_keyboard_on_focused_field(Window& window, Context<VelmorApp>& cx) {
    auto const focused = window.focused();
    if (!focused) return;
    HostedKey const* holder = hosted_input_of_entity(*focused);
    // Keyboard focus held by something that is not a hosted input is left alone.
    if (!holder) return;
    // Field and scope must both agree: the input of the same field in another tab is the wrong
    // holder and gives the keyboard up.
    if (focus.focused_field && holder->field == *focus.focused_field &&
        holder->scope == hosted_scope_key(*focus.focused_field))
        return;
    root_focus.focus(window);
    cx.notify();
}

// ---- the field box ----

platform::ui::AnyElement render_input_field(VelmorApp const& app, InputField field,
                                            theme::Theme const& palette,
                                            platform::ui::WeakEntity<VelmorApp> weak, Window& window,
                                            App& ui) {
    using platform::ui::from_rgba;
    // Taken from the model's focus rather than the window's, so the border marks the field that
    // the typing goes to even while the root holds the keyboard.
    bool focused = app.focus.focused_field == field;
    bool multi_line = mode_for(field).kind == TextInputMode::Kind::Full;
    // The box fills the place its view gives the field.
    auto box = platform::ui::div()
                   .size_full()
                   .flex_col()
                   .border(1)
                   .rounded(6)
                   .px(10)
                   .border_color(from_rgba(focused ? palette.border_focused : palette.border))
                   .bg(from_rgba(palette.editor_background))
                   .text_color(from_rgba(palette.text));
    // Long texts begin at the top with some padding, while shorter inputs sit in the middle of the
    // box's height.
    if (multi_line)
        box.py(6).justify_start();
    else
        box.justify_center();
    // The handler runs long after this call has returned, so it captures the weak handle and the
    // field by value and nothing by reference.
    box.on_mouse_down(platform::ui::MouseButton::Left,
                      [weak, field](platform::ui::MouseDownEvent const&, Window& w, App& a) {
                          on_input_field_mouse_down(weak, field, w, a);
                      });
    // Until the field has an input the box stays empty. A press on it focuses the field, and the
    // next sync_hosted_inputs then creates the input if the model has a text for it.
    if (auto const* input = app.hosted_input(field)) box.child(TextInput::render(*input, window, ui));
    return std::move(box).into_any();
}

// Moves two kinds of focus, first the model's and then the keyboard's. In this order the input's
// Focused event finds the field focused already and returns early, instead of focusing it a second
// time.
void on_input_field_mouse_down(platform::ui::WeakEntity<VelmorApp> weak, InputField field, Window& window,
                               App& ui) {
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
        if (app.focus.focused_field != field) app.focus_field(field);
        app.code_copied = false;
        if (auto const* input = app.hosted_input(field)) {
            auto handle = input->read(ui).focus_handle();
            if (!handle.is_focused(window)) handle.focus(window);
        }
        cx.notify();
    });
}

}  // namespace app
