/*
 * Carries the host side of running scripts: variables, native functions, compiling and evaluation.
 * Text is compiled to an Ast, whose bodies each run in an Interp of their own, with a Scope
 * carrying top-level variables between them and back to the host. Native code gets back into the
 * running Interp through CallContext. Native functions sit in the engine's own table, the shared
 * tables and the standard table, searched in that order. Lookups cached in syntax nodes depend on
 * the engine's stamp, so a change to the set of functions must take a new one.
 */
#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"

#include <atomic>
#include <cstdio>

#include "platform/rhai/interp.h"
#include "platform/rhai/parser.h"

namespace platform::rhai {

// ---- Scope ----

Scope::Entry* Scope::find(std::string_view name) {
    // Searches from the newest entry back, so a name pushed twice gives the later variable. The
    // `i-- > 0` form keeps the unsigned index from wrapping and does nothing on an empty scope.
    for (size_t i = entries_.size(); i-- > 0;)
        if (entries_[i].name == name) return &entries_[i];
    return nullptr;
}

expected<void, EvalError> Scope::set_value(std::string_view name, Value v) {
    Entry* e = find(name);
    if (!e) {
        push(std::string(name), std::move(v));
        return {};
    }
    if (e->constant)
        return platform::unexpected(
            make_error(ErrorKind::AssignmentToConstant, "Cannot modify constant " + std::string(name)));
    // Writes through a shared cell instead of replacing it, so closures that captured the variable
    // see the new value.
    e->value.deref_mut() = std::move(v);
    return {};
}

// An empty result means there is no such variable, which is not the same as false for one that can
// be changed.
std::optional<bool> Scope::is_constant(std::string_view name) const {
    for (size_t i = entries_.size(); i-- > 0;)
        if (entries_[i].name == name) return entries_[i].constant;
    return std::nullopt;
}

// Takes out the newest entry of that name only; an older one it was hiding becomes visible again.
std::optional<Value> Scope::remove(std::string_view name) {
    for (size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i].name != name) continue;
        Value v = std::move(entries_[i].value);
        entries_.erase(entries_.begin() + static_cast<long>(i));
        return v;
    }
    return std::nullopt;
}

Value const* Scope::get(std::string_view name) const {
    for (size_t i = entries_.size(); i-- > 0;)
        if (entries_[i].name == name) return &entries_[i].value;
    return nullptr;
}

// Does not look at the constant flag, unlike set_value, so it also overwrites constants and has no
// error to return.
void Scope::set_or_push(std::string_view name, Value v) {
    if (Entry* e = find(name)) {
        e->value.deref_mut() = std::move(v);
        return;
    }
    push(std::string(name), std::move(v));
}

// ---- CallContext ----

Engine& CallContext::engine() const { return interp_.eng; }
size_t CallContext::call_level() const { return interp_.level; }

// The Interp reports failure by returning false and holding the error, which take_error hands
// over. The three calls after this one follow the same pattern, and `out` counts only when the
// call returned true.
expected<Value, EvalError> CallContext::call_fn_ptr(Value const& fn, std::vector<Value> args,
                                                    Value* this_ptr) {
    Value out;
    if (!interp_.call_value(fn, args, this_ptr, pos_, out)) return platform::unexpected(interp_.take_error());
    return out;
}

expected<Value, EvalError> CallContext::call_fn(std::string_view name, std::vector<Value> args) {
    Value out;
    if (!interp_.call_named(name, args, pos_, out)) return platform::unexpected(interp_.take_error());
    return out;
}

expected<Value, EvalError> CallContext::call_method(std::string_view name, Value& this_ptr,
                                                    std::vector<Value> args) {
    Value out;
    if (!interp_.call_method_named(name, this_ptr, args, pos_, out))
        return platform::unexpected(interp_.take_error());
    return out;
}

expected<Value, EvalError> CallContext::get_property(Value const& obj, std::string const& name) {
    Value out;
    if (!interp_.prop_value(obj, name, out, pos_)) return platform::unexpected(interp_.take_error());
    return out;
}

// Lists the names of the parameters a caller still has to supply, or nothing when they cannot be
// told. A closure with capture x and parameters a and b, with one value curried, gives a and b,
// since the curried value fills x.
std::optional<std::vector<std::string>> CallContext::fn_params(Value const& fn) const {
    Value const& v = fn.deref();
    if (v.kind() != Kind::Fn) return std::nullopt;
    FnObj const& fo = v.fn_ptr();
    std::vector<std::string> names;
    if (fo.native) {
        if (!fo.native->params) return std::nullopt;
        names = *fo.native->params;
    } else {
        FnDef const* def = fo.def.get();
        if (!def) {
            // A name: only when it names exactly one script function.
            FnLib const* libs[2] = {fo.env ? fo.env->lib.get() : nullptr, interp_.fr.lib};
            for (FnLib const* lib : libs) {
                if (!lib) continue;
                auto it = lib->by_name.find(fo.name);
                if (it == lib->by_name.end()) continue;
                if (it->second.size() != 1) return std::nullopt;
                def = it->second.front();
                break;
            }
        }
        if (!def) return std::nullopt;
        // Captured variables come first among the arguments.
        for (size_t i = 0; i < def->ncaptures; ++i) names.push_back(def->captures[i].name);
        names.insert(names.end(), def->params.begin(), def->params.end());
    }
    // More values may be curried than there are names; without the limit the erase would run past
    // the end.
    size_t curried = std::min(fo.curried.size(), names.size());
    names.erase(names.begin(), names.begin() + static_cast<long>(curried));
    return names;
}

std::optional<size_t> CallContext::fn_param_count(Value const& fn) const {
    auto p = fn_params(fn);
    if (!p) return std::nullopt;
    return p->size();
}

// The function is boxed behind a shared pointer to const. Leaving `params` empty means fn_params
// and fn_param_count have no answer for this pointer.
Value native_fn_ptr(std::string name, NativeFn fn, std::optional<std::vector<std::string>> params) {
    Value v = Value::fn(std::move(name));
    v.fn_ptr().native = std::make_shared<NativeFnBox const>(NativeFnBox{std::move(fn), std::move(params)});
    return v;
}

std::string CallContext::display(Value const& v) const { return interp_.eng.display(v); }
std::string CallContext::debug(Value const& v) const { return interp_.eng.debug(v); }

std::optional<EvalError> CallContext::memory_error(size_t more) const {
    if (interp_.memory_fits(more)) return std::nullopt;
    return interp_.memory_error(pos_);
}

// ---- Engine ----

namespace {

// Stamps are unique across all engines, because the nodes of one Ast can be run by several of them
// and cache native lookups under the stamp. Counting starts at 1, so the 0 of a fresh node matches
// no engine.
uint64_t next_stamp() {
    static std::atomic<uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

bool param_matches(ParamType const& p, Value const& raw) {
    // Not a mismatch as such: find_native sees the false, checks `any` itself and counts the
    // argument as a wildcard instead of an exact match.
    if (p.any) return false;
    Value const* v = readable(raw);
    // A cell being written reads as holding nothing of the kind asked for.
    if (!v) return false;
    if (p.kind != v->kind()) return false;
    // A parameter of custom kind with no type name takes custom objects of any type.
    if (p.kind == Kind::Custom && !p.custom.empty()) return p.custom == v->custom_obj().type_name;
    return true;
}

bool same_params(std::vector<ParamType> const& a, std::vector<ParamType> const& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].any != b[i].any || a[i].kind != b[i].kind || a[i].custom != b[i].custom) return false;
    return true;
}

}  // namespace

// Replaces an overload with the same parameters in place, otherwise appends. The list type
// matters: std::list never moves its entries, so pointers to NativeEntry handed out by find_native
// stay valid when more overloads are added.
void NativeTable::add(NativeEntry e) {
    auto& list = by_name_[e.name];
    for (auto& old : list) {
        if (same_params(old.params, e.params)) {
            old.fn = std::move(e.fn);
            old.by_ref = e.by_ref;
            old.pure = e.pure;
            return;
        }
    }
    list.push_back(std::move(e));
}

std::list<NativeEntry> const* NativeTable::overloads(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : &it->second;
}

size_t NativeTable::size() const {
    size_t n = 0;
    for (auto const& [name, list] : by_name_) n += list.size();
    return n;
}

std::shared_ptr<NativeTable const> build_standard_table() {
    // Must be a raw engine: the default constructor asks for standard_table(), which is still
    // being built here, and would enter its own initialisation again.
    Engine pk{Engine::RawTag{}};
    register_core_functions(pk);
    register_standard_packages(pk);
    return std::make_shared<NativeTable const>(std::move(pk.natives_));
}

std::shared_ptr<NativeTable const> standard_table() {
    // Built on first use and then shared by the engines that are constructed by default, so the
    // packages are registered once for the process.
    static std::shared_ptr<NativeTable const> const table = build_standard_table();
    return table;
}

Engine::Engine(RawTag) : stamp_(next_stamp()) {}

Engine::Engine() : standard_(standard_table()), stamp_(next_stamp()) {
    // The length is passed along because a string_view need not end in a null character.
    print_ = [](std::string_view s) { std::printf("%.*s\n", static_cast<int>(s.size()), s.data()); };
    debug_ = [](std::string_view s, Position p) {
        if (p.known())
            std::printf("%u:%u | %.*s\n", p.line, p.column, static_cast<int>(s.size()), s.data());
        else
            std::printf("%.*s\n", static_cast<int>(s.size()), s.data());
    };
    resolver_ = file_module_resolver();
}

// The core functions go into the engine's own table and there is no standard table. Neither the
// output hooks nor the module resolver are set here, unlike in the default constructor.
Engine Engine::raw() {
    Engine e{RawTag{}};
    register_core_functions(e);
    return e;
}

// The copy takes a fresh stamp because its own table holds new entries at other addresses. Under
// the old stamp, a node could go on using a pointer into the original engine, which may change or
// be gone.
Engine::Engine(Engine const& o)
    : limits(o.limits),
      fail_on_missing_property(o.fail_on_missing_property),
      strict_variables(o.strict_variables),
      lazy_missing_captures(o.lazy_missing_captures),
      operand_text(o.operand_text),
      mixed_operator(o.mixed_operator),
      callback_truthy(o.callback_truthy),
      past_end_reads_unit(o.past_end_reads_unit),
      callbacks_take_the_array(o.callbacks_take_the_array),
      natives_(o.natives_),
      shared_(o.shared_),
      standard_(o.standard_),
      stamp_(next_stamp()),
      print_(o.print_),
      debug_(o.debug_),
      progress_(o.progress_),
      resolver_(o.resolver_),
      variable_resolver_(o.variable_resolver_),
      type_names_(o.type_names_),
      shared_type_names_(o.shared_type_names_),
      run_data_(o.run_data_) {}

// Moving keeps the entries where they are, so lookups cached under the
// stamp stay right.
Engine::Engine(Engine&& o) noexcept
    : limits(o.limits),
      fail_on_missing_property(o.fail_on_missing_property),
      strict_variables(o.strict_variables),
      lazy_missing_captures(o.lazy_missing_captures),
      operand_text(o.operand_text),
      mixed_operator(o.mixed_operator),
      callback_truthy(o.callback_truthy),
      past_end_reads_unit(o.past_end_reads_unit),
      callbacks_take_the_array(o.callbacks_take_the_array),
      natives_(std::move(o.natives_)),
      shared_(std::move(o.shared_)),
      standard_(std::move(o.standard_)),
      stamp_(o.stamp_),
      print_(std::move(o.print_)),
      debug_(std::move(o.debug_)),
      progress_(std::move(o.progress_)),
      resolver_(std::move(o.resolver_)),
      variable_resolver_(std::move(o.variable_resolver_)),
      type_names_(std::move(o.type_names_)),
      shared_type_names_(std::move(o.shared_type_names_)),
      run_data_(std::move(o.run_data_)) {
    // The entries now belong to the new engine along with the old stamp; the emptied one needs
    // another so that it does not match lookups cached for them.
    o.stamp_ = next_stamp();
}

Engine& Engine::operator=(Engine const& o) {
    if (this != &o) {
        // Going through a copy gives the fresh stamp of the copy constructor, and if copying
        // throws, this engine is left as it was.
        Engine copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Engine& Engine::operator=(Engine&& o) noexcept {
    if (this == &o) return *this;
    limits = o.limits;
    fail_on_missing_property = o.fail_on_missing_property;
    strict_variables = o.strict_variables;
    lazy_missing_captures = o.lazy_missing_captures;
    operand_text = o.operand_text;
    mixed_operator = o.mixed_operator;
    callback_truthy = o.callback_truthy;
    past_end_reads_unit = o.past_end_reads_unit;
    callbacks_take_the_array = o.callbacks_take_the_array;
    natives_ = std::move(o.natives_);
    shared_ = std::move(o.shared_);
    standard_ = std::move(o.standard_);
    // The stamp travels with the tables moved above, as in the move constructor.
    stamp_ = o.stamp_;
    o.stamp_ = next_stamp();
    print_ = std::move(o.print_);
    debug_ = std::move(o.debug_);
    progress_ = std::move(o.progress_);
    resolver_ = std::move(o.resolver_);
    variable_resolver_ = std::move(o.variable_resolver_);
    type_names_ = std::move(o.type_names_);
    shared_type_names_ = std::move(o.shared_type_names_);
    run_data_ = std::move(o.run_data_);
    return *this;
}

// Gives display and debug a way to let a custom type's own `to_string` or `to_debug` make the
// text. The returned function holds a bare `this`, so it must not outlive the engine or be kept
// across a move. It returns false to leave the text to the caller.
CustomText Engine::custom_text() const {
    return [this](Value const& v, bool debug, std::string& out) {
        Value const* args[1] = {&v};
        char const* name = debug ? "to_debug" : "to_string";
        NativeEntry const* e = find_native(name, args);
        // Only an overload declared for custom objects counts. The general `to_string` takes any
        // value and calls display itself, so using it here would lead straight back.
        if (!e || e->params.empty() || e->params[0].kind != Kind::Custom) return false;
        // The native call needs an Interp, so it gets a throwaway one with an empty scope and
        // program. An error raised there goes away with it, and the result is just false.
        Scope none;
        auto prog = std::make_shared<Program>();
        Interp in(const_cast<Engine&>(*this), &none, prog, prog->lib.get());
        // The native function gets pointers it can write through, while `v` is const; the copy
        // stands between them.
        Value copy = v;
        Value* ptrs[1] = {&copy};
        Value r;
        if (!in.call_native(e, name, ptrs, 1, {}, r)) return false;
        if (r.deref().kind() != Kind::String) return false;
        out = r.deref().text();
        return true;
    };
}

void Engine::register_fn(std::string name, std::vector<ParamType> params, NativeFn fn, bool by_ref,
                         bool pure) {
    // Needed even when an overload is merely added: a node may have cached a wildcard match that
    // the new entry now beats.
    stamp_ = next_stamp();
    natives_.add(NativeEntry{std::move(name), std::move(params), std::move(fn), by_ref, pure});
}

bool Engine::has_native(std::string_view name) const {
    if (natives_.overloads(name) || (standard_ && standard_->overloads(name))) return true;
    for (auto const& table : shared_)
        if (table->overloads(name)) return true;
    return false;
}

// Appends the table, so those shared earlier win when both have an exact match.
// share_natives_ahead puts it first instead. A null table is ignored and leaves the stamp alone.
void Engine::share_natives(std::shared_ptr<NativeTable const> table) {
    if (!table) return;
    stamp_ = next_stamp();
    shared_.push_back(std::move(table));
}

void Engine::share_natives_ahead(std::shared_ptr<NativeTable const> table) {
    if (!table) return;
    stamp_ = next_stamp();
    shared_.insert(shared_.begin(), std::move(table));
}

std::shared_ptr<Engine::TypeNames const> Engine::build_shared_type_names(
    std::function<void(Engine&)> const& registrar) {
    // Runs the registrar on an empty engine and keeps nothing but the type names. Native functions
    // it registers are dropped here; build_shared_natives does the reverse, so the same registrar
    // can serve both.
    Engine bare{RawTag{}};
    registrar(bare);
    return std::make_shared<TypeNames const>(std::move(bare.type_names_));
}

std::shared_ptr<NativeTable const> Engine::build_shared_natives(
    std::function<void(Engine&)> const& registrar) {
    Engine bare{RawTag{}};
    registrar(bare);
    return std::make_shared<NativeTable const>(std::move(bare.natives_));
}

bool Engine::has_native(std::string_view name, std::size_t arity) const {
    return has_native_where(name, [arity](NativeEntry const& e) { return e.params.size() == arity; });
}

bool Engine::has_native_where(std::string_view name,
                              std::function<bool(NativeEntry const&)> const& accepts) const {
    // Accepts a null table as one with no functions, since a raw engine has no standard table.
    auto takes = [&](NativeTable const* table) {
        auto const* list = table ? table->overloads(name) : nullptr;
        if (list)
            for (auto const& e : *list)
                if (accepts(e)) return true;
        return false;
    };
    if (takes(&natives_) || takes(standard_.get())) return true;
    for (auto const& table : shared_)
        if (takes(table.get())) return true;
    return false;
}

// Exact kinds first (the engine's own, the shared tables in order, then the
// standard packages); then any-value parameters, fewest and latest
// arguments first: the wildcard masks are tried in counting order with the
// last argument as the lowest bit.
NativeEntry const* Engine::find_native(std::string_view name, std::span<Value const* const> args) const {
    size_t argc = args.size();
    NativeEntry const* best = nullptr;
    uint64_t best_mask = UINT64_MAX;
    // An exact match in `table`; the best wildcard match is kept aside.
    auto search = [&](NativeTable const* table) -> NativeEntry const* {
        auto const* list = table ? table->overloads(name) : nullptr;
        if (!list) return nullptr;
        for (auto const& e : *list) {
            if (e.params.size() != argc) continue;
            // One bit per argument matched only by an any-value parameter, the last argument being
            // bit 0. For an Int and a String, (any, String) gives 2 and (Int, any) gives 1, so the
            // second wins. Position outweighs number: with three arguments, wildcards in the last
            // two give 3 and beat a single one in the first, which gives 4.
            uint64_t mask = 0;
            bool ok = true;
            for (size_t i = 0; ok && i < argc; ++i) {
                if (param_matches(e.params[i], *args[i])) continue;
                // Shifting a 64-bit value by 64 or more is undefined, so an argument that far from
                // the end has to match by kind.
                if (e.params[i].any && argc - 1 - i < 64)
                    mask |= uint64_t{1} << (argc - 1 - i);
                else
                    ok = false;
            }
            if (!ok) continue;
            // An exact match ends the search at once, and a call without arguments is exact by
            // definition. So an exact overload in the standard table beats a wildcard one in the
            // engine's own.
            if (mask == 0) return &e;
            // Strictly less, so on equal masks the table searched first keeps its match.
            if (mask < best_mask) {
                best = &e;
                best_mask = mask;
            }
        }
        return nullptr;
    };
    if (auto const* e = search(&natives_)) return e;
    for (auto const& table : shared_)
        if (auto const* e = search(table.get())) return e;
    if (auto const* e = search(standard_.get())) return e;
    return best;
}

ParseLimits Engine::parse_limits() const {
    ParseLimits pl;
    pl.max_expr_depth = limits.max_expr_depth;
    pl.max_fn_expr_depth = limits.max_fn_expr_depth;
    pl.max_string_size = limits.max_string_size;
    pl.max_array_size = limits.max_array_size;
    pl.max_map_size = limits.max_map_size;
    pl.max_functions = limits.max_functions;
    return pl;
}

expected<Ast, ParseError> Engine::compile(std::string_view text, Scope const* scope) const {
    ParseLimits pl = parse_limits();
    pl.strict_variables = strict_variables;
    // In strict mode the parser is told the names the host's scope already holds. Without strict
    // mode, or without a scope, the list stays empty.
    if (strict_variables && scope)
        for (auto const& e : scope->entries()) pl.known_variables.push_back(e.name);
    auto p = parse_program(text, pl);
    if (!p) return platform::unexpected(p.error());
    Ast ast;
    ast.program = *p;
    return ast;
}

expected<Value, EvalError> Engine::eval(std::string_view text) {
    auto ast = compile(text);
    // A parse error is turned into an evaluation error carrying its text, so callers deal with one
    // error type.
    if (!ast) return platform::unexpected(make_error(ErrorKind::Parsing, ast.error().to_string()));
    return eval_ast(*ast);
}

expected<Value, EvalError> Engine::eval_with_scope(Scope& scope, std::string_view text) {
    auto ast = compile(text, &scope);
    if (!ast) return platform::unexpected(make_error(ErrorKind::Parsing, ast.error().to_string()));
    return eval_ast(*ast, &scope);
}

expected<Value, EvalError> Engine::eval_ast(Ast const& ast, Scope* scope, Ast const* functions) {
    auto bodies = ast.bodies();
    // An Ast reduced to its functions has nothing to run and gives unit.
    if (bodies.empty()) return Value();
    std::shared_ptr<FnLib const> lib = ast.lib();
    // The script's own functions are merged in second and so replace those of `functions` with the
    // same name, arity and receiver type. The merged Ast is a temporary, but `lib` keeps the
    // library alive, and its `keep` list holds the programs that own the definitions.
    if (functions) lib = functions->merge(ast.functions_only()).lib();
    // Several bodies share their top-level variables through a scope.
    Scope local;
    if (!scope && bodies.size() > 1) scope = &local;
    Value out;
    for (auto const& body : bodies) {
        Interp in(*this, scope, body, lib.get());
        // Reset for each body: the result is that of the last one, and earlier results are
        // dropped.
        out = Value();
        if (!in.run_body(out)) {
            EvalError e = in.take_error();
            // A break or return that gets out of a body as an error ends the whole evaluation with
            // unit; the bodies after it do not run.
            if (e.kind == ErrorKind::LoopBreak || e.kind == ErrorKind::Return) return Value();
            return platform::unexpected(std::move(e));
        }
        if (scope) in.keep_top_level(*scope);
        // The caller gets the plain value, not a cell still tied to a script variable. The
        // temporary is built first because deref refers into `out`.
        if (out.is_shared()) out = Value(out.deref());
    }
    return out;
}

expected<Value, EvalError> Engine::call_fn(Ast const& ast, std::string_view name, std::vector<Value> args,
                                           Scope* scope) {
    CallFnOptions options;
    // Calls the function without running the script's statements first.
    options.eval_ast = false;
    return call_fn_with(options, ast, name, std::move(args), scope);
}

expected<Value, EvalError> Engine::call_fn_with(CallFnOptions const& options, Ast const& ast,
                                                std::string_view name, std::vector<Value> args,
                                                Scope* scope) {
    auto not_found = [&] {
        return platform::unexpected(
            make_error(ErrorKind::FunctionNotFound, "Function not found: " + std::string(name)));
    };
    std::shared_ptr<FnLib const> lib = ast.lib();
    // Looked up before anything runs, so an unknown name or a wrong number of arguments has no
    // side effects. Typed methods are not found this way.
    FnDef const* f = lib ? lib->find(name, args.size()) : nullptr;
    if (!f) return not_found();
    Scope local;
    if (!scope) scope = &local;
    // Taken before any statement runs, so rewinding to it also drops the variables the bodies add.
    size_t mark = scope->size();
    auto bodies = ast.bodies();
    // The last body runs in the calling run itself, so its imports stay
    // visible to the function.
    std::shared_ptr<Program> host = bodies.empty() ? std::make_shared<Program>() : bodies.back();
    if (options.eval_ast && bodies.size() > 1) {
        Ast earlier;
        earlier.split = true;
        earlier.statements.assign(bodies.begin(), bodies.end() - 1);
        // The earlier bodies run with the full library, so they see functions from all the merged
        // scripts.
        earlier.functions = std::const_pointer_cast<FnLib>(lib);
        auto r = eval_ast(earlier, scope);
        if (!r) return platform::unexpected(std::move(r.error()));
    }
    Interp in(*this, scope, host, lib.get());
    in.host_in_fns = true;
    auto finish = [&](auto result) {
        if (options.rewind_scope) scope->rewind(mark);
        return result;
    };
    if (options.eval_ast && !bodies.empty()) {
        Value ignored;
        if (!in.run_body(ignored)) {
            EvalError e = in.take_error();
            // A stray break or return ends the body early but does not stop the call; other errors
            // do.
            if (e.kind != ErrorKind::LoopBreak && e.kind != ErrorKind::Return)
                return finish(expected<Value, EvalError>(platform::unexpected(std::move(e))));
        }
        in.keep_top_level(*scope);
        // The top-level variables have been handed to the scope, so the function starts on an
        // empty stack.
        in.stack.truncate(0);
    }
    Value out;
    if (!in.call_script(f, args.data(), args.size(), options.this_ptr, false, {}, out)) {
        EvalError e = in.take_error();
        // An exit inside the function is a normal end of the call, and its value becomes the
        // result.
        if (e.kind == ErrorKind::Exit) return finish(expected<Value, EvalError>(e.value));
        // The error of the called function itself comes back unwrapped.
        if (e.kind == ErrorKind::InFunctionCall && e.inner && e.message == name)
            return finish(expected<Value, EvalError>(platform::unexpected(EvalError(*e.inner))));
        return finish(expected<Value, EvalError>(platform::unexpected(std::move(e))));
    }
    return finish(expected<Value, EvalError>(std::move(out)));
}

std::string Engine::display(Value const& v) const {
    // Made anew for each call because it is bound to this engine's address; one stored as a member
    // would point at the old engine after a copy or move.
    CustomText custom = custom_text();
    return display_text(v, &custom);
}
std::string Engine::debug(Value const& v) const {
    CustomText custom = custom_text();
    return debug_text(v, &custom);
}

}  // namespace platform::rhai
