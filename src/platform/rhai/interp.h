// Internal evaluator state of one engine run: the slot stack, the current
// frame, call levels, operation counting and the control-flow signal. Shared
// by the evaluator files (eval_*.cpp) and the engine.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rhai/engine.h"
#include "platform/rhai/kept_bytes.h"

namespace platform::rhai {

struct Slot {
    Value v;
    bool constant = false;
};

// A stack of variable slots whose elements never move, so references into
// it stay valid while deeper calls push more.
class SlotStack {
public:
    static constexpr size_t kChunkBits = 8;
    static constexpr size_t kChunk = size_t{1} << kChunkBits;
    Slot& at(size_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    size_t size() const { return size_; }
    [[gnu::always_inline]] Slot& push(Value v, bool constant = false) {
        if ((size_ & (kChunk - 1)) == 0 && (size_ >> kChunkBits) >= chunks_.size()) grow();
        Slot& s = at(size_++);
        s.v = std::move(v);
        s.constant = constant;
        return s;
    }
    void truncate(size_t n) {
        while (size_ > n) {
            Slot& s = at(--size_);
            s.v = Value();
        }
    }

private:
    [[gnu::noinline]] void grow() { chunks_.push_back(std::make_unique<Slot[]>(kChunk)); }
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    size_t size_ = 0;
};

// A `f!()` call: the call site (its `keys` name the caller's slots), the
// caller's base, function and captured variables, and whether the caller
// sees the host scope.
struct CallerScope {
    Node const* site;
    size_t base;
    FnDef const* fn;
    Value* caps;
    bool host;
};

struct Frame {
    size_t base = 0;
    Value* this_ptr = nullptr;
    Value* caps = nullptr;
    FnLib const* lib = nullptr;
    FnDef const* fn = nullptr;
    CallerScope const* bang = nullptr;
    bool this_const = false;
};

enum class Signal : uint8_t { None, Error, Break, Continue, Return };

// Type-erased reference to a callable, for the place walkers.
template <class Sig>
class FnRef;
template <class R, class... A>
class FnRef<R(A...)> {
public:
    template <class F>
    FnRef(F&& f)
        : obj_(&f),
          call_([](void* o, A... a) -> R { return (*static_cast<std::remove_reference_t<F>*>(o))(a...); }) {}
    R operator()(A... a) const { return call_(obj_, a...); }

private:
    void* obj_;
    R (*call_)(void*, A...);
};

// What a place walker knows about the value it hands out.
struct PlaceInfo {
    bool constant = false;
    std::string_view root;  // name of the variable the chain starts at
};

// A module made by running a module script: its exported variables, its
// program (whose non-private functions it offers) and the modules it imported.
struct Module {
    std::string path;
    std::vector<std::pair<std::string, Value>> vars;
    std::shared_ptr<Program> prog;
    std::vector<std::pair<std::string, std::shared_ptr<Module const>>> subs;
    // Its top-level constants, for `global::X`.
    std::vector<std::pair<std::string, Value>> consts;
};

// A link of a property, index or method chain (`a.b`, `a[i]`, `a.f()`).
inline bool is_chain_link(Node const* n) {
    return n->kind == NodeKind::Prop || n->kind == NodeKind::Index || n->kind == NodeKind::MethodCall;
}

class Interp {
public:
    Interp(Engine& e, Scope* scope, std::shared_ptr<Program> prog, FnLib const* lib);

    // ---- entry points ----
    bool run_body(Value& out);
    bool call_value(Value const& fn, std::vector<Value>& args, Value* this_ptr, Position pos, Value& out);
    bool call_named(std::string_view name, std::vector<Value>& args, Position pos, Value& out);
    bool call_method_named(std::string_view name, Value& self, std::vector<Value>& args, Position pos,
                           Value& out);
    EvalError take_error();
    void keep_top_level(Scope& scope);

    // ---- evaluation (eval_expr.cpp, eval_stmt.cpp) ----
    bool eval(Node const* n, Value& out);
    // Variables and literals without a trip through `eval`; the operation
    // still counts (its check comes with the next `eval`).
    bool operand(Node const* n, Value& out) {
        if (n->kind == NodeKind::Var) {
            ++ops;
            out = stack.at(fr.base + n->slot).v.deref();
            return true;
        }
        if (n->kind == NodeKind::Literal) {
            ++ops;
            out = n->value;
            return true;
        }
        return eval(n, out);
    }
    // The value of a variable or literal, read in place; null for other nodes.
    Value const* peek(Node const* n) {
        if (n->kind == NodeKind::Var) return &stack.at(fr.base + n->slot).v.deref();
        if (n->kind == NodeKind::Literal) return &n->value;
        return nullptr;
    }
    // Both operands of a binary node, read in place where they are variables
    // or literals (a variable on the left is copied when the right side could
    // change it); `ta`/`tb` hold the others.
    [[gnu::always_inline]] bool operands(Node const* n, Value const*& pa, Value const*& pb, Value& ta,
                                         Value& tb) {
        pa = peek(n->a);
        if (pa && (pb = peek(n->b))) {
            ops += 2;
            return true;
        }
        if (!operand(n->a, ta)) return false;
        pa = &ta;
        if ((pb = peek(n->b))) {
            ++ops;
            return true;
        }
        pb = &tb;
        return eval(n->b, tb);
    }
    bool block(Node const* n, Value& out);
    // The less frequent node kinds, kept apart so `eval` stays small.
    [[gnu::noinline]] bool eval_cold(Node const* n, Value& out);
    bool statements(Node const* n, Value& out);
    // A condition's value; integer variables and literals compare in place.
    [[gnu::always_inline]] bool condition(Node const* n, bool& out) {
        if (n->kind == NodeKind::Binary && static_cast<BinOp>(n->op) >= BinOp::Eq) {
            Value const* a = peek(n->a);
            Value const* b = a ? peek(n->b) : nullptr;
            if (b && a->kind() == Kind::Int && b->kind() == Kind::Int) {
                if (++ops > next_check && !tick(n)) return false;
                ops += 2;
                int64_t x = a->as_int(), y = b->as_int();
                switch (static_cast<BinOp>(n->op)) {
                    case BinOp::Eq: out = x == y; break;
                    case BinOp::Ne: out = x != y; break;
                    case BinOp::Lt: out = x < y; break;
                    case BinOp::Le: out = x <= y; break;
                    case BinOp::Gt: out = x > y; break;
                    default: out = x >= y; break;
                }
                return true;
            }
        }
        return any_condition(n, out);
    }
    bool any_condition(Node const* n, bool& out);
    bool tick(Node const* n);
    bool eval_switch(Node const* n, Value& out);
    bool eval_for(Node const* n, Value& out);
    bool eval_try(Node const* n, Value& out);
    bool eval_while(Node const* n, Value& out);
    bool make_closure(Node const* n, Value& out);
    bool interp_string(Node const* n, Value& out);

    // ---- operators (ops.cpp) ----
    bool binary(BinOp op, Value const& a, Value const& b, Value& out, Position pos, Position call_pos = {});
    bool unary(char op, Value const& a, Value& out, Position pos);
    bool contains(Value const& container, Value const& item, Value& out, Position pos);

    // ---- access (eval_access.cpp) ----
    bool with_place(Node const* n, bool create, FnRef<bool(Value&, PlaceInfo const&)> f);
    bool index_value(Value const& obj, Value const& idx, Value& out, Position pos);
    bool prop_value(Value const& obj, std::string const& name, Value& out, Position pos);
    bool bit_span(Value const& range, uint64_t& mask, int& shift, Position pos);
    bool assign(Node const* n, Value& out);
    // The place walk of an assignment or op-assignment whose target is not a
    // plain variable.
    bool store(Node const* n, Node const* root, bool plain, BinOp op, Value& rhs);
    bool read_var(Node const* n, Value& out);

    // ---- calls (eval_call.cpp) ----
    bool call(Node const* n, Value& out);
    bool method_call(Node const* n, Value& out);
    bool method_call_on(Node const* n, Value& out, bool& cut);
    bool call_script(FnDef const* f, Value* args, size_t argc, Value* this_ptr, bool this_const, Position pos,
                     Value& out);
    // Runs a script function whose arguments are already in the slots from
    // `base` on; `caps` holds its captured variables.
    // Inlined into its two callers in eval_call.cpp.
    [[gnu::always_inline]] inline bool enter_script(FnDef const* f, size_t base, Value* caps, Value* this_ptr,
                                                    bool this_const, Position pos, Value& out,
                                                    Node const* bang);
    bool call_native(NativeEntry const* e, std::string_view name, Value* const* args, size_t argc,
                     Position pos, Value& out);
    bool call_fn_value(Value const& fn, Value* args, size_t argc, Value* this_ptr, bool this_const,
                       Position pos, Value& out);
    bool builtin_call(Node const* n, Value* args, size_t argc, Value& out, bool& handled);
    bool not_found(std::string_view name, Value const* const* args, size_t argc, Position pos);
    // `==` over nested values, calling registered `==` for custom values and
    // function pointers.
    bool equal_op(Value const& a, Value const& b, bool& eq, Position pos);
    bool not_found_args(std::string_view name, Value* args, size_t argc, Position pos);

    // ---- errors ----
    bool fail(EvalError e);
    bool fail(ErrorKind k, std::string msg, Position pos) { return fail(make_error(k, std::move(msg), pos)); }
    bool data_race(Position pos) { return fail(ErrorKind::DataRace, "Data race detected", pos); }
    // Fails when v's contents pass the array or map size limit.
    bool check_size(Value const& v, Position pos) {
        return (!eng.limits.max_array_size && !eng.limits.max_map_size) || check_size_slow(v, pos);
    }
    bool check_size_slow(Value const& v, Position pos);
    // Whether a string of n bytes, or an array or BLOB of n elements, stays
    // within the size limits and the growth ceiling.
    bool text_fits(size_t n) const {
        return n <= eng.limits.max_growth_bytes &&
               !(eng.limits.max_string_size && n > eng.limits.max_string_size) && memory_fits(n);
    }
    bool items_fit(size_t n, size_t item_size) const {
        return n <= eng.limits.max_growth_bytes / item_size &&
               !(eng.limits.max_array_size && n > eng.limits.max_array_size) && memory_fits(n * item_size);
    }
    // The failure of a string, array or BLOB that may not grow to `bytes`:
    // the memory limit's when that is what it passes, else the size limit's
    // ("Length of string too large"). Operators give the size error no
    // position and the memory error theirs (`memory_pos`).
    bool fail_growth(std::string_view what, size_t bytes, Position pos,
                     std::optional<Position> memory_pos = {}) {
        if (!memory_fits(bytes)) return fail_memory(memory_pos.value_or(pos));
        return fail(ErrorKind::DataTooLarge, std::string(what), pos);
    }

    // ---- memory (eval_stmt.cpp) ----
    // The thread's `memory_in_use` past which the run fails; none without a
    // memory limit.
    int64_t memory_ceiling = INT64_MAX;
    // Operations between two looks at the memory limit.
    static constexpr uint64_t kMemoryCheckEvery = 256;
    // What the host kept for scripts before the engine's first run began.
    int64_t kept_start = t_kept_bytes;
    // What the thread's values hold, and what the host kept for this run.
    int64_t memory_in_use() const { return t_value_bytes + (t_kept_bytes - kept_start); }
    bool memory_over() const { return memory_in_use() > memory_ceiling; }
    // Whether `bytes` more stay within the memory limit.
    bool memory_fits(size_t bytes) const {
        if (memory_ceiling == INT64_MAX) return true;
        int64_t room = memory_ceiling - memory_in_use();
        return room >= 0 && bytes <= static_cast<uint64_t>(room);
    }
    // The bytes left before the memory limit; none without one.
    std::optional<size_t> memory_room() const {
        if (memory_ceiling == INT64_MAX) return std::nullopt;
        int64_t room = memory_ceiling - memory_in_use();
        return room > 0 ? static_cast<size_t>(room) : 0;
    }
    // Counts what `v` grew to in place; fails past the memory limit.
    bool grew(Value const& v, Position pos) {
        if (memory_ceiling == INT64_MAX) return true;
        v.recount();
        return !memory_over() || fail_memory(pos);
    }
    // "Script used more than N MB of memory".
    EvalError memory_error(Position pos) const;
    bool fail_memory(Position pos) { return fail(memory_error(pos)); }

    Engine& eng;
    Scope* scope;
    // Script functions see the host scope too (a host `call_fn`).
    bool host_in_fns = false;
    std::shared_ptr<Program> prog;
    // The library the run started with, for functions outside any module.
    FnLib const* root_lib;
    SlotStack stack;
    Frame fr;
    uint64_t ops = 0;
    uint64_t next_check = 0;
    size_t level = 0;
    size_t max_levels = 64;
    Signal sig = Signal::None;
    // Set when a `?.` or `?[` link met () and ended its chain: the links
    // around it give () without looking. Every link sets it as it ends, so
    // only the link that encloses another reads it.
    bool chain_cut = false;
    // Variables the current call frame holds, for the variable limit: a
    // function counts its own; the top level also counts the host's.
    size_t frame_vars() const { return stack.size() - fr.base + (fr.fn || !scope ? 0 : scope->size()); }
    Value flow;  // break / return value
    std::unique_ptr<EvalError> err;
    std::vector<EvalError const*> caught;  // errors of the enclosing catch blocks, for `throw;`
    std::vector<Value> cells;              // shared cells made in this run, for the cycle check
    // Variables `eval` text declared, by the call level they belong to.
    struct EvalVar {
        size_t level;
        Scope::Entry entry;
        size_t block = 0;  // the `block_depth` it was declared at
    };
    // Blocks entered and not yet left, counted through calls.
    size_t block_depth = 0;
    // A caller's variable of an enclosing block that `eval` text declared
    // again: its slot holds the new variable until the block of the call ends.
    struct EvalShadow {
        size_t block;
        size_t index;  // on the stack
        Value value;
        bool constant;
    };
    std::vector<EvalShadow> eval_shadows;
    void leave_block_scope();
    // A deque, so places handed out stay put while more are declared.
    std::deque<EvalVar> eval_vars;
    // The `f!()` call site the next script call runs for.
    Node const* pending_bang = nullptr;
    // Slots the top level had when it last called a function.
    size_t top_size = 0;
    // A variable the parser could not place: one `eval` declared at this
    // level, else (when `host` is visible) the host scope's.
    struct Unplaced {
        Value* v = nullptr;
        bool constant = false;
    };
    Unplaced find_unplaced(std::string_view name, bool host);
    // The stand-in a closure holds for a variable found nowhere (engine
    // option `lazy_missing_captures`), and the failure of reading it.
    static Value missing_capture();
    static bool is_missing_capture(Value const& v);
    bool fail_missing(Node const* n);
    bool run_eval(Node const* n, Value const& text, Value& out);

    // ---- modules (eval_module.cpp) ----
    bool eval_import(Node const* n, Value& out);
    bool mod_var(Node const* n, Value& out);
    bool mod_call(Node const* n, Value& out);
    Module const* find_module(Node const* n);
    // The module the running code belongs to, for the function pointers it makes.
    std::shared_ptr<Program const> module_env() const;
    // A typed method `fn T.name` of an imported module.
    FnDef const* imported_method(std::string_view type, std::string_view name, size_t arity) const;
    // Modules imported so far, newest last, by alias.
    std::vector<std::pair<std::string, std::shared_ptr<Module const>>> imports;
    size_t modules_loaded = 0;
    // How many imports deep this run is, so self-imports stop.
    size_t import_depth = 0;
    ~Interp();
};

// The elements of the arrays and BLOBs and the entries of the maps nested in
// v, counted apart as the size limits count them (shared sub-values count each
// time they appear, as a display would). Counting stops once a set limit is
// passed.
struct DataSizes {
    size_t arrays = 0;
    size_t maps = 0;
};
DataSizes data_sizes(Value const& v, Limits const& limits);
// The size error v's contents give under the array and map limits, if any.
std::optional<EvalError> size_error(Value const& v, Limits const& limits);

// Float comparison with the engine's epsilon rule.
bool float_cmp(BinOp op, double x, double y);
// Equality as `==` on the built-in kinds; false for different kinds.
// Function pointers compare by name and custom values by identity.
bool values_equal(Value const& a, Value const& b);
// Equality of nested values where `leaf` decides each pair that involves a
// function pointer or a custom value (their `==` is whatever is registered).
using EqualLeaf = std::function<expected<bool, EvalError>(Value const&, Value const&)>;
expected<bool, EvalError> equal_by(Value const& a, Value const& b, EqualLeaf const& leaf);

}  // namespace platform::rhai
