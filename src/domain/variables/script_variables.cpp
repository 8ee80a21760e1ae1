/*
 * Builds the five variable scopes a script sees, applies the script's changes to them and looks
 * names up from the request outwards to the globals. merged() fills one ScopeMap per scope from
 * the context; insert_entries and insert_entry_refs then edit those maps through effective_scope,
 * which redirects a scope that is absent. A ScopeMap joins its own entries with an optional shared
 * tail, which it never edits: changed values and removed names are kept beside it. Kinds are held
 * apart from values in one map keyed by scope and name, except those of untouched tail rows, which
 * stay in the rows.
 */
#include "domain/variables/script_variables.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace domain::variables {

namespace {

// Must stand in the numeric order of VarScope, since scope_name indexes this array by the enum's
// value and scope_from_name casts the index back.
constexpr std::string_view kScopeNames[] = {"request", "folder", "environment", "collection", "global"};
constexpr VarScope kLookupOrder[] = {VarScope::Request, VarScope::Folder, VarScope::Environment,
                                     VarScope::Collection, VarScope::Global};

// Plain is stored as no entry at all, so setting a variable to Plain has to erase the kind an
// earlier value left behind.
void set_kind(std::map<std::pair<VarScope, std::string>, VariableKind>& kinds, VarScope scope,
              std::string_view name, VariableKind kind) {
    auto key = std::pair(scope, std::string(name));
    if (kind == VariableKind::Plain)
        kinds.erase(key);
    else
        kinds[std::move(key)] = kind;
}

// The list rule's row of each name, in the order the names first appear:
// the first enabled row, unless a later one is local and no local one came
// before it.
std::vector<EnvVar const*> picked_rows(std::vector<EnvVar> const& list) {
    std::vector<EnvVar const*> out;
    // Maps a name to its place in `out`, so a later local row can replace the pick without moving
    // it: A=1, B=2, A=3 local gives A=3, B=2.
    std::unordered_map<std::string_view, std::size_t> at;
    at.reserve(list.size());
    for (EnvVar const& v : list) {
        if (!v.enabled || v.key.empty()) continue;
        auto [it, fresh] = at.try_emplace(v.key, out.size());
        if (fresh)
            out.push_back(&v);
        else if (v.local && !out[it->second]->local)
            out[it->second] = &v;
    }
    return out;
}

// A table's rows are already enabled and unique by name, so they need no picking. The pointers
// lead into the list's own storage, which must stay alive and unchanged while they are used.
std::vector<EnvVar const*> picked_rows(EnvRows const& list) {
    if (VarTable const* table = list.table()) return table->rows();
    return picked_rows(*list.vector());
}

// Past this many rows a scope holds them as a shared tail, which the copies
// a run makes of its variables share instead of copying.
constexpr std::size_t kSharedFrom = 64;

void install(ScriptVariables& store, ScopeMap& target, VarScope scope, std::vector<EnvVar const*> const& rows,
             bool may_share = true) {
    // With 63 rows each is inserted and its kind recorded; with 64 they become the tail. set_tail
    // replaces an earlier tail, so a caller that will attach another one later must pass false.
    if (may_share && rows.size() >= kSharedFrom) {
        std::vector<EnvVar> copies;
        copies.reserve(rows.size());
        for (EnvVar const* row : rows) copies.push_back(*row);
        // The rows keep their kinds, which `kind_of` reads from the tail.
        target.set_tail(VarTable::from_rows(std::move(copies)));
        return;
    }
    for (EnvVar const* row : rows) {
        target.insert(row->key, row->value);
        set_kind(store.kinds, scope, row->key, kind_of(*row));
    }
}

// A large table is shared whole, as the runtime rows are.
void install(ScriptVariables& store, ScopeMap& target, VarScope scope, EnvRows const& rows) {
    if (VarTable const* table = rows.table(); table && table->size() >= kSharedFrom) {
        target.set_tail(*table);
        return;
    }
    install(store, target, scope, picked_rows(rows));
}

// `get` hides whether the changes come as values or as pointers. Changes apply in order, so a
// later one sees the effect of those before it.
template <class Get>
void apply_changes(ScriptVariables& s, std::size_t count, Get get) {
    for (std::size_t i = 0; i < count; ++i) {
        VariableChange const& c = get(i);
        VarScope const eff = s.effective_scope(c.scope);
        // The star is a wildcard only when unsetting; setting a variable named "*" stores it like
        // any other name.
        bool const clear_all = c.unset && c.name == "*";
        // Clearing a scope the request lacks does not clear the wider one.
        if (clear_all && eff != c.scope) continue;
        // Without an environment, unsetting one name in that scope therefore reaches the globals,
        // while a clear was skipped above.
        ScopeMap& target = s.map_of(eff);
        if (!c.unset) {
            // A change whose tag is not zero is passed over: neither the value nor the kind is
            // touched.
            if (c.value_tag != 0) continue;
            target.insert(c.name, c.value);
            set_kind(s.kinds, eff, c.name, c.kind);
        } else if (clear_all) {
            target.clear();
            // Kinds of all scopes share one map, so only the keys of the cleared scope go. Left
            // behind, they would give their kind to a later variable of the same name.
            std::erase_if(s.kinds, [&](auto const& entry) { return entry.first.first == eff; });
            if (c.scope == VarScope::Request) s.request_declared.clear();
        } else {
            target.remove(c.name);
            s.kinds.erase(std::pair(eff, c.name));
            if (c.scope == VarScope::Request) s.request_declared.remove(c.name);
        }
    }
}

}  // namespace

std::string_view scope_name(VarScope scope) { return kScopeNames[static_cast<std::size_t>(scope)]; }

std::optional<VarScope> scope_from_name(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kScopeNames); ++i)
        if (kScopeNames[i] == name) return static_cast<VarScope>(i);
    return std::nullopt;
}

namespace {

// Maps up to this size are searched in order; larger ones keep an index.
constexpr std::size_t kIndexFrom = 16;

std::size_t name_hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

// Finds a name among the map's own entries only, never in the tail. The index is an open-addressed
// table whose slots hold position + 1, with 0 for empty; a search starts at the hash and steps on,
// wrapping at the end, until it meets the name or an empty slot. The mask needs a power-of-two
// size, and the loop ends only because the index is never full.
std::optional<std::size_t> ScopeMap::position(std::string_view name) const {
    if (index_.empty()) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == name) return i;
        return std::nullopt;
    }
    std::size_t const mask = index_.size() - 1;
    for (std::size_t slot = name_hash(name) & mask;; slot = (slot + 1) & mask) {
        std::uint32_t const at = index_[slot];
        if (at == 0) return std::nullopt;
        if (entries_[at - 1].first == name) return at - 1;
    }
}

void ScopeMap::index_position(std::size_t position) {
    std::size_t const mask = index_.size() - 1;
    std::size_t slot = name_hash(entries_[position].first) & mask;
    while (index_[slot] != 0) slot = (slot + 1) & mask;
    index_[slot] = static_cast<std::uint32_t>(position + 1);
}

// With 16 entries the index gets 64 slots, which last up to 32 entries; the 33rd needs 66, so the
// size doubles to 128. Under 16 entries it stays empty, which tells position() to search in order.
void ScopeMap::rebuild_index() {
    index_.clear();
    if (entries_.size() < kIndexFrom) return;
    std::size_t size = 64;
    while (size < entries_.size() * 2) size *= 2;
    index_.assign(size, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) index_position(i);
}

// Tells whether the tail still offers the name, without regard to an own entry that hides it;
// callers check position() for that.
bool ScopeMap::tail_shows(std::string_view name) const {
    return tail_.find(name) &&
           std::find(tail_removed_.begin(), tail_removed_.end(), name) == tail_removed_.end();
}

// An own entry is overwritten first, then a visible tail row gets its new value beside the tail,
// and only a name found in neither is appended. A name removed from the tail and set again becomes
// an own entry, listed after the tail.
void ScopeMap::insert(std::string_view name, std::string_view value) {
    if (auto at = position(name)) {
        entries_[*at].second = std::string(value);
        return;
    }
    if (tail_shows(name)) {
        for (auto& [n, v] : tail_values_)
            if (n == name) {
                v = std::string(value);
                return;
            }
        tail_values_.emplace_back(std::string(name), std::string(value));
        return;
    }
    entries_.emplace_back(std::string(name), std::string(value));
    // Kept at most half full.
    if (entries_.size() * 2 > index_.size())
        rebuild_index();
    else
        index_position(entries_.size() - 1);
}

bool ScopeMap::remove(std::string_view name) {
    if (auto at = position(name)) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*at));
        // before_tail_ counts the entries listed ahead of the tail. If it is 3, removing position
        // 1 makes it 2, while removing position 3 leaves it alone.
        if (*at < before_tail_) --before_tail_;
        // Every entry after the erased one has moved down by one, so the stored positions no
        // longer hold.
        rebuild_index();
        return true;
    }
    if (!tail_shows(name)) return false;
    // The changed value goes too, and the name is noted as removed, since the tail itself may be
    // shared with other copies and stays as it is.
    std::erase_if(tail_values_, [&](Entry const& e) { return e.first == name; });
    tail_removed_.emplace_back(name);
    return true;
}

void ScopeMap::clear() {
    entries_.clear();
    index_.clear();
    before_tail_ = 0;
    tail_.clear();
    tail_values_.clear();
    tail_removed_.clear();
}

std::string const* ScopeMap::find(std::string_view name) const {
    if (auto at = position(name)) return &entries_[*at].second;
    if (!tail_shows(name)) return nullptr;
    for (auto const& [n, v] : tail_values_)
        if (n == name) return &v;
    // tail_shows has already found the row, so this second find is not null.
    return &tail_.find(name)->value;
}

// Own entries from before the tail come first, then the visible tail rows, then entries added
// later. With own A, a tail of A and B, and C set afterwards, the result is A, B, C, with A's
// value from the own entry.
std::vector<ScopeMap::Entry> ScopeMap::entries() const {
    if (tail_.empty()) return entries_;
    std::vector<Entry> out(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(before_tail_));
    for (EnvVar const* row : tail_.rows()) {
        if (position(row->key) || !tail_shows(row->key)) continue;
        std::string const* value = find(row->key);
        out.emplace_back(row->key, *value);
    }
    out.insert(out.end(), entries_.begin() + static_cast<std::ptrdiff_t>(before_tail_), entries_.end());
    return out;
}

// Counts with the same test entries() uses, so the two must change together. With a tail this
// walks every row, so it is not a cheap call.
std::size_t ScopeMap::size() const {
    if (tail_.empty()) return entries_.size();
    std::size_t shown = 0;
    for (EnvVar const* row : tail_.rows())
        if (!position(row->key) && tail_shows(row->key)) ++shown;
    return entries_.size() + shown;
}

// Drops all changes and removals made against the previous tail, and marks the present entries as
// the ones listed ahead of the new one.
void ScopeMap::set_tail(VarTable tail) {
    tail_ = std::move(tail);
    before_tail_ = entries_.size();
    tail_values_.clear();
    tail_removed_.clear();
}

// The tail's row only while it still supplies the value. Once a number row is overwritten with
// plain text, set_kind leaves no entry, and this null keeps kind_of from reporting the row's old
// number kind.
EnvVar const* ScopeMap::tail_row(std::string_view name) const {
    if (position(name) || !tail_shows(name)) return nullptr;
    for (auto const& [n, v] : tail_values_)
        if (n == name) return nullptr;
    return tail_.find(name);
}

// A missing folder falls back to the collection, or to the globals if that is missing too; a
// missing environment goes straight to the globals, not to the collection. The request is never
// redirected.
VarScope ScriptVariables::effective_scope(VarScope scope) const {
    switch (scope) {
        case VarScope::Folder:
            if (!no_folder) return scope;
            return no_collection ? VarScope::Global : VarScope::Collection;
        case VarScope::Environment: return no_environment ? VarScope::Global : scope;
        case VarScope::Collection: return no_collection ? VarScope::Global : scope;
        default: return scope;
    }
}

ScopeMap& ScriptVariables::map_of(VarScope scope) {
    // Keeps the switch in one place; the const_cast only takes off the const added in this same
    // expression.
    return const_cast<ScopeMap&>(static_cast<ScriptVariables const&>(*this).map_of(scope));
}

ScopeMap const& ScriptVariables::map_of(VarScope scope) const {
    switch (scope) {
        case VarScope::Request: return request;
        case VarScope::Folder: return folder;
        case VarScope::Environment: return environment;
        case VarScope::Collection: return collection;
        default: return global;
    }
}

void ScriptVariables::insert_entries(std::span<VariableChange const> changes) {
    apply_changes(*this, changes.size(), [&](std::size_t i) -> VariableChange const& { return changes[i]; });
}

void ScriptVariables::insert_entry_refs(std::span<VariableChange const* const> changes) {
    apply_changes(*this, changes.size(), [&](std::size_t i) -> VariableChange const& { return *changes[i]; });
}

// The kind is read from the scope that supplied the value, so a wider scope's kind for the same
// name never mixes in.
std::optional<std::pair<std::string, VariableKind>> ScriptVariables::lookup_in(std::string_view name) const {
    for (VarScope scope : kLookupOrder)
        if (std::string const* v = map_of(scope).find(name)) return std::pair(*v, kind_of(scope, name));
    return std::nullopt;
}

std::string const* ScriptVariables::value_of(std::string_view name) const {
    for (VarScope scope : kLookupOrder)
        if (std::string const* v = map_of(scope).find(name)) return v;
    return nullptr;
}

VariableKind ScriptVariables::kind_of(VarScope scope, std::string_view name) const {
    auto it = kinds.find(std::pair(scope, std::string(name)));
    // A recorded kind comes first; the tail is asked only for names with none, as install() does
    // not copy the kinds of shared rows.
    if (it != kinds.end()) return it->second;
    if (EnvVar const* row = map_of(scope).tail_row(name)) return variables::kind_of(*row);
    return VariableKind::Plain;
}

// Builds the scopes from narrow to wide except the environment, which comes last because two
// environments may have to be joined. Rows are resolved before they are installed, so disabled and
// unnamed ones do not reach a scope.
ScriptVariables VariableContext::merged() const {
    VariableContext const& context = *this;
    ScriptVariables s;
    // The request's own rows stay its own: the runtime rows are its tail.
    install(s, s.request, VarScope::Request, picked_rows(context.request_variables), false);
    if (!context.runtime.empty()) {
        // A runtime row wins over the request's own row of its name unless
        // that one is local; the rest follow the request's own, shared.
        for (auto const& [name, value] : s.request.entries()) {
            // entries() returned a copy, so the insert below may change the map during the loop.
            // With own token=a and runtime token=b the request shows b in the own row's place, or
            // a if the own row is local.
            EnvVar const* own = find_entry_in_list(context.request_variables, name);
            EnvVar const* row = context.runtime.find(name);
            if (!row || (own && own->local)) continue;
            s.request.insert(name, row->value);
            set_kind(s.kinds, VarScope::Request, name, kind_of(*row));
        }
        // Attached whatever its size, and after the loop: own entries hide tail rows of the same
        // name, so the values chosen above stand.
        s.request.set_tail(context.runtime);
    }
    install(s, s.folder, VarScope::Folder, picked_rows(context.collection.folder_variables));
    install(s, s.collection, VarScope::Collection, context.collection.variables);
    install(s, s.global, VarScope::Global, context.globals.variables);

    Environment const* coll_env = context.active_collection_environment();
    Environment const* work_env = context.active_workspace_environment();
    // With at most one environment there is nothing to join, so its table can be shared whole.
    // With none the scope stays empty, and no_environment sends its writes to the globals.
    if (!coll_env || !work_env) {
        if (coll_env || work_env)
            install(s, s.environment, VarScope::Environment, (coll_env ? coll_env : work_env)->variables);
        // Copied once the runtime rows are in, so it starts equal to the request scope; later sets
        // change only the request, while unsets reach both.
        s.request_declared = s.request;
        s.no_environment = !coll_env && !work_env;
        return s;
    }
    // A name in both environments takes the collection environment's value and kind.
    std::vector<EnvVar const*> rows;
    if (coll_env) rows = picked_rows(coll_env->variables);
    if (work_env) {
        // Holds only the names picked from the collection environment, so a row disabled there
        // does not hide an enabled workspace row of the same name.
        std::unordered_set<std::string_view> taken;
        for (EnvVar const* row : rows) taken.insert(row->key);
        for (EnvVar const* row : picked_rows(work_env->variables))
            if (!taken.contains(row->key)) rows.push_back(row);
    }
    install(s, s.environment, VarScope::Environment, rows);
    s.request_declared = s.request;
    s.no_environment = !coll_env && !work_env;
    return s;
}

}  // namespace domain::variables
