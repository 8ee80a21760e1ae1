/*
 * Finds the scripts a saved request inherits from its collection and folders, and drives the panel
 * that shows them. A scope is a collection id with an optional folder id, and scope_runtime looks
 * it up in the profile on each use, so a scope whose target is gone is simply not found. The
 * choices follow the path to the active tab's saved request. Opening the panel, picking a scope
 * and switching level all end by writing boxes.scripts_scope, after blurring the script field when
 * the scope changes.
 */
#include "app/shared_scripts/shared_scripts.h"

#include <algorithm>

#include "app/shared_scripts/skip_key.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "platform/text/white_space.h"

namespace app {

namespace shared_scripts {

std::string script_kind_summary(SharedScriptScope const& scope) {
    using domain::opencollection::ScriptKind;
    // Kinds are listed once, in order of first appearance: test, pre-request and test scripts give
    // "Tests, Pre-request".
    std::vector<ScriptKind> seen;
    for (auto const& s : scope.scripts)
        if (std::find(seen.begin(), seen.end(), s.kind) == seen.end()) seen.push_back(s.kind);
    std::string out;
    for (auto kind : seen) {
        if (!out.empty()) out += ", ";
        out += script_kind_label(kind);
    }
    return out;
}

std::string_view script_kind_label(domain::opencollection::ScriptKind kind) {
    using domain::opencollection::ScriptKind;
    // Any kind other than the first two gets the last label, so a newly added kind would read
    // "Tests" until it has a branch here.
    return kind == ScriptKind::before_request   ? "Pre-request"
           : kind == ScriptKind::after_response ? "Post-response"
                                                : "Tests";
}

// Without a folder the key starts with "collection|", otherwise with the folder id and the same
// bar, followed by the kind's record name. These strings are compared whole with the entries in
// skip_inherited, so a change of format or name would stop existing entries from matching. The
// name is picked by the enum's numeric value, so the names must be in enum order.
std::string inherited_skip_key(std::optional<std::string_view> folder_id,
                               domain::opencollection::ScriptKind kind) {
    std::string key(folder_id.value_or("collection"));
    key += '|';
    key += platform::records::Enum<domain::opencollection::ScriptKind>::names[static_cast<std::size_t>(kind)];
    return key;
}

}  // namespace shared_scripts

namespace {

using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::opencollection::RequestRuntime;
using domain::opencollection::ScriptKind;
using model::ScriptsScope;
using Tag = model::InputFieldTag;

bool blank(std::string const& code) { return platform::text::is_blank(code); }

// Returns null when the collection or the folder is missing. The folder is looked for only inside
// the named collection. The pointer leads into the collection list, so it should be used before
// that list changes.
RequestRuntime const* scope_runtime(model::CollectionList const& collections, ScriptsScope const& scope) {
    for (auto const& c : collections) {
        if (c.id != scope.collection_id) continue;
        if (!scope.folder_id) return &c.runtime;
        auto const* folder = domain::collection::find_folder(c.items, *scope.folder_id);
        return folder ? &folder->runtime : nullptr;
    }
    return nullptr;
}

}  // namespace

bool VelmorApp::script_scope_exists(ScriptsScope const& scope) const {
    return scope_runtime(profile.collection_list(), scope) != nullptr;
}

std::vector<shared_scripts::ScriptScopeChoice> VelmorApp::script_scope_choices() const {
    std::vector<shared_scripts::ScriptScopeChoice> out;
    auto const& tab = active_tab();
    // A tab not tied to a saved request has no place in a collection, and so no scopes to choose
    // from.
    if (!tab.saved_request_id) return out;
    for (auto const& c : profile.collection_list()) {
        // A fresh chain for each collection, so that nothing from an unsuccessful search reaches
        // the result.
        std::vector<CollectionFolder const*> chain;
        if (!domain::collection::find_request_path(c.items, *tab.saved_request_id, chain)) continue;
        // The collection goes in ahead of its folders; open_scripts_panel relies on this when it
        // takes the front choice as its default.
        out.push_back({{c.id, std::nullopt}, std::string(shared_scripts::kCollectionLabel), c.name});
        for (auto const* f : chain)
            out.push_back({{c.id, f->id}, std::string(shared_scripts::kFolderLabel), f->name});
        break;
    }
    return out;
}

std::vector<shared_scripts::SharedScriptScope> VelmorApp::shared_script_scopes() const {
    std::vector<shared_scripts::SharedScriptScope> out;
    for (auto const& choice : script_scope_choices()) {
        auto const* runtime = scope_runtime(profile.collection_list(), choice.scope);
        if (!runtime) continue;
        shared_scripts::SharedScriptScope entry{choice.scope, choice.name, {}, choice.label};
        // Blank scripts are left out, and a scope left with none is dropped, so each returned
        // scope has at least one script with code. The scopes keep the order of
        // script_scope_choices.
        for (auto const& s : runtime->scripts)
            if (!blank(s.code)) entry.scripts.push_back(s);
        if (!entry.scripts.empty()) out.push_back(std::move(entry));
    }
    return out;
}

bool VelmorApp::scope_has_script(ScriptsScope const& scope, ScriptKind kind) const {
    auto const* runtime = scope_runtime(profile.collection_list(), scope);
    // A script of the right kind but with blank code counts as absent, in line with
    // shared_script_scopes.
    return runtime && std::any_of(runtime->scripts.begin(), runtime->scripts.end(),
                                  [&](auto const& s) { return s.kind == kind && !blank(s.code); });
}

void VelmorApp::open_scripts_panel(std::optional<ScriptsScope> scope, std::optional<ScriptKind> kind) {
    transient.scripts_scope_picker = false;
    std::optional<ScriptsScope> chosen;
    // Scopes are tried in order: the one asked for, the one last shown, the collection of the
    // active request, then the first collection. The first two are checked because their
    // collection or folder may have been deleted since. With no collections at all, chosen stays
    // empty and the panel opens without a scope.
    if (scope && script_scope_exists(*scope))
        chosen = scope;
    else if (boxes.scripts_scope && script_scope_exists(*boxes.scripts_scope))
        chosen = boxes.scripts_scope;
    else if (auto choices = script_scope_choices(); !choices.empty())
        chosen = choices.front().scope;
    else if (!profile.collection_list().empty())
        chosen = ScriptsScope{profile.collection_list().front().id, std::nullopt};
    // The level switch follows the scope that was really chosen, which may differ from the one
    // asked for. No scope counts as collection level.
    scripts_panel.folder_level = chosen && chosen->folder_id.has_value();

    auto& l = layout;
    // Runs only when the panel goes from closed to open; a call on an open panel just changes its
    // scope or kind.
    if (!l.scripts_panel_open) {
        // The panels that share its place close.
        l.env_panel_open = false;
        drop_env_panel_focus();
        save();
        l.sync_panel_open = false;
        l.code_panel_open = false;
        code_panel.cache.reset();
        // The code panel has just been closed, so focus left in the code editor is handed to the
        // active page.
        if (focus.focused_field && focus.focused_field->tag() == Tag::CodeEditor) focus_active_page();
    }
    l.scripts_panel_open = true;
    // The blur comes before the new scope is stored, and only when it differs, so reopening on the
    // same scope keeps the cursor in the script.
    if (!(boxes.scripts_scope == chosen)) blur_scope_script();
    boxes.scripts_scope = chosen;
    // Without a requested kind the panel stays on the one it showed last.
    if (kind) scripts_panel.kind = *kind;
    save();
}

// The scope itself is kept, so the next toggle comes back to it as long as it still exists.
void VelmorApp::close_scripts_panel() {
    layout.scripts_panel_open = false;
    transient.scripts_scope_picker = false;
    if (focus.focused_field && focus.focused_field->tag() == Tag::ScopeScript) clear_focus();
}

void VelmorApp::toggle_scripts_panel() {
    if (layout.scripts_panel_open)
        close_scripts_panel();
    else
        open_scripts_panel(std::nullopt, std::nullopt);
}

void VelmorApp::blur_scope_script() {
    if (focus.focused_field && focus.focused_field->tag() == Tag::ScopeScript) clear_focus();
    // Dropped even when the field has no focus, because a suggestion list made for the old scope's
    // text would not fit the new one.
    focus.completions.script_completion.reset();
}

void VelmorApp::select_script_scope(ScriptsScope const& scope) {
    transient.scripts_scope_picker = false;
    // Picking the current scope just closes the picker; focus and completions stay.
    if (boxes.scripts_scope == scope) return;
    blur_scope_script();
    boxes.scripts_scope = scope;
}

void VelmorApp::set_scope_level(bool folder) {
    transient.scripts_scope_picker = false;
    if (scripts_panel.folder_level == folder) return;
    // Stays empty when no scope was set, or when the folder level is asked for and no folder is
    // found. The panel then has a level but no scope.
    std::optional<ScriptsScope> next;
    if (boxes.scripts_scope) {
        auto const& collection_id = boxes.scripts_scope->collection_id;
        if (!folder) {
            next = ScriptsScope{collection_id, std::nullopt};
        } else {
            auto const choices = script_scope_choices();
            // Walks the choices from the back, so the last folder on the request's path wins: with
            // collection C and folders A then B, the result is B. The id test ignores the active
            // request's path when the panel shows a different collection.
            for (auto it = choices.rbegin(); it != choices.rend() && !next; ++it)
                if (it->scope.collection_id == collection_id && it->scope.folder_id) next = it->scope;
            // Falls back to the first folder directly under the collection. Folders nested deeper
            // are not considered, and the test on next keeps later ones from replacing the first.
            if (!next)
                for (auto const& c : profile.collection_list())
                    if (c.id == collection_id)
                        for (auto const& item : c.items)
                            if (auto const* f = item.folder(); f && !next) next = ScriptsScope{c.id, f->id};
        }
    }
    scripts_panel.folder_level = folder;
    blur_scope_script();
    boxes.scripts_scope = next;
}

void VelmorApp::toggle_inherited_script_skip(std::optional<std::string_view> folder_id, ScriptKind kind) {
    auto key = shared_scripts::inherited_skip_key(folder_id, kind);
    auto& skips = active_tab_mut().request.runtime.skip_inherited;
    // A listed key is removed and an unlisted one appended, so two calls restore the same set,
    // though the key may end up last. The change is made to the active tab's request, not to the
    // shared script.
    if (auto it = std::find(skips.begin(), skips.end(), key); it != skips.end())
        skips.erase(it);
    else
        skips.push_back(std::move(key));
}

}  // namespace app
