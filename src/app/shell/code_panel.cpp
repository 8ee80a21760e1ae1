// The generated-code panel's model: the chosen language, the code of the
// active request with its variables resolved (cached while the request, the
// tab and the variables stay the same), the user's edit of that code, and
// the "Copied" mark of the copy button that a task clears two seconds after
// the latest copy.
#include <chrono>

#include "app/velmor_app.h"
#include "domain/snippets/snippets.h"
#include "domain/templates/interpolate_request.h"

namespace app {

using platform::ui::App;
using platform::ui::Context;
using platform::ui::Duration;
using platform::ui::Task;
using platform::ui::WeakEntity;
using Tag = model::InputFieldTag;

inline constexpr std::string_view kCopiedGeneratedCode = "Copied generated code";
inline constexpr auto kCopiedShown = std::chrono::seconds(2);
// A little past the two seconds, so that the latest copy's mark has expired.
inline constexpr auto kCopiedCheck = std::chrono::milliseconds(2050);

// The ids are what `snippet_for_language` is asked for. The return after the switch covers a value
// outside the enumeration, which falls back to curl.
std::string_view model::code_language_id(CodeLanguage language) {
    switch (language) {
        case CodeLanguage::Curl: return "curl";
        case CodeLanguage::Python: return "python";
        case CodeLanguage::JavaScript: return "javascript";
        case CodeLanguage::Go: return "go";
        case CodeLanguage::Java: return "java";
    }
    return "curl";
}

namespace {

// The variable state that the cache is compared on. Anything else in the context that comes to
// affect the resolved code has to be added here, or the cache will not notice its change.
model::CodeVariableInputs variable_inputs(domain::variables::VariableContext const& v) {
    model::CodeVariableInputs in;
    in.environments = v.workspace_environments;
    in.active_environment_id = v.active_environment_id;
    in.globals.name = v.globals.name;
    in.globals.variables = v.globals.variables;
    return in;
}

bool code_editor_focused(VelmorApp const& app) {
    return app.focus.focused_field && app.focus.focused_field->tag() == Tag::CodeEditor;
}

// The fingerprint marks that an edit exists and the box holds its text, so both go together.
void drop_code_edit(VelmorApp& app) {
    app.code_panel.edit_fingerprint.reset();
    app.boxes.code_editor.reset();
}

// Holds the app weakly, so that a pending timer does not keep it alive; the result of the update
// is ignored because the app may be gone by then.
Task<void> expire_copied_task(WeakEntity<VelmorApp> weak, App& ui) {
    co_await ui.timer(kCopiedCheck);
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
        app.expire_code_copied(ui.dispatcher().now());
        cx.notify();
    });
}

}  // namespace

void VelmorApp::set_code_language(model::CodeLanguage language) {
    code_panel.language = language;
    transient.code_language_menu = transient.new_collection_popover = false;
    close_new_collection_input();
    code_copied = false;
    // The edit was made to code in the previous language, so it is dropped before the focus leaves
    // the editor whose text it was.
    drop_code_edit(*this);
    if (code_editor_focused(*this)) focus_active_page();
}

std::string VelmorApp::code_for_tab(model::RequestTab const& tab) const {
    return domain::snippets::snippet_for_language(tab.request, model::code_language_id(code_panel.language));
}

std::string VelmorApp::generated_code() const {
    // Variables are resolved in a copy of the tab, so the templates in the user's own request stay
    // as written.
    model::RequestTab resolved = active_tab();
    resolved.request = domain::templates::interpolate_request(resolved.request, local_now(), variables);
    return code_for_tab(resolved);
}

void VelmorApp::refresh_code_cache() {
    // With the panel closed nothing needs the code, and during an edit the box's text is shown
    // instead, so the cache is dropped in both cases.
    if (!layout.code_panel_open || code_panel.edit_fingerprint) {
        code_panel.cache.reset();
        return;
    }
    // The unresolved snippet stands for the request and the language at once: a change of either
    // that shows in the code makes it differ. Only then, or when the tab or variables change, is
    // the code resolved again.
    auto unresolved = code_for_tab(active_tab());
    std::string tab_id = tabs.active_id.value_or("");
    auto inputs = variable_inputs(variables);
    auto& cache = code_panel.cache;
    if (cache && cache->tab_id == tab_id && cache->unresolved == unresolved && cache->inputs == inputs)
        return;
    cache = model::CodeCache{std::move(tab_id), std::move(unresolved), std::move(inputs), generated_code()};
}

void VelmorApp::drop_stale_code_edit() {
    // The fingerprint is the unresolved snippet from when the edit began. A change to the request
    // that alters the snippet drops the edit, while a new variable value alone does not.
    if (!code_panel.edit_fingerprint || code_for_tab(active_tab()) == *code_panel.edit_fingerprint) return;
    drop_code_edit(*this);
    if (code_editor_focused(*this)) {
        focus.focused_field.reset();
        focus.field_selection.reset();
    }
}

void VelmorApp::focus_code_editor() {
    // Only the first focus starts an edit; focusing again keeps what the user typed.
    if (!code_panel.edit_fingerprint) {
        code_panel.edit_fingerprint = code_for_tab(active_tab());
        boxes.code_editor = code_panel.cache ? code_panel.cache->resolved : generated_code();
    }
    // Comes after the box is filled, since `focus_field` reads the text to put the caret at its
    // end.
    focus_field(Tag::CodeEditor);
}

std::string VelmorApp::shown_generated_code() const {
    // The user's edit wins over the cache, and without either the code is generated anew.
    if (code_panel.edit_fingerprint && boxes.code_editor) return *boxes.code_editor;
    if (code_panel.cache) return code_panel.cache->resolved;
    return generated_code();
}

void VelmorApp::copy_generated_code(Context<VelmorApp>& cx) { copy_code_text(shown_generated_code(), cx); }

void VelmorApp::copy_code_text(std::string text, Context<VelmorApp>& cx) {
    App& ui = cx.app();
    ui.platform().write_to_clipboard(std::move(text));
    code_copied = true;
    code_panel.copied_at = ui.dispatcher().now();
    set_tab_status(std::string(kCopiedGeneratedCode));
    // Each copy starts its own task. After copies at 0 s and 1.5 s, the first task wakes at 2.05
    // s, finds the latest copy 0.55 s old and leaves the mark; the second wakes at 3.55 s and
    // clears it.
    ui.spawn(expire_copied_task(cx.weak_entity(), ui)).detach();
}

void VelmorApp::expire_code_copied(Duration now) {
    auto const& at = code_panel.copied_at;
    if (!at || !code_copied || now - *at < kCopiedShown) return;
    code_copied = false;
    code_panel.copied_at.reset();
}

}  // namespace app
