// The variable scopes behind `pm.globals`, `pm.environment`,
// `pm.collectionVariables`, `pm.variables` and `pm.iterationData` (and the
// SDK's free-standing `VariableScope`), with the mutation tracker a scope
// hands out. Reads see the run's variables plus what the script changed so
// far; writes of the run's scopes go into the run's journal, which the
// script run folds into the request's variables when the script ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "domain/script/postman/host_object.h"
#include "domain/script/postman/sandbox.h"
#include "domain/variables/script_variables.h"

namespace domain::script::postman {

// Tier: one scope of the run; merged: every scope and the data row in order
// of precedence, writing to the request scope; own: a list of its own.
enum class PmScopeBacking : std::uint8_t { tier = 0, merged = 1, own = 2 };

using PmScopeEntry = std::tuple<std::string, rhai::Value, variables::VariableKind>;
using PmNamedValues = std::vector<std::pair<std::string, rhai::Value>>;

class PmVariableScope : public HostObject {
public:
    static std::shared_ptr<PmVariableScope> new_tier(SharedPmState const& state, variables::VarScope scope);
    static std::shared_ptr<PmVariableScope> new_merged(SharedPmState const& state);
    // `state` may be null (the SDK's scopes reach nothing outside themselves).
    static std::shared_ptr<PmVariableScope> new_own(SharedPmState const& state, PmNamedValues values);

    std::string_view type_name() const override { return "VariableScope"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override;
    std::vector<std::string> keys() const override;
    rhai::Value to_json() const override;

    std::optional<rhai::Value> lookup(std::string_view name) const;
    void assign(std::string_view name, rhai::Value const& value);
    void unset(std::string_view name);
    void clear();
    std::vector<PmScopeEntry> entries() const;
    PmNamedValues visible_variables() const;
    // How many variable changes the run has recorded, and a tier's visible
    // variables as they stood after the first `changes` of them: a copy made
    // only when a script first reads it still shows the scope as it was.
    std::size_t changes_recorded() const;
    PmNamedValues visible_variables_as_of(std::size_t changes) const;
    // {{name}} placeholders filled from the visible variables, then dynamic ones.
    std::string replace_in(std::string_view text) const;

    // The run's variables as the script sees them now: the start state with
    // the journal's changes (the first `changes` of them) and the
    // request-scope values applied.
    static variables::ScriptVariables snapshot(PmSandboxState const& state,
                                               std::size_t changes = static_cast<std::size_t>(-1));

    std::string id;
    std::optional<std::string> name;
    PmScopeBacking backing = PmScopeBacking::own;
    variables::VarScope tier = variables::VarScope::Request;
    PmNamedValues own_values;
    std::shared_ptr<std::uint64_t> mutation_count = std::make_shared<std::uint64_t>(0);
    std::weak_ptr<PmSandboxState> state;

private:
    SharedPmState run() const;
    std::vector<PmScopeEntry> entries_as_of(std::size_t changes) const;
};

class PmMutationTracker : public HostObject {
public:
    explicit PmMutationTracker(std::shared_ptr<std::uint64_t> count) : count_(std::move(count)) {}
    std::string_view type_name() const override { return "MutationTracker"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override { return {"count"}; }

private:
    std::shared_ptr<std::uint64_t> count_;
};

// The value `set` stores for a type argument ("string", "number", "boolean",
// "object"/"array"; anything else keeps the value).
rhai::Value coerce_typed(rhai::Value const& value, rhai::Value const& type);

}  // namespace domain::script::postman
