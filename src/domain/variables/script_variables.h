// The variable store of one request run: the five scopes as insertion-ordered
// maps, the request scope as declared, the kinds of typed variables, and the
// rules by which script changes land in the scopes a request actually has.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/variables/env_var.h"
#include "domain/variables/var_table.h"
#include "domain/variables/variable_context.h"

namespace domain::variables {

// Numbered in lookup order, narrowest first.
enum class VarScope : std::uint8_t { Request = 0, Folder = 1, Environment = 2, Collection = 3, Global = 4 };

std::string_view scope_name(VarScope scope);  // "request", "folder", ...
std::optional<VarScope> scope_from_name(std::string_view name);

// Inserting an existing name replaces its value in place; a new name goes
// last. Past a few entries an index of positions by name keeps inserts and
// lookups constant time, so a scope of thousands of variables costs no more
// a name than a short one.
//
// A map may also end in a shared tail of rows (the session's runtime
// variables in the request scope), which a copy shares rather than copies:
// its own entries come first, then the tail's rows it does not itself hold,
// then the names it took after the tail. Replacing or removing a tail row
// changes this map alone.
class ScopeMap {
public:
    using Entry = std::pair<std::string, std::string>;
    void insert(std::string_view name, std::string_view value);
    bool remove(std::string_view name);
    void clear();
    std::string const* find(std::string_view name) const;
    // Every entry in order.
    std::vector<Entry> entries() const;
    // Calls f(name, value) for every entry in order, without copying a map
    // that has no tail.
    template <class F>
    void for_each(F&& f) const {
        if (tail_.empty()) {
            for (auto const& [name, value] : entries_) f(name, value);
            return;
        }
        for (auto const& [name, value] : entries()) f(name, value);
    }
    std::size_t size() const;
    // Puts `tail` after the entries the map holds now.
    void set_tail(VarTable tail);
    // The tail row the name's value comes from, if it comes from one.
    EnvVar const* tail_row(std::string_view name) const;
    friend bool operator==(ScopeMap const& a, ScopeMap const& b) { return a.entries() == b.entries(); }

private:
    std::optional<std::size_t> position(std::string_view name) const;
    void index_position(std::size_t position);
    void rebuild_index();
    bool tail_shows(std::string_view name) const;

    // Its own entries: those before the tail, then those after it.
    std::vector<Entry> entries_;
    std::size_t before_tail_ = 0;
    // Open addressing over positions in `entries_` plus one (0: empty);
    // empty while the map is small.
    std::vector<std::uint32_t> index_;
    VarTable tail_;
    // Tail rows replaced in place, and tail rows removed.
    std::vector<Entry> tail_values_;
    std::vector<std::string> tail_removed_;
};

// One change a script recorded. Only value tag 0 (a text value) carries a value
// this store takes; an unset of "*" clears a whole scope.
struct VariableChange {
    std::uint8_t value_tag = 0;
    std::string value;
    std::string name;
    bool unset = false;
    VariableKind kind = VariableKind::Plain;
    VarScope scope = VarScope::Request;
    // A script's runtime value carried over to the rest of the run.
    bool runtime = false;
    // A Bruno runtime variable: it lasts for the session, never in a file.
    bool session = false;
};

struct ScriptVariables {
    ScopeMap request;
    ScopeMap folder;
    ScopeMap environment;
    ScopeMap collection;
    ScopeMap global;
    ScopeMap request_declared;
    // Kinds other than plain text, by scope number then name bytes.
    std::map<std::pair<VarScope, std::string>, VariableKind> kinds;
    bool no_environment = false;
    bool no_collection = false;
    bool no_folder = false;

    // Where a change or read naming `scope` goes when the request lacks it.
    VarScope effective_scope(VarScope scope) const;
    ScopeMap& map_of(VarScope scope);
    ScopeMap const& map_of(VarScope scope) const;

    void insert_entries(std::span<VariableChange const> changes);
    void insert_entry_refs(std::span<VariableChange const* const> changes);

    std::optional<std::pair<std::string, VariableKind>> lookup_in(std::string_view name) const;
    std::string const* value_of(std::string_view name) const;
    VariableKind kind_of(VarScope scope, std::string_view name) const;
};

}  // namespace domain::variables
