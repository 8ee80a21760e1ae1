// Evaluation of expressions: literals, variables, operators, containers,
// interpolation and closures. Statements and loops live in eval_stmt.cpp.
#include <algorithm>

#include "platform/rhai/interp.h"

namespace platform::rhai {

// Counting costs one increment and one compare until ops passes next_check; only then does tick
// run the limit checks. The macro returns false from the function it stands in, so it fits only
// bool members that report failure that way.
#define RHAI_TICK(n) \
    if (++ops > next_check && !tick(n)) return false

// Returns false so that callers can write `return fail(...)`. False alone does not mean an error:
// Return, Break and Continue also unwind with false, and sig tells them apart.
bool Interp::fail(EvalError e) {
    err = std::make_unique<EvalError>(std::move(e));
    sig = Signal::Error;
    return false;
}

// Hands the pending error to the caller and clears sig, after which evaluation can go on, as
// eval_try does before its catch block. A stop that left no error behind gives a generic System
// error.
EvalError Interp::take_error() {
    sig = Signal::None;
    if (!err) return make_error(ErrorKind::System, "internal error");
    EvalError e = std::move(*err);
    err.reset();
    return e;
}

// Runs the checks, then picks the count at which to run them again. The operation limit comes
// first, then memory, then the host's hook, so the hook is not called for a run that has already
// passed a limit.
bool Interp::tick(Node const* n) {
    uint64_t max = eng.limits.max_operations;
    if (max && ops > max) return fail(ErrorKind::TooManyOperations, "", n->pos);
    if (memory_over()) return fail_memory(n->pos);
    auto const& hook = eng.progress_hook();
    if (hook) {
        if (auto token = hook(ops)) {
            EvalError e = make_error(ErrorKind::Terminated, "", n->pos);
            e.value = std::move(*token);
            return fail(std::move(e));
        }
        next_check = ops;
    } else {
        // Without a hook nothing needs checking before the limit: with max 1000, operation 1001 is
        // the next to get here and fails. A memory ceiling brings the next check nearer.
        next_check = max ? max : UINT64_MAX;
        // Values made between the checks can only be so many.
        if (memory_ceiling != INT64_MAX) next_check = std::min(next_check, ops + kMemoryCheckEvery);
    }
    return true;
}

// Looks up a name by text rather than by slot, nearest first: eval_vars at this call level, then
// the caller's variables when fr.bang is set, then the host scope. The pointer returned leads to
// the variable's own storage, so make_closure can turn it into a shared cell in place; it is null
// when nothing matches.
Interp::Unplaced Interp::find_unplaced(std::string_view name, bool host) {
    for (size_t i = eval_vars.size(); i-- > 0 && eval_vars[i].level == level;)
        if (eval_vars[i].entry.name == name) return {&eval_vars[i].entry.value, eval_vars[i].entry.constant};
    if (CallerScope const* b = fr.bang) {
        auto const& keys = b->site->keys;
        for (size_t i = keys.size(); i-- > 0;) {
            // A leading "!" in a key marks a constant and is not part of the name: "!x" matches x
            // and reports it as constant.
            bool constant = keys[i].starts_with("!");
            if (std::string_view(keys[i]).substr(constant ? 1 : 0) != name) continue;
            if (b->base + i >= stack.size()) break;
            Slot& s = stack.at(b->base + i);
            return {&s.v, constant || s.constant};
        }
        // The caller's captured variables, when it is a closure.
        if (FnDef const* caller = b->fn)
            for (size_t i = caller->ncaptures; i-- > 0;)
                if (caller->captures[i].name == name) return {&b->caps[i], false};
        host = b->host;
    }
    if ((host || host_in_fns) && scope)
        if (Scope::Entry* e = scope->find(name)) return {&e->value, e->constant};
    return {};
}

// An `op` of 2 is a `global::` name, which finds constants only; 0 may also look in the host
// scope. An ordinary name is tried as a variable, then as a script function, then through the
// host's resolver, so a variable hides a function of the same name.
bool Interp::read_var(Node const* n, Value& out) {
    if (n->op == 2) {
        // In a function of an imported module: that module's constants.
        Program const* p = fr.fn ? fr.fn->program : nullptr;
        if (p && p->is_module && p != prog.get()) {
            if (auto m = p->module.lock())
                for (size_t i = m->consts.size(); i-- > 0;)
                    if (m->consts[i].first == n->name) {
                        out = m->consts[i].second;
                        return true;
                    }
            return fail(ErrorKind::VariableNotFound, "Variable not found: global::" + n->name, n->pos);
        }
        size_t top = level == 0 ? stack.size() : top_size;
        auto const& slots = n->value.items();
        // The candidates are tried from the last one back, and a slot counts only if it is already
        // on the stack and constant, so a `const` that has not run yet is passed over.
        for (size_t i = slots.size(); i-- > 0;) {
            auto s = static_cast<size_t>(slots[i].as_int());
            if (s < top && stack.at(s).constant) {
                out = stack.at(s).v.deref();
                return true;
            }
        }
        return fail(ErrorKind::VariableNotFound, "Variable not found: global::" + n->name, n->pos);
    }
    {
        if (Unplaced u = find_unplaced(n->name, n->op == 0); u.v) {
            out = u.v->deref();
            return !is_missing_capture(out) || fail_missing(n);
        }
    }
    if (fr.lib && fr.lib->has_name(n->name)) {
        out = Value::fn(n->name, {}, {}, module_env());
        return true;
    }
    if (auto const& resolve = eng.variable_resolver())
        if (auto v = resolve(n->name)) {
            out = std::move(*v);
            return true;
        }
    return fail(ErrorKind::VariableNotFound, "Variable not found: " + n->name, n->pos);
}

namespace {
struct MissingCapture {};

// Whether an integer index falls outside the array or string.
bool past_end(Value const& robj, Value const& ridx) {
    Value const& obj = robj.deref();
    Value const& idx = ridx.deref();
    if (idx.kind() != Kind::Int) return false;
    std::size_t n = 0;
    if (obj.kind() == Kind::Array)
        n = obj.items().size();
    else if (obj.kind() == Kind::String)
        n = utf8_count(obj.text());
    else
        return false;
    // For an array of three items, 2 is inside while 3 and -1 are outside. A string's n is in
    // characters, not bytes.
    return idx.as_int() < 0 || static_cast<std::uint64_t>(idx.as_int()) >= n;
}
}  // namespace

Value Interp::missing_capture() {
    static std::shared_ptr<MissingCapture> const marker = std::make_shared<MissingCapture>();
    return Value::custom("MissingCapture", marker);
}

bool Interp::is_missing_capture(Value const& v) {
    return v.kind() == Kind::Custom && v.custom_as<MissingCapture>() != nullptr;
}

bool Interp::fail_missing(Node const* n) {
    return fail(ErrorKind::VariableNotFound, "Variable not found: " + n->name, n->pos);
}

// Collects the captured variables, one per entry of def->captures and in that order, because
// Capture nodes read fr.caps by position. A variable is turned into a shared cell on capture, so
// the closure and the code around it see each other's changes.
bool Interp::make_closure(Node const* n, Value& out) {
    FnDef const* def = n->fn;
    std::vector<Value> curried;
    curried.reserve(def->captures.size());
    for (auto const& c : def->captures) {
        switch (c.from) {
            case CaptureSource::Slot: {
                Slot& s = stack.at(fr.base + c.index);
                // A variable captured before is already a cell and is not wrapped again, so two
                // closures over the same x share one cell. New cells are noted in cells, because a
                // closure stored in a variable it captures would keep itself alive until the
                // destructor breaks the cycle.
                if (!s.v.is_shared()) {
                    s.v = Value::shared(std::move(s.v));
                    cells.push_back(s.v);
                }
                curried.push_back(s.v);
                break;
            }
            case CaptureSource::Capture: curried.push_back(fr.caps[c.index]); break;
            case CaptureSource::Global: {
                Unplaced u = find_unplaced(c.name, true);
                if (u.v) {
                    if (!u.v->is_shared()) {
                        *u.v = Value::shared(std::move(*u.v));
                        cells.push_back(*u.v);
                    }
                    curried.push_back(*u.v);
                } else if (fr.lib && fr.lib->has_name(c.name)) {
                    curried.push_back(Value::shared(Value::fn(c.name, {}, {}, module_env())));
                } else if (auto v = eng.variable_resolver() ? eng.variable_resolver()(c.name)
                                                            : std::optional<Value>()) {
                    // A resolved name is read when the closure is made; a
                    // shared cell it resolves to is captured as that cell, so
                    // the closure reaches what it holds as the caller does.
                    curried.push_back(v->is_shared() ? std::move(*v) : Value::shared(std::move(*v)));
                } else if (eng.lazy_missing_captures) {
                    // Making the closure succeeds here; the error comes only if the placeholder is
                    // read, in eval or read_var.
                    curried.push_back(Value::shared(missing_capture()));
                } else {
                    return fail(ErrorKind::VariableNotFound, "Variable not found: " + c.name, n->pos);
                }
                break;
            }
        }
    }
    // The pointer aims at def but shares ownership of the whole program, so def stays valid for a
    // closure that outlives the run.
    std::shared_ptr<FnDef const> link(def->program->shared_from_this(), def);
    out = Value::fn(def->name, std::move(curried), std::move(link));
    return true;
}

// Literal parts are appended as they are; each other part runs as a block, so it can hold
// statements and its own variables, and its value is appended as display text.
bool Interp::interp_string(Node const* n, Value& out) {
    std::string s;
    for (Node const* part : n->list) {
        if (part->kind == NodeKind::Literal) {
            s += part->value.text();
            continue;
        }
        Value v;
        if (!block(part, v)) return false;
        auto custom = eng.custom_text();
        append_display(s, v, &custom);
        // Stops running further parts once the text is too long. The test after the loop reports
        // it, and also catches text made too long by a literal, which skips this one.
        if (!text_fits(s.size())) break;
    }
    if (!text_fits(s.size())) return fail_growth("Length of string", s.size(), n->pos);
    out = Value::string(std::move(s));
    return true;
}

bool Interp::any_condition(Node const* n, bool& out) {
    Value v;
    if (!operand(n, v)) return false;
    Value const& d = v.deref();
    if (d.kind() != Kind::Bool) return fail(mismatch(type_name(d), "bool", n->pos));
    out = d.as_bool();
    return true;
}

// Handles the common kinds and leaves the rest to eval_cold. Each node evaluated here counts as
// one operation. On false, out is not a result, and sig says why evaluation stopped.
bool Interp::eval(Node const* n, Value& out) {
    RHAI_TICK(n);
    switch (n->kind) {
        case NodeKind::Literal: out = n->value; return true;
        case NodeKind::Var: out = stack.at(fr.base + n->slot).v.deref(); return true;
        case NodeKind::Capture:
            out = fr.caps[n->slot].deref();
            return !is_missing_capture(out) || fail_missing(n);
        case NodeKind::Binary: {
            Value ta, tb;
            Value const *pa, *pb;
            if (!operands(n, pa, pb, ta, tb)) return false;
            Value const& a = *pa;
            Value const& b = *pb;
            // Two integers are handled in place. A case that cannot give a valid result breaks out
            // of the inner switch and goes on to binary, as INT64_MAX + 1 does.
            if (a.kind() == Kind::Int && b.kind() == Kind::Int) {
                int64_t x = a.as_int(), y = b.as_int(), r;
                switch (static_cast<BinOp>(n->op)) {
                    case BinOp::Add:
                        if (__builtin_add_overflow(x, y, &r)) break;
                        out = Value::integer(r);
                        return true;
                    case BinOp::Sub:
                        if (__builtin_sub_overflow(x, y, &r)) break;
                        out = Value::integer(r);
                        return true;
                    case BinOp::Mul:
                        if (__builtin_mul_overflow(x, y, &r)) break;
                        out = Value::integer(r);
                        return true;
                    case BinOp::Div:
                        // Both divisions are undefined in C++: by zero, and INT64_MIN / -1, whose
                        // result 2^63 does not fit in 64 signed bits. The same holds for the
                        // remainder below.
                        if (y == 0 || (x == INT64_MIN && y == -1)) break;
                        out = Value::integer(x / y);
                        return true;
                    case BinOp::Mod:
                        if (y == 0 || (x == INT64_MIN && y == -1)) break;
                        out = Value::integer(x % y);
                        return true;
                    case BinOp::BitAnd: out = Value::integer(x & y); return true;
                    case BinOp::BitOr: out = Value::integer(x | y); return true;
                    case BinOp::BitXor: out = Value::integer(x ^ y); return true;
                    case BinOp::Lt: out = Value::boolean(x < y); return true;
                    case BinOp::Le: out = Value::boolean(x <= y); return true;
                    case BinOp::Gt: out = Value::boolean(x > y); return true;
                    case BinOp::Ge: out = Value::boolean(x >= y); return true;
                    case BinOp::Eq: out = Value::boolean(x == y); return true;
                    case BinOp::Ne: out = Value::boolean(x != y); return true;
                    default: break;
                }
            }
            // Built-in operators report no position, as the reference engine does.
            return binary(static_cast<BinOp>(n->op), a, b, out, {}, n->pos);
        }
        case NodeKind::Call: return call(n, out);
        case NodeKind::MethodCall: return method_call(n, out);
        case NodeKind::Assign:
        case NodeKind::OpAssign: return assign(n, out);
        case NodeKind::If: {
            bool c;
            if (!condition(n->a, c)) return false;
            Node const* branch = c ? n->b : n->c;
            if (!branch) {
                out = Value();
                return true;
            }
            if (branch->kind != NodeKind::Block) return eval(branch, out);  // else if
            if (branch->no_locals && branch->list.size() == 1) return operand(branch->list[0], out);
            return block(branch, out);
        }
        case NodeKind::Block: return block(n, out);
        case NodeKind::Return:
            // Cleared first so that a bare `return` gives unit. False with Signal::Return then
            // unwinds through the blocks until something consumes the signal, such as run_body at
            // top level.
            flow = Value();
            if (n->a && !operand(n->a, flow)) return false;
            sig = Signal::Return;
            return false;
        default: return eval_cold(n, out);
    }
}

// Only reached for the kinds `eval` does not handle itself.
bool Interp::eval_cold(Node const* n, Value& out) {
    switch (n->kind) {
        case NodeKind::GlobalVar: return read_var(n, out);
        case NodeKind::Import: return eval_import(n, out);
        case NodeKind::ModVar: return mod_var(n, out);
        case NodeKind::ModCall: return mod_call(n, out);
        case NodeKind::This:
            if (!fr.this_ptr) return fail(ErrorKind::UnboundThis, "'this' not bound", n->pos);
            out = fr.this_ptr->deref();
            return true;
        case NodeKind::Array: {
            std::vector<Value> items;
            items.reserve(n->list.size());
            for (Node const* e : n->list) {
                Value v;
                if (!eval(e, v)) return false;
                items.push_back(std::move(v));
            }
            out = Value::array(std::move(items));
            return check_size(out, n->pos);
        }
        case NodeKind::MapLit: {
            Map m;
            for (size_t i = 0; i < n->list.size(); ++i) {
                Value v;
                if (!eval(n->list[i], v)) return false;
                m.set(n->keys[i], std::move(v));
            }
            out = Value::map(std::move(m));
            return check_size(out, n->pos);
        }
        case NodeKind::Interp: return interp_string(n, out);
        case NodeKind::Closure: return make_closure(n, out);
        case NodeKind::Unary: {
            Value a;
            if (!eval(n->a, a)) return false;
            return unary(static_cast<char>(n->op), a, out, n->pos);
        }
        case NodeKind::And:
        case NodeKind::Or: {
            bool x;
            if (!condition(n->a, x)) return false;
            bool is_and = n->kind == NodeKind::And;
            // For `false && f()`, x is false and is_and true, so they differ and false is the
            // answer without calling f. For `false || f()` both are false and f decides.
            if (x != is_and) {
                out = Value::boolean(x);
                return true;
            }
            bool y;
            if (!condition(n->b, y)) return false;
            out = Value::boolean(y);
            return true;
        }
        case NodeKind::Coalesce: {
            if (!eval(n->a, out)) return false;
            if (!out.is_unit()) return true;
            return eval(n->b, out);
        }
        case NodeKind::In: {
            Value item, container, r;
            if (!eval(n->a, item) || !eval(n->b, container)) return false;
            if (!contains(container, item, r, n->pos)) return false;
            if (n->flags & kNegated) r = Value::boolean(!r.as_bool());
            out = std::move(r);
            return true;
        }
        case NodeKind::Range: {
            Value a, b;
            if (!eval(n->a, a) || !eval(n->b, b)) return false;
            if (a.kind() != Kind::Int) return fail(mismatch(type_name(a), "i64", n->a->pos));
            if (b.kind() != Kind::Int) return fail(mismatch(type_name(b), "i64", n->b->pos));
            out = Value::range(a.as_int(), b.as_int(), n->flags & kInclusive);
            return true;
        }
        case NodeKind::Index: {
            Value obj, idx;
            if (!operand(n->a, obj)) return false;
            // In `a?.b[0]` with a unit, the Prop node sets chain_cut; this node sees it, skips the
            // index and passes unit on, so one safe link ends the whole chain. The is_chain_link
            // test keeps a cut left by some other expression from ending this one.
            if ((chain_cut && is_chain_link(n->a)) || ((n->flags & kSafe) && obj.is_unit())) {
                out = Value();
                chain_cut = true;
                return true;
            }
            if (!operand(n->b, idx)) return false;
            // With this option a bad index reads as unit but does not cut the chain: in `a[9].x`
            // the property is still looked up, on unit.
            if (eng.past_end_reads_unit && past_end(obj, idx)) {
                out = Value();
                chain_cut = false;
                return true;
            }
            bool ok = index_value(obj, idx, out, n->pos);
            // Cleared also because the index expression may itself have held a cut chain, which
            // must not reach the next link.
            chain_cut = false;
            return ok;
        }
        case NodeKind::Prop: {
            Value obj;
            if (!eval(n->a, obj)) return false;
            if ((chain_cut && is_chain_link(n->a)) || ((n->flags & kSafe) && obj.is_unit())) {
                out = Value();
                chain_cut = true;
                return true;
            }
            bool ok = prop_value(obj, n->name, out, n->pos);
            chain_cut = false;
            return ok;
        }
        case NodeKind::Switch: return eval_switch(n, out);
        case NodeKind::While: return eval_while(n, out);
        case NodeKind::Loop:
            while (true) {
                RHAI_TICK(n);
                Value v;
                if (block(n->a, v)) continue;
                if (sig == Signal::Continue) {
                    sig = Signal::None;
                    continue;
                }
                if (sig == Signal::Break) {
                    sig = Signal::None;
                    out = std::move(flow);
                    flow = Value();
                    return true;
                }
                return false;
            }
        case NodeKind::For: return eval_for(n, out);
        case NodeKind::Try: return eval_try(n, out);
        case NodeKind::Let: {
            Value v;
            if (n->a && !eval(n->a, v)) return false;
            // A new variable starts with its own value rather than sharing a cell. The copy is a
            // separate Value because deref refers into the cell that v itself holds.
            if (v.is_shared()) v = Value(v.deref());
            if (n->slot2 == kLetAgain) {
                // Declared again in its own block: the same variable, not another.
                Slot& s = stack.at(fr.base + n->slot);
                // The slot gets a new value instead of a write into its cell, so a closure that
                // captured the earlier declaration keeps the old one.
                s.v = std::move(v);
                s.constant = n->flags & kConst;
                out = Value();
                return true;
            }
            size_t max = eng.limits.max_variables;
            if (max && frame_vars() >= max) return fail(ErrorKind::TooManyVariables, "", n->pos);
            stack.push(std::move(v), n->flags & kConst);
            out = Value();
            return true;
        }
        case NodeKind::Break:
            flow = Value();
            if (n->a && !eval(n->a, flow)) return false;
            sig = Signal::Break;
            return false;
        case NodeKind::Continue: sig = Signal::Continue; return false;
        case NodeKind::Throw: {
            // A rethrow passes on the caught error itself, with its kind and position, instead of
            // putting a value in a new one. It is copied because eval_try still owns the original.
            // With nothing caught it falls back to a plain throw.
            if ((n->flags & kRethrow) && !caught.empty()) {
                EvalError e = *caught.back();
                return fail(std::move(e));
            }
            Value v;
            if (n->a && !eval(n->a, v)) return false;
            return fail(runtime_error(std::move(v), n->pos));
        }
        case NodeKind::Empty: out = Value(); return true;
        default: break;  // handled by `eval`
    }
    out = Value();
    return true;
}

}  // namespace platform::rhai

#undef RHAI_TICK
