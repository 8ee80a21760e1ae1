// The Rhai engine and its host API: compiles script text, runs it in a scope
// with limits and a progress hook, merges and splits compiled scripts, calls
// script functions by name, resolves ".rhai" modules and holds the native
// functions registered by name and parameter kinds, over the standard
// packages that all engines of the process share. Used by script execution.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/result.h"
#include "platform/rhai/ast.h"
#include "platform/rhai/error.h"
#include "platform/rhai/format.h"
#include "platform/rhai/parser.h"
#include "platform/rhai/value.h"

namespace platform::rhai {

struct Limits {
    size_t max_call_levels = 64;
    size_t max_expr_depth = 64;
    size_t max_fn_expr_depth = 32;
    uint64_t max_operations = 0;  // 0: unlimited
    size_t max_variables = 0;
    size_t max_functions = 0;
    size_t max_string_size = 0;
    size_t max_array_size = 0;
    size_t max_map_size = 0;
    size_t max_modules = 0;  // imports per run; 0: unlimited
    // The most bytes one string, array or BLOB may grow to even with no
    // size limit set: past it growing fails instead of exhausting memory.
    size_t max_growth_bytes = size_t{1} << 30;
    // The most bytes the values an engine's runs made may hold at once
    // (strings, arrays, maps, BLOBs, closures and their captures); past it
    // the run fails. Values the host made before the first run do not
    // count. 0: unlimited.
    size_t max_memory = 0;
};

// A compiled script. Merging and splitting keep the compiled programs and
// combine them: the statements of `statements` run in order (sharing the
// scope), with the functions of `functions`.
struct Ast {
    std::shared_ptr<Program> program;
    bool split = false;
    std::vector<std::shared_ptr<Program>> statements;
    std::shared_ptr<FnLib> functions;

    // The programs whose statements run, in order.
    std::vector<std::shared_ptr<Program>> bodies() const;
    // The script functions it offers.
    std::shared_ptr<FnLib const> lib() const;
    // This AST's statements then other's, with the union of the functions
    // (other's replace this one's of equal name and arity).
    Ast merge(Ast const& other) const;
    void combine(Ast const& other) { *this = merge(other); }
    Ast functions_only() const;
    Ast statements_only() const;
    void clear_statements() { *this = functions_only(); }
    void clear_functions() { *this = statements_only(); }
    bool has_function(std::string_view name, size_t arity) const;
};

// Host variables a script runs against; the script's own top-level
// variables are left in it after a run.
class Scope {
public:
    struct Entry {
        std::string name;
        Value value;
        bool constant = false;
    };
    void push(std::string name, Value v) { entries_.push_back({std::move(name), std::move(v), false}); }
    void push_constant(std::string name, Value v) {
        entries_.push_back({std::move(name), std::move(v), true});
    }
    // The latest variable of that name.
    Entry* find(std::string_view name);
    Value const* get(std::string_view name) const;
    void set_or_push(std::string_view name, Value v);
    // Changes the latest variable of that name, or pushes one; a constant
    // refuses with "Cannot modify constant {name}".
    expected<void, EvalError> set_value(std::string_view name, Value v);
    bool contains(std::string_view name) const { return get(name) != nullptr; }
    // Whether the latest variable of that name is a constant; none when absent.
    std::optional<bool> is_constant(std::string_view name) const;
    // Removes the latest variable of that name and gives its value.
    std::optional<Value> remove(std::string_view name);
    size_t size() const { return entries_.size(); }
    size_t len() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    void rewind(size_t n) {
        if (n < entries_.size()) entries_.resize(n);
    }
    std::vector<Entry> const& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// A parameter kind of a native function.
struct ParamType {
    Kind kind = Kind::Unit;
    bool any = false;
    std::string custom;  // type name for Kind::Custom
    static ParamType of(Kind k) { return {k, false, {}}; }
    static ParamType any_value() { return {Kind::Unit, true, {}}; }
    static ParamType custom_type(std::string name) { return {Kind::Custom, false, std::move(name)}; }
};

class Interp;
class Engine;

// What a native function gets besides its arguments: the running engine,
// its own name and call position, and calls back into script code.
class CallContext {
public:
    CallContext(Interp& in, std::string_view name, Position pos) : interp_(in), name_(name), pos_(pos) {}
    Engine& engine() const;
    // The run itself, for the engine's own packages.
    Interp& interp() const { return interp_; }
    std::string_view fn_name() const { return name_; }
    Position position() const { return pos_; }
    size_t call_level() const;
    // Calls a function pointer (curried arguments first); `this_ptr` binds `this`.
    expected<Value, EvalError> call_fn_ptr(Value const& fn, std::vector<Value> args,
                                           Value* this_ptr = nullptr);
    // Calls a script or native function by name.
    expected<Value, EvalError> call_fn(std::string_view name, std::vector<Value> args);
    // Calls a function by name method style: `this_ptr` is the receiver,
    // passed by reference.
    expected<Value, EvalError> call_method(std::string_view name, Value& this_ptr, std::vector<Value> args);
    // Reads a property through the registered getter (or a map's key).
    expected<Value, EvalError> get_property(Value const& obj, std::string const& name);
    // The parameter names a function pointer still takes (curried ones
    // removed); none when its target is a name not resolved to one function.
    std::optional<std::vector<std::string>> fn_params(Value const& fn) const;
    std::optional<size_t> fn_param_count(Value const& fn) const;
    std::string display(Value const& v) const;
    std::string debug(Value const& v) const;
    // The memory limit's error when the run's values and what the host kept
    // for it, with `more` bytes besides, pass the limit: for functions that
    // build a large result piece by piece.
    std::optional<EvalError> memory_error(size_t more = 0) const;

private:
    Interp& interp_;
    std::string_view name_;
    Position pos_;
};

using NativeResult = expected<Value, EvalError>;
// args[0] is the receiver itself for by-reference functions.
using NativeFn = std::function<NativeResult(CallContext&, std::span<Value* const> args)>;

struct NativeFnBox {
    NativeFn fn;
    std::optional<std::vector<std::string>> params;
};

// A function pointer to a host callable: `call` runs it with the curried
// arguments first; `params`, when given, is what `fn_params` reports.
Value native_fn_ptr(std::string name, NativeFn fn, std::optional<std::vector<std::string>> params = {});

// Gives the source text of the module an `import` names, or an error: one of
// kind ModuleNotFound reads "Module not found: {path}" at the import, any
// other is reported as the resolver gave it.
using ModuleResolver = std::function<expected<std::string, EvalError>(std::string_view path)>;

// Asked for the value of a variable that no scope holds, before the
// variable-not-found error; none keeps the error.
using VariableResolver = std::function<std::optional<Value>(std::string_view name)>;

struct NativeEntry {
    std::string name;
    std::vector<ParamType> params;
    NativeFn fn;
    // Takes its first argument by reference and may change it.
    bool by_ref = false;
    // A by-reference function that is not pure refuses a constant receiver;
    // a pure one gets a copy of it.
    bool pure = true;
};

// Native functions by name, each name with its overloads.
class NativeTable {
public:
    // Adds, or replaces the entry of the same name and kinds.
    void add(NativeEntry e);
    std::list<NativeEntry> const* overloads(std::string_view name) const;
    bool empty() const { return by_name_.empty(); }
    size_t size() const;

private:
    // A list keeps entries in place while more are added; most names have
    // one entry, which a list holds in one allocation where a deque takes two.
    std::unordered_map<std::string, std::list<NativeEntry>, TextHash, std::equal_to<>> by_name_;
};

// Reads ".rhai" module files: the import path is taken relative to `base`
// (the working directory when empty), its extension replaced by ".rhai";
// texts are kept by path after the first read.
ModuleResolver file_module_resolver(std::filesystem::path base = {});

// Options of `Engine::call_fn`.
struct CallFnOptions {
    // Run the AST's statements first (to run its imports and declare its variables).
    bool eval_ast = true;
    // Drop the variables those statements left in the scope after the call.
    bool rewind_scope = true;
    // Binds `this` for the function, by reference.
    Value* this_ptr = nullptr;
};

class Engine {
public:
    // An engine with the language-core functions and the standard packages,
    // the ".rhai" file module resolver and print/debug to stdout.
    Engine();
    // Only the language core: no packages, no module resolver, no output.
    static Engine raw();
    Engine(Engine const& o);
    Engine(Engine&& o) noexcept;
    Engine& operator=(Engine const& o);
    Engine& operator=(Engine&& o) noexcept;
    ~Engine() = default;

    Limits limits;
    // When a map property is missing, fail instead of reading ().
    bool fail_on_missing_property = false;
    // Compile names that are not declared (nor in the scope given) as errors.
    bool strict_variables = false;
    // A closure that names a variable found nowhere fails where it reads
    // the name, not where it is made: JavaScript's ReferenceError inside a
    // callback belongs to the callback.
    bool lazy_missing_captures = false;
    // Appends the text a value other than a string or an integer gives when
    // `+` joins it to a string; none keeps the engine's own ("42.0", "a" + ()
    // as "a"). Scripts translated from JavaScript set JavaScript's ("42",
    // "aundefined").
    void (*operand_text)(Value const& value, std::string& out) = nullptr;
    // Arithmetic, ordering and negation (`b` null) where the operands are
    // not both numbers, in another language's rules; false leaves the
    // operator to the engine. None keeps the engine's own ("5" * 2 fails,
    // "10" - "0" removes the zeros). Scripts translated from JavaScript
    // set JavaScript's ("5" * 2 is 10, "30" > 12 is true).
    bool (*mixed_operator)(std::string_view op, Value const& a, Value const* b, Value& out) = nullptr;
    // What a callback's answer in filter, some, all, find and index_of
    // counts as: none keeps the engine's own (only `true` is true);
    // scripts translated from JavaScript set JavaScript's truthiness, so
    // `filter(|x| x.id)` keeps the elements with an id.
    bool (*callback_truthy)(Value const& answer) = nullptr;
    // An element read past either end of an array or a string gives ()
    // instead of failing, and a negative index does not count from the end:
    // JavaScript reads undefined there.
    bool past_end_reads_unit = false;
    // map, filter, some, find and reduce pass the whole array after the
    // index to a callback that declares a parameter for it, as JavaScript's
    // do.
    bool callbacks_take_the_array = false;

    // Registers (or replaces, for the same name and kinds) a native function.
    void register_fn(std::string name, std::vector<ParamType> params, NativeFn fn, bool by_ref = false,
                     bool pure = true);
    NativeEntry const* find_native(std::string_view name, std::span<Value const* const> args) const;
    bool has_native(std::string_view name) const;
    // Whether some native function of that name takes `arity` arguments.
    bool has_native(std::string_view name, std::size_t arity) const;
    // Whether some native function of that name satisfies `accepts`.
    bool has_native_where(std::string_view name,
                          std::function<bool(NativeEntry const&)> const& accepts) const;

    // Adds functions that no engine changes, built once and shared by many
    // engines: found after the engine's own, before the standard packages.
    void share_natives(std::shared_ptr<NativeTable const> table);
    // The same, for functions that rank as the engine's own would: ahead of
    // every table shared so far or later, behind only the functions
    // registered on the engine itself. A later one ranks ahead of an
    // earlier one, as a later registration replaces an earlier one.
    void share_natives_ahead(std::shared_ptr<NativeTable const> table);
    // What `registrar` registers on an engine without packages, as a table
    // to share; types and hooks it sets are not kept.
    static std::shared_ptr<NativeTable const> build_shared_natives(
        std::function<void(Engine&)> const& registrar);
    // A value of the run this engine serves, one per type, for functions of
    // shared tables to read back through their call context.
    template <class T>
    void set_run_data(std::shared_ptr<T> data) {
        std::type_index key(typeid(T));
        for (auto& [type, held] : run_data_)
            if (type == key) {
                held = std::move(data);
                return;
            }
        run_data_.emplace_back(key, std::move(data));
    }
    // Null when none was set.
    template <class T>
    T* run_data() const {
        std::type_index key(typeid(T));
        for (auto const& [type, held] : run_data_)
            if (type == key) return static_cast<T*>(const_cast<void*>(held.get()));
        return nullptr;
    }
    // Changes whenever the functions an engine finds may change, so cached
    // lookups can tell they are stale (also differs between engines).
    uint64_t natives_stamp() const { return stamp_; }

    // The name `type_of`, error signatures and default printing use for
    // values of T made by `make_custom`.
    template <class T>
    void register_type_with_name(std::string name) {
        std::type_index key(typeid(T));
        for (auto& [type, held] : type_names_)
            if (type == key) {
                held = std::move(name);
                return;
            }
        if (type_names_.empty()) type_names_.reserve(16);
        type_names_.emplace_back(key, std::move(name));
    }
    // A custom value of T under its registered name (else the C++ type's name).
    template <class T>
    Value make_custom(std::shared_ptr<T> data) const {
        std::type_index key(typeid(T));
        for (auto const& [type, held] : type_names_)
            if (type == key) return Value::custom(held, std::move(data));
        for (auto const& names : shared_type_names_)
            for (auto const& [type, held] : *names)
                if (type == key) return Value::custom(held, std::move(data));
        return Value::custom(std::string(typeid(T).name()), std::move(data));
    }
    using TypeNames = std::vector<std::pair<std::type_index, std::string>>;
    // Type names that no engine changes, registered once and shared by many
    // engines: found after the engine's own.
    void share_type_names(std::shared_ptr<TypeNames const> names) {
        if (names) shared_type_names_.push_back(std::move(names));
    }
    // What `registrar` registers as type names on a bare engine, to share.
    static std::shared_ptr<TypeNames const> build_shared_type_names(
        std::function<void(Engine&)> const& registrar);

    // Typed conveniences over `register_fn`.
    template <class F>
    void register_getter(std::string const& type, std::string const& prop, F&& f) {
        register_fn("get$" + prop, {ParamType::custom_type(type)}, std::forward<F>(f), true);
    }
    template <class F>
    void register_setter(std::string const& type, std::string const& prop, ParamType value, F&& f) {
        register_fn("set$" + prop, {ParamType::custom_type(type), std::move(value)}, std::forward<F>(f), true,
                    false);
    }
    template <class F>
    void register_indexer_get(std::string const& type, ParamType index, F&& f) {
        register_fn("index$get$", {ParamType::custom_type(type), std::move(index)}, std::forward<F>(f), true);
    }
    template <class F>
    void register_indexer_set(std::string const& type, ParamType index, ParamType value, F&& f) {
        register_fn("index$set$", {ParamType::custom_type(type), std::move(index), std::move(value)},
                    std::forward<F>(f), true, false);
    }

    void set_module_resolver(ModuleResolver r) { resolver_ = std::move(r); }
    ModuleResolver const& module_resolver() const { return resolver_; }
    // Replaces any earlier variable resolver; an empty one removes it.
    void set_variable_resolver(VariableResolver r) { variable_resolver_ = std::move(r); }
    VariableResolver const& variable_resolver() const { return variable_resolver_; }

    void on_print(std::function<void(std::string_view)> f) { print_ = std::move(f); }
    void on_debug(std::function<void(std::string_view, Position)> f) { debug_ = std::move(f); }
    // Called at every operation with the count; a value stops the run with
    // ErrorTerminated carrying it.
    void on_progress(std::function<std::optional<Value>(uint64_t)> f) { progress_ = std::move(f); }

    // With `scope`, its variables count as declared for strict-variables mode.
    expected<Ast, ParseError> compile(std::string_view text, Scope const* scope = nullptr) const;
    // The parser's limits from `limits`.
    ParseLimits parse_limits() const;
    // Compiles and runs; a parse error comes back as ErrorParsing.
    expected<Value, EvalError> eval(std::string_view text);
    expected<Value, EvalError> eval_with_scope(Scope& scope, std::string_view text);
    // Runs the statements of `ast`; `functions`, when given, adds the
    // function definitions of another compiled program.
    expected<Value, EvalError> eval_ast(Ast const& ast, Scope* scope = nullptr,
                                        Ast const* functions = nullptr);
    // Calls a script function of `ast` by name (matched by arity), with the
    // scope visible to it; an error of the function itself comes unwrapped,
    // `exit(v)` inside gives v.
    expected<Value, EvalError> call_fn(Ast const& ast, std::string_view name, std::vector<Value> args,
                                       Scope* scope = nullptr);
    expected<Value, EvalError> call_fn_with(CallFnOptions const& options, Ast const& ast,
                                            std::string_view name, std::vector<Value> args,
                                            Scope* scope = nullptr);

    std::string display(Value const& v) const;
    std::string debug(Value const& v) const;

    // Set up by the engine for the evaluator.
    std::function<void(std::string_view)> const& print_hook() const { return print_; }
    std::function<void(std::string_view, Position)> const& debug_hook() const { return debug_; }
    std::function<std::optional<Value>(uint64_t)> const& progress_hook() const { return progress_; }
    // Texts of custom values through their registered to_string / to_debug.
    CustomText custom_text() const;

private:
    struct RawTag {};
    explicit Engine(RawTag);
    friend std::shared_ptr<NativeTable const> build_standard_table();
    friend class Interp;

    // The thread's held-bytes total (`t_value_bytes`) and what the host kept
    // for scripts (`t_kept_bytes`) when this engine's first run began there;
    // a copy or a run on another thread starts again.
    struct MemoryStart {
        int64_t const* thread = nullptr;
        int64_t bytes = 0;
        int64_t kept = 0;
    };
    MemoryStart memory_start_;

    NativeTable natives_;
    // Tables shared with other engines, searched in the order added.
    std::vector<std::shared_ptr<NativeTable const>> shared_;
    // The standard packages, shared by every engine of the process.
    std::shared_ptr<NativeTable const> standard_;
    uint64_t stamp_ = 0;
    std::function<void(std::string_view)> print_;
    std::function<void(std::string_view, Position)> debug_;
    std::function<std::optional<Value>(uint64_t)> progress_;
    ModuleResolver resolver_;
    VariableResolver variable_resolver_;
    // A handful per engine, registered for every run: a list costs less to
    // fill than a hash map.
    TypeNames type_names_;
    std::vector<std::shared_ptr<TypeNames const>> shared_type_names_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void const>>> run_data_;
};

// The standard packages as one table, built on first use (thread-safe) and
// never changed after.
std::shared_ptr<NativeTable const> standard_table();

// Registers the language-core functions on an engine (done by Engine()).
void register_core_functions(Engine& e);

}  // namespace platform::rhai
