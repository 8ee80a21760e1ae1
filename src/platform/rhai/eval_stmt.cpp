// Evaluation of blocks, loops, switch and try/catch/finally, and the entry
// points an engine run starts from.
#include <algorithm>
#include <new>
#include <stdexcept>

#include "platform/rhai/cycles.h"
#include "platform/rhai/interp.h"

namespace platform::rhai {

// Guards each round of eval_while, so a loop with an empty body still meets the limits. eval_for
// spells the test out because its step returns an int.
#define RHAI_TICK(n) \
    if (++ops > next_check && !tick(n)) return false

Interp::Interp(Engine& e, Scope* s, std::shared_ptr<Program> p, FnLib const* lib)
    : eng(e), scope(s), prog(std::move(p)), root_lib(lib) {
    fr.lib = lib;
    max_levels = eng.limits.max_call_levels;
    // Deeper recursion than this would not fit the native stack.
    if (max_levels == 0 || max_levels > 256) max_levels = 256;
    // Makes the first counted operation enter tick, which then sets the real interval.
    next_check = 0;
    if (size_t limit = eng.limits.max_memory) {
        auto& start = eng.memory_start_;
        // The mark is kept in the engine, so a nested Interp, such as the one for an import,
        // measures from the same start. Another thread has its own counters, so there the mark is
        // taken afresh.
        if (start.thread != &t_value_bytes) start = {&t_value_bytes, t_value_bytes, t_kept_bytes};
        memory_ceiling = start.bytes + static_cast<int64_t>(std::min<size_t>(limit, INT64_MAX / 2));
        kept_start = start.kept;
    }
}

EvalError Interp::memory_error(Position pos) const {
    // Rounds up: 1572864 bytes, one and a half times 2^20, is reported as 2.
    size_t const mb = (eng.limits.max_memory + (size_t{1} << 20) - 1) >> 20;
    return make_error(ErrorKind::TooMuchMemory,
                      "Script used more than " + std::to_string(mb) + " MB of memory", pos);
}

Interp::~Interp() {
    // Slots go first so only outside holders keep cells alive.
    stack.truncate(0);
    flow = Value();
    err.reset();
    // Breaks cycles among the cells noted in make_closure, such as a closure stored in a variable
    // it captures. flow and err are emptied first because they can hold such values too.
    release_cell_cycles(cells);
}

// The value is that of the last statement, or unit for an empty list. No scope is opened, which
// run_body relies on: top-level variables have to stay on the stack for keep_top_level and for a
// module's exports.
bool Interp::statements(Node const* n, Value& out) {
    out = Value();
    for (Node const* s : n->list) {
        if (!operand(s, out)) return false;
    }
    return true;
}

// The scope is undone on failure as well as success, since break, continue and return also arrive
// as false and evaluation goes on after them. Variables and imports made inside are dropped by
// cutting both lists back to their sizes at entry.
bool Interp::block(Node const* n, Value& out) {
    if (n->no_locals) {
        if (n->list.size() == 1) return operand(n->list[0], out);
        return statements(n, out);
    }
    size_t h = stack.size();
    size_t im = imports.size();
    ++block_depth;
    bool ok = statements(n, out);
    leave_block_scope();
    stack.truncate(h);
    if (imports.size() > im) imports.resize(im);
    return ok;
}

void Interp::leave_block_scope() {
    while (!eval_vars.empty() && eval_vars.back().block >= block_depth) eval_vars.pop_back();
    // Undone newest first, so a slot shadowed twice, 1 then 2 then 3, goes back to 2 and then to
    // 1.
    while (!eval_shadows.empty() && eval_shadows.back().block >= block_depth) {
        auto& s = eval_shadows.back();
        if (s.index < stack.size()) {
            Slot& slot = stack.at(s.index);
            slot.v = std::move(s.value);
            slot.constant = s.constant;
        }
        eval_shadows.pop_back();
    }
    --block_depth;
}

namespace {

// A loop body's outcome: keep going, leave with `out`, or fail.
enum class Step { Next, Done, Fail };

// Consumes Continue and Break, which concern this loop only. Return and Error keep their signal
// and come out as Fail, for a caller further up.
Step loop_step(Interp& in, bool ok, Value& out) {
    if (ok) return Step::Next;
    if (in.sig == Signal::Continue) {
        in.sig = Signal::None;
        return Step::Next;
    }
    if (in.sig == Signal::Break) {
        in.sig = Signal::None;
        out = std::move(in.flow);
        in.flow = Value();
        return Step::Done;
    }
    return Step::Fail;
}

[[gnu::always_inline]] inline bool set_slot(Interp& in, Slot& s, Value v, Position pos) {
    // Writing into the cell keeps closures connected: those made in rounds 0, 1 and 2 of a `for`
    // share the loop variable's one cell and all read 2 afterwards.
    if (s.v.is_shared()) {
        if (s.v.cell().locked) return in.data_race(pos);
        s.v.cell().value = std::move(v);
    } else {
        s.v = std::move(v);
    }
    return true;
}

// Kinds must agree first, so 1 does not match a case of 1.0.
bool switch_match(Value const& a, Value const& b) { return a.kind() == b.kind() && values_equal(a, b); }

}  // namespace

bool Interp::eval_while(Node const* n, Value& out) {
    bool until = n->flags & kUntil;
    bool body_first = n->op == 1;
    out = Value();
    while (true) {
        RHAI_TICK(n);
        if (!body_first) {
            bool c;
            if (!condition(n->a, c)) return false;
            // `while` has until false and stops on a false condition; `until` stops on a true one.
            if (c == until) return true;
        }
        Value v;
        bool ok = block(n->b, v);
        if (!ok && body_first && sig == Signal::Continue) {
            // `continue` in a do loop restarts the body without testing the condition.
            sig = Signal::None;
            continue;
        }
        Step s = loop_step(*this, ok, out);
        if (s == Step::Done) return true;
        if (s == Step::Fail) return false;
        if (body_first) {
            bool c;
            if (!condition(n->a, c)) return false;
            if (c == until) return true;
        }
    }
}

bool Interp::eval_for(Node const* n, Value& out) {
    Value src;
    if (!eval(n->a, src)) return false;
    Value iter = src.deref();
    size_t h = stack.size();
    size_t max = eng.limits.max_variables;
    if (max && frame_vars() + 2 > max) return fail(ErrorKind::TooManyVariables, "", n->pos);
    stack.push(Value());
    if (n->slot2 >= 0) stack.push(Value());
    size_t item_slot = fr.base + n->slot;
    out = Value();
    int64_t counter = 0;
    auto step = [&](Value&& item) -> int {
        if (++ops > next_check && !tick(n)) return 2;
        if (!set_slot(*this, stack.at(item_slot), std::move(item), n->pos)) return 2;
        if (n->slot2 >= 0 && !set_slot(*this, stack.at(item_slot + 1), Value::integer(counter), n->pos))
            return 2;
        // Advanced before the body, so `continue` cannot skip it; the body still sees the old
        // number in its slot.
        ++counter;
        Value v;
        Step s = loop_step(*this, block(n->b, v), out);
        return s == Step::Next ? 0 : s == Step::Done ? 1 : 2;
    };
    int r = 0;
    switch (iter.kind()) {
        case Kind::Range:
        case Kind::RangeInclusive: {
            auto [from, to] = std::pair(iter.range_bounds().from, iter.range_bounds().to);
            bool incl = iter.kind() == Kind::RangeInclusive;
            for (int64_t i = from; r == 0 && (incl ? i <= to : i < to); ++i) {
                r = step(Value::integer(i));
                // An inclusive range may end at INT64_MAX, where another ++i would overflow.
                if (i == INT64_MAX) break;
            }
            break;
        }
        case Kind::Array: {
            auto const& items = iter.items();
            for (size_t i = 0; r == 0 && i < items.size(); ++i) r = step(Value(items[i]));
            break;
        }
        case Kind::Blob: {
            auto const& b = iter.bytes();
            for (size_t i = 0; r == 0 && i < b.size(); ++i) r = step(Value::integer(b[i]));
            break;
        }
        case Kind::String: {
            std::string const& s = iter.text();
            for (size_t i = 0; r == 0 && i < s.size();) r = step(Value::character(utf8_next(s, i)));
            break;
        }
        case Kind::Custom:
            if (Iterable const* src = iterable_of(iter)) {
                auto next = src->start();
                Value item;
                while (r == 0 && next(item)) r = step(std::move(item));
                break;
            }
            [[fallthrough]];
        default: stack.truncate(h); return fail(ErrorKind::For, "For loop expects iterable type", n->a->pos);
    }
    stack.truncate(h);
    return r != 2;
}

// Takes two passes: equal cases first, then ranges that contain the number. For 5 with the cases
// `1..10` and `5`, in that order, the second one runs. A case whose condition is false is passed
// over and the search goes on; the default comes last.
bool Interp::eval_switch(Node const* n, Value& out) {
    Value v;
    if (!eval(n->a, v)) return false;
    Value const& x = v.deref();
    auto run = [&](Node const* body) {
        size_t h = stack.size();
        bool ok = eval(body, out);
        stack.truncate(h);
        return ok;
    };
    auto cond_ok = [&](SwitchCase const& c, bool& pass) {
        pass = true;
        return !c.cond || condition(c.cond, pass);
    };
    // A range value matches a range case of the same bounds, as any other
    // value matches an equal case.
    auto same_range = [&](SwitchCase const& c) {
        if (x.kind() != (c.inclusive ? Kind::RangeInclusive : Kind::Range)) return false;
        return x.range_bounds().from == c.from && x.range_bounds().to == c.to;
    };
    for (auto const& c : n->cases) {
        if (c.is_range ? !same_range(c) : !switch_match(c.value, x)) continue;
        bool pass;
        if (!cond_ok(c, pass)) return false;
        if (pass) return run(c.body);
    }
    if (x.kind() == Kind::Int || x.kind() == Kind::Float) {
        for (auto const& c : n->cases) {
            if (!c.is_range) continue;
            bool inside;
            if (x.kind() == Kind::Int) {
                int64_t i = x.as_int();
                inside = i >= c.from && (c.inclusive ? i <= c.to : i < c.to);
            } else {
                // A float can fall between the integers: 4.5 is inside 1..5, as 4.5 < 5.0. NaN is
                // inside no range, since its comparisons are false.
                double d = x.as_float();
                inside = d >= static_cast<double>(c.from) &&
                         (c.inclusive ? d <= static_cast<double>(c.to) : d < static_cast<double>(c.to));
            }
            if (!inside) continue;
            bool pass;
            if (!cond_ok(c, pass)) return false;
            if (pass) return run(c.body);
        }
    }
    if (n->default_case) return run(n->default_case);
    out = Value();
    return true;
}

namespace {

// What `catch (e)` binds: a thrown value itself, else a map describing the error.
Value catch_value(EvalError const& e) {
    EvalError const& inner = e.innermost();
    // Looks at the innermost error, so a value thrown inside an imported module is bound as itself
    // despite the wrapping.
    if (inner.kind == ErrorKind::Runtime) return inner.value.deref();
    Map m;
    m.set("message", Value::string(e.text_without_position()));
    if (e.pos.known()) {
        m.set("line", Value::integer(e.pos.line));
        m.set("position", Value::integer(e.pos.column));
    }
    m.set("error", Value::string(std::string(e.variant_name())));
    e.add_fields(m);
    return Value::map(std::move(m));
}

}  // namespace

// Only catchable errors reach the catch block; return, break and continue give the same false
// result but pass it by. After a caught error the value is unit, whatever the catch block gives.
bool Interp::eval_try(Node const* n, Value& out) {
    size_t h = stack.size();
    bool ok = block(n->a, out);
    if (!ok && sig == Signal::Error && err && err->catchable()) {
        stack.truncate(h);
        out = Value();
        if (n->b) {
            EvalError e = take_error();
            if (n->slot >= 0) stack.push(catch_value(e));
            // Kept as a pointer to the local e, for a rethrow in the block, so it has to be popped
            // before e goes out of scope.
            caught.push_back(&e);
            Value ignored;
            ok = block(n->b, ignored);
            caught.pop_back();
            stack.truncate(h);
        }
    }
    if (n->c) {
        // The pending state is put aside so that the block starts with no signal set. With `return
        // 1` in the try block, this block runs and then the return goes on with 1.
        Signal saved_sig = sig;
        Value saved_flow = std::move(flow);
        std::unique_ptr<EvalError> saved_err = std::move(err);
        sig = Signal::None;
        Value ignored;
        // A signal raised here wins: the saved return or error is dropped.
        if (!block(n->c, ignored)) return false;
        sig = saved_sig;
        flow = std::move(saved_flow);
        err = std::move(saved_err);
    }
    return ok;
}

bool Interp::run_body(Value& out) {
    fr.base = stack.size();
    bool ok = false;
    // Memory running out inside a run fails that run, not the process.
    try {
        ok = statements(prog->body, out);
    } catch (std::bad_alloc const&) {
        return fail(ErrorKind::System, "Out of memory", {});
    } catch (std::length_error const&) {
        return fail(ErrorKind::System, "Out of memory", {});
    }
    if (!ok && sig == Signal::Return) {
        sig = Signal::None;
        out = std::move(flow);
        return true;
    }
    // An Exit error counts as a successful end too; its value is copied out before take_error
    // clears it.
    if (!ok && sig == Signal::Error && err && err->kind == ErrorKind::Exit) {
        out = err->value;
        take_error();
        return true;
    }
    return ok;
}

// Slot i carries names[i], and slots without a name are skipped. Values are dereferenced, so the
// host scope gets the value and not the cell a closure may share. Constants stay constant.
void Interp::keep_top_level(Scope& s) {
    auto const& names = prog->top_names;
    for (size_t i = 0; i < stack.size() && i < names.size(); ++i) {
        Slot& slot = stack.at(i);
        if (names[i].empty()) continue;
        if (slot.constant)
            s.push_constant(names[i], slot.v.deref());
        else
            s.push(names[i], slot.v.deref());
    }
}

}  // namespace platform::rhai

#undef RHAI_TICK
