/*
 * Judges whether a text has what it needs in a Rhai-syntax run, without running it. gap() picks
 * the phase for the script kind, reuses a kept answer if there is one, and otherwise compiles the
 * text against the run's scope and walks the syntax tree. Undefined variables surface as compile
 * errors; missing functions and methods are found by Walk, which consults the script's own
 * functions, the engine's registry and the values in the scope. A method call whose receiver
 * cannot be traced to one of those values is passed over, so an empty answer means nothing missing
 * was found, not that the script will succeed.
 */
#include "domain/script/rhai_run_check.h"

#include <unordered_map>
#include <vector>

#include "domain/script/engine_build.h"
#include "domain/script/run_state.h"
#include "domain/script/script_maps.h"
#include "platform/rhai/engine.h"

namespace domain::script {

namespace rhai = platform::rhai;

// One phase's engine as a Rhai-syntax run builds it, and the values such a
// run hands its script.
struct RhaiRunCheck::Phase {
    rhai::Engine engine;
    rhai::Scope scope;
    // Collections repeat the same script across many requests.
    std::unordered_map<std::string, std::optional<std::string>> answers;
};

namespace {

using rhai::Node;
using rhai::NodeKind;

// The values of a Rhai run, made the way the runs make them.
rhai::Scope run_values(bool before_request, ScriptRunState const& run) {
    rhai::Scope scope;
    // Default-made records are enough here: the walk looks at which members the maps have and of
    // what kind, not at real request data.
    request::RequestState const request;
    if (!before_request) {
        response::ResponseRecord const record;
        auto map = script_response_map(record);
        scope.push("res", rhai::Value::map(map));
        if (rhai::Value const* cookies = map.find("cookies")) scope.push("cookies", *cookies);
    }
    scope.push("req", rhai::Value::map(script_request_map(request)));
    scope.push("info", rhai::Value::map(script_info_map(run)));
    scope.push("data", rhai::Value::map(script_data_map(IterationData{})));
    return scope;
}

// The arity counts the receiver, so callers pass at least 1 and front() has an element to return.
// The other parameters are not compared, since argument types are unknown before a run.
bool accepts_first(rhai::NativeEntry const& e, std::size_t arity, rhai::Value const& receiver) {
    if (e.params.size() != arity) return false;
    auto const& first = e.params.front();
    if (first.any) return true;
    auto kind = receiver.deref().kind();
    return first.kind == kind;
}

class Walk {
public:
    Walk(rhai::Engine const& engine, rhai::Scope const& scope, rhai::Ast const& ast)
        : engine_(engine), scope_(scope), ast_(ast) {}

    // Holds the first thing found missing; node() returns at once when it is set, so a later find
    // cannot replace it.
    std::optional<std::string> gap;

    void program(rhai::Program const& p) {
        node(p.body);
        // Anonymous functions are left out because they are walked at their Closure node, where
        // the enclosing closures needed to resolve captures are known.
        for (auto const& f : p.fns)
            if (!f->anonymous) function(*f, /*closure=*/false);
    }

private:
    rhai::Engine const& engine_;
    rhai::Scope const& scope_;
    rhai::Ast const& ast_;
    // The closures being walked, innermost last; named functions see no
    // outer scope.
    std::vector<rhai::FnDef const*> closures_;

    // A closure is walked with the enclosing closures still on the list; a named function starts
    // from an empty one, so its captures cannot resolve into the code around it. The saved list is
    // put back afterwards for the siblings that follow.
    void function(rhai::FnDef const& f, bool closure) {
        auto saved = std::move(closures_);
        closures_ = closure ? saved : std::vector<rhai::FnDef const*>{};
        closures_.push_back(&f);
        node(f.body);
        closures_ = std::move(saved);
    }

    // The run's own value a name stands for at this node, if it is one.
    rhai::Value const* run_value(Node const* n) const {
        // Null stands for "not known" throughout, and method() then reports nothing. A property
        // chain is resolved from its root outwards: for `res.a.b` the scope gives `res`, its map
        // gives `a`, and that map gives `b`; a missing entry or a non-map on the way ends in null.
        if (!n) return nullptr;
        if (n->kind == NodeKind::GlobalVar) return scope_.get(n->name);
        if (n->kind == NodeKind::Prop) {
            auto const* object = run_value(n->a);
            if (!object || object->deref().kind() != rhai::Kind::Map) return nullptr;
            return object->deref().entries().find(n->name);
        }
        if (n->kind != NodeKind::Capture) return nullptr;
        // Follow the capture out through the enclosing closures.
        auto index = n->slot;
        // The index is a position in the captures of the closure at hand. If the innermost
        // closure's capture 0 names index 2 of its parent, the next turn reads the parent's
        // captures[2]; a Global source there ends in a scope lookup. A Slot source is a local,
        // whose value is unknown here.
        for (auto it = closures_.rbegin(); it != closures_.rend(); ++it) {
            auto const& captures = (*it)->captures;
            if (index < 0 || static_cast<std::size_t>(index) >= captures.size()) return nullptr;
            auto const& source = captures[static_cast<std::size_t>(index)];
            if (source.from == rhai::CaptureSource::Global) return scope_.get(source.name);
            if (source.from == rhai::CaptureSource::Slot) return nullptr;
            index = source.index;
        }
        return nullptr;
    }

    // Recurses through Prop nodes just as run_value() does, and is called after that has resolved
    // the receiver, so the chain ends at a named node.
    std::string receiver_text(Node const* n) const {
        if (n->kind == NodeKind::Prop) return receiver_text(n->a) + "." + n->name;
        return n->name;
    }

    bool has_script_fn(std::string_view name, std::size_t arity) const {
        return ast_.has_function(name, arity);
    }

    // Name and argument count must both match: a function registered with two parameters does not
    // satisfy a call with one.
    void call(Node const* n) {
        if (n->flags & rhai::kSpecialName) return;
        auto argc = n->list.size();
        if (has_script_fn(n->name, argc) || engine_.has_native(n->name, argc)) return;
        gap = "calls " + n->name + ", which a Rhai script does not have";
    }

    void method(Node const* n) {
        if (n->flags & rhai::kSpecialName) return;
        auto const* receiver = run_value(n->a);
        if (!receiver) return;
        auto argc = n->list.size();
        auto const& value = receiver->deref();
        // A function stored in the map under that name answers the call, whatever its parameter
        // count. A member of another kind does not, and the search goes on to script and native
        // functions.
        if (value.kind() == rhai::Kind::Map) {
            auto const* member = value.entries().find(n->name);
            if (member && member->deref().kind() == rhai::Kind::Fn) return;
        }
        if (has_script_fn(n->name, argc)) return;
        // Natives take the receiver as their first parameter, hence the extra one: `res.f(1)`
        // looks for a script function f with 1 parameter but a native f with 2, the first
        // accepting a map.
        if (engine_.has_native_where(
                n->name, [&](rhai::NativeEntry const& e) { return accepts_first(e, argc + 1, value); }))
            return;
        gap = "calls " + receiver_text(n->a) + "." + n->name + "(), which a Rhai script's " +
              receiver_text(n->a) + " does not have";
    }

    // Checks a node before its children, so for `a(b())` with both missing the answer names a.
    // Null children are allowed, which lets the recursion below pass the optional links unchecked.
    void node(Node const* n) {
        if (!n || gap) return;
        switch (n->kind) {
            case NodeKind::Call: call(n); break;
            case NodeKind::MethodCall: method(n); break;
            case NodeKind::Closure:
                if (n->fn) function(*n->fn, /*closure=*/true);
                break;
            default: break;
        }
        node(n->a);
        node(n->b);
        node(n->c);
        for (auto const* child : n->list) node(child);
        for (auto const& c : n->cases) {
            node(c.cond);
            node(c.body);
        }
        node(n->default_case);
    }
};

std::unique_ptr<RhaiRunCheck::Phase> build_phase(bool before_request) {
    auto state = new_script_run_state();
    state.syntax = ScriptSyntax::rhai;
    auto journal = std::make_shared<ScriptVarJournal>();
    auto results = std::make_shared<TestResultList>();
    auto loop = std::make_shared<event_loop::EventLoop>(results);
    // A sender that is never called: only the registry is read.
    auto sender = std::make_shared<SendCallback const>(
        [](request::RequestState) { return response::ResponseRecord{}; });
    auto groups = installed_engine_groups();
    auto phase = std::make_unique<RhaiRunCheck::Phase>();
    phase->engine = before_request ? register_request_api(journal, results, sender, state, loop, groups)
                                   : register_response_api(results, journal, state, sender, loop, groups);
    // Makes the compiler reject names that are neither declared nor in the scope; find_gap()
    // depends on that error to report unknown variables.
    phase->engine.strict_variables = true;
    phase->scope = run_values(before_request, state);
    return phase;
}

}  // namespace

// These are defaulted here rather than in the header because destroying a unique_ptr<Phase> needs
// the complete type.
RhaiRunCheck::RhaiRunCheck() = default;
RhaiRunCheck::~RhaiRunCheck() = default;
RhaiRunCheck::RhaiRunCheck(RhaiRunCheck&&) noexcept = default;
RhaiRunCheck& RhaiRunCheck::operator=(RhaiRunCheck&&) noexcept = default;

RhaiRunCheck::Phase& RhaiRunCheck::phase(ScriptKind kind) {
    // Kinds other than before_request share the one after-response phase, and with it the kept
    // answers.
    auto& slot = kind == ScriptKind::before_request ? before_ : after_;
    if (!slot) slot = build_phase(kind == ScriptKind::before_request);
    return *slot;
}

std::optional<std::string> RhaiRunCheck::gap(ScriptKind kind, std::string_view text) {
    auto& p = phase(kind);
    auto known = p.answers.find(std::string(text));
    // The outer lookup tells whether the text was seen; the stored optional may itself be empty,
    // which is a kept "no gap".
    if (known != p.answers.end()) return known->second;
    auto answer = find_gap(p, text);
    p.answers.emplace(std::string(text), answer);
    return answer;
}

std::optional<std::string> RhaiRunCheck::find_gap(Phase& p, std::string_view text) {
    auto compiled = p.engine.compile(text, &p.scope);
    if (!compiled) {
        auto const& message = compiled.error().message;
        constexpr std::string_view kUndefined = "Undefined variable: ";
        // The error "Undefined variable: pm" becomes "uses pm, which a Rhai script does not have";
        // other parse errors are passed on with their full text.
        if (message.starts_with(kUndefined))
            return "uses " + message.substr(kUndefined.size()) + ", which a Rhai script does not have";
        return "its Rhai form does not compile: " + compiled.error().to_string();
    }
    Walk walk(p.engine, p.scope, *compiled);
    if (compiled->program) {
        walk.program(*compiled->program);
    } else {
        // Without a single program the text's bodies are walked in turn by the same Walk, so the
        // first gap among them is the one returned.
        for (auto const& body : compiled->bodies()) walk.program(*body);
    }
    return walk.gap;
}

}  // namespace domain::script
