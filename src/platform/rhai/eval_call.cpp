// Function calls: script functions by name and arity, native functions by
// name and argument kinds, function pointers with curried arguments, and
// method calls that pass the receiver by reference.
#include "platform/rhai/interp.h"
#include "platform/rhai/parser.h"

namespace platform::rhai {

namespace {

// Argument storage that stays on the native stack for the usual counts.
struct CallArgs {
    // Up to four arguments live inside the object. A fifth moves the whole set to the heap, so the
    // values are in one store or the other and not split between them.
    static constexpr size_t kInline = 4;
    alignas(Value) unsigned char raw[kInline * sizeof(Value)];
    std::unique_ptr<Value[]> heap;
    // Points either into `raw` or at the array owned by `heap`. Because it may point into the
    // object itself, a memberwise copy would refer to the old object's storage, hence the deleted
    // copy operations.
    Value* data;
    size_t n;
    explicit CallArgs(size_t count) : n(count) {
        if (count > kInline) {
            heap = std::make_unique<Value[]>(count);
            data = heap.get();
        } else {
            // `raw` starts as bare bytes, so a Value has to be built in each place below `n`
            // before it can be assigned to. With a count of 2, the last two places stay raw.
            data = reinterpret_cast<Value*>(raw);
            for (size_t i = 0; i < count; ++i) new (&data[i]) Value();
        }
    }
    ~CallArgs() {
        // This must mirror the constructor's test. Inline values were made with placement new and
        // need explicit destruction, while heap values are destroyed by `unique_ptr` and would be
        // destroyed twice if handled here.
        if (n <= kInline)
            for (size_t i = 0; i < n; ++i) data[i].~Value();
    }
    CallArgs(CallArgs const&) = delete;
    CallArgs& operator=(CallArgs const&) = delete;
};

// `a1`, `_x` and `$x` pass; an empty name, `1a` and `a-b` do not. The casts matter because the
// character tests are undefined for negative `char` values.
bool valid_fn_name(std::string const& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
    return !std::isdigit(static_cast<unsigned char>(s[0]));
}

// Packs an argument list into one number for the native lookup caches: the count in the low four
// bits, then four bits per kind. Two arguments of kinds 3 and 5 give 2 | 3 << 4 | 5 << 8 = 1330.
// This relies on kind values staying below 16. Fourteen kinds end at bit 59; longer lists are
// marked uncacheable because their key would leave arguments out.
inline uint64_t kinds_key(Value const* const* args, size_t argc, bool& cacheable) {
    uint64_t k = argc;
    cacheable = argc <= 14;
    for (size_t i = 0; i < argc && i < 14; ++i) {
        Kind kind = args[i]->deref().kind();
        // Different host types share the kind Custom, so the key cannot tell them apart and a
        // cached entry could be chosen for the wrong type.
        if (kind == Kind::Custom) cacheable = false;
        k |= static_cast<uint64_t>(kind) << (4 * (i + 1));
    }
    return k;
}

// Tells whether a receiver can be reached in place rather than as a temporary. Only the root
// decides: `a.b[0]` is stepped down to `a` and qualifies, while `f().x` stops at the call and does
// not.
bool is_place(Node const* n) {
    while (n->kind == NodeKind::Index || n->kind == NodeKind::Prop) n = n->a;
    // `global::X` and module variables are places too: constant ones.
    return n->kind == NodeKind::Var || n->kind == NodeKind::Capture || n->kind == NodeKind::This ||
           n->kind == NodeKind::GlobalVar || n->kind == NodeKind::ModVar;
}

}  // namespace

// Lists argument types, not values, in call order. A call without arguments ends in `()`, and a
// method's receiver shows up as the first type when the caller put it first in `args`.
bool Interp::not_found(std::string_view name, Value const* const* args, size_t argc, Position pos) {
    std::string sig = "Function not found: " + std::string(name) + " (";
    for (size_t i = 0; i < argc; ++i) {
        if (i) sig += ", ";
        sig += signature_type_name(*args[i]);
    }
    sig += ")";
    return fail(ErrorKind::FunctionNotFound, std::move(sig), pos);
}

// Runs a chosen native entry. The arguments are pointers so that the function can change a
// receiver where it lives; the caller must keep them valid until this returns. `out` is already
// assigned when the memory and size checks run, so it may hold a value even when the result is
// false.
bool Interp::call_native(NativeEntry const* e, std::string_view name, Value* const* args, size_t argc,
                         Position pos, Value& out) {
    // The level is lowered again before the result is looked at, so the error return below leaves
    // the depth balanced.
    ++level;
    CallContext ctx(*this, name, pos);
    NativeResult r = e->fn(ctx, std::span<Value* const>(args, argc));
    --level;
    if (!r) {
        EvalError er = std::move(r.error());
        // An error that already has a position, such as one from a script callback run by the
        // native, keeps it; others get the position of this call.
        if (!er.pos.known()) er.pos = pos;
        return fail(std::move(er));
    }
    out = std::move(*r);
    if (memory_ceiling != INT64_MAX) {
        // What it grew in place (a receiver, or a container reached through
        // a shared cell) or made counts now, not at the next check.
        for (size_t i = 0; i < argc; ++i) args[i]->deref().recount();
        recount_made(out);
        if (memory_over()) return fail_memory(pos);
    }
    // A limit of zero means no limit. With all three off, the result is not inspected.
    Limits const& lim = eng.limits;
    if (!lim.max_string_size && !lim.max_array_size && !lim.max_map_size) return true;
    // A host function's result obeys the same size limits as the script's own values.
    Value const& v = out.deref();
    if (lim.max_string_size && v.kind() == Kind::String && v.text().size() > lim.max_string_size)
        return fail(ErrorKind::DataTooLarge, "Length of string", pos);
    return check_size(v, pos);
}

// Runs a script body in a new frame. The parameters must already be on the stack from `base` up,
// so slot 0 of the callee is `stack[base]`. Captured values are not on the stack but are read
// through `caps`, which must outlive the call. On success and failure alike the stack, frame,
// level and imports are put back before returning.
inline bool Interp::enter_script(FnDef const* f, size_t base, Value* caps, Value* this_ptr, bool this_const,
                                 Position pos, Value& out, Node const* bang) {
    if (level == 0) top_size = base;
    ++level;
    Frame saved = fr;
    fr.base = base;
    fr.this_ptr = this_ptr;
    fr.this_const = this_const;
    fr.caps = caps;
    fr.fn = f;
    // Lives on the native stack and is reached through `fr.bang` while the body runs. Restoring
    // `fr` below drops that pointer before this object ends.
    CallerScope caller;
    fr.bang = nullptr;
    if (bang) {
        caller = {bang, saved.base, saved.fn, saved.caps, saved.fn == nullptr};
        fr.bang = &caller;
    }
    // A module's functions call each other and see the modules it imported;
    // other functions use the run's own library.
    Program const* fp = f->program;
    size_t imports_mark = imports.size();
    if (fp->is_module) {
        fr.lib = fp->lib.get();
        // Calls within one module skip this, since its imports were pushed when the module was
        // entered. The mark taken above lets the exit path remove just what this call added.
        if (!saved.fn || saved.fn->program != fp)
            for (auto const& im : fp->imports) imports.push_back(im);
    } else if (saved.fn && saved.fn->program->is_module) {
        // Going from a module function back to one outside it, for example through a callback,
        // must leave the module's library, or names would resolve against the wrong functions.
        fr.lib = root_lib;
    }
    Value v;
    Node const* body = f->body;
    // A body with a single entry is evaluated directly as an operand, without the statement loop;
    // its value is the function's result either way.
    bool ok = body->list.size() == 1 ? operand(body->list[0], v) : statements(body, v);
    if (imports.size() > imports_mark) imports.resize(imports_mark);
    // `return` unwinds as a failure with its value in `flow`. It is turned back into success here,
    // so it ends this function and not its callers. `flow` is cleared so the value is not kept
    // alive.
    if (!ok && sig == Signal::Return) {
        ok = true;
        sig = Signal::None;
        v = std::move(flow);
        flow = Value();
    }
    // The callee's slots go before the frame is restored. Once the level is lowered, variables
    // that `eval` recorded at the callee's level count as deeper than the current one and are
    // popped.
    stack.truncate(base);
    fr = saved;
    --level;
    while (!eval_vars.empty() && eval_vars.back().level > level) eval_vars.pop_back();
    if (!ok) {
        if (sig == Signal::Error && err) {
            // A catchable error is nested inside one naming this function, so three calls deep
            // gives three layers. An uncatchable one keeps its kind and only has its position
            // moved to the call, ending up at the outermost call site.
            if (err->catchable()) {
                EvalError wrap;
                wrap.kind = ErrorKind::InFunctionCall;
                wrap.message = f->name;
                wrap.source = fp->source;
                wrap.pos = pos;
                wrap.inner = std::make_shared<EvalError>(std::move(*err));
                *err = std::move(wrap);
            } else {
                err->pos = pos;
            }
        }
        return false;
    }
    // The caller gets the plain content of a shared cell, so the result is not tied to a variable
    // that a closure captured.
    if (v.is_shared())
        out = v.deref();
    else
        out = std::move(v);
    return true;
}

// Splits the arguments for `enter_script`. With one capture and three arguments, `args[0]` stays
// in the caller's array and is read as a capture, while `args[1]` and `args[2]` are moved to slots
// 0 and 1. `args` must therefore outlive the call, and its moved values must not be used
// afterwards. `argc` must match the function's arity, which is not tested here.
bool Interp::call_script(FnDef const* f, Value* args, size_t argc, Value* this_ptr, bool this_const,
                         Position pos, Value& out) {
    // Taken and cleared before the first possible failure, so a request to run in the caller's
    // scope applies to this call alone and cannot leak into a later or nested one.
    Node const* bang = pending_bang;
    pending_bang = nullptr;
    if (level >= max_levels) return fail(ErrorKind::StackOverflow, "", pos);
    // A call starts a frame of its own: its parameters are its variables.
    size_t max = eng.limits.max_variables;
    if (max && argc > max) return fail(ErrorKind::TooManyVariables, "", pos);
    for (size_t i = 0; i < f->ncaptures && i < argc; ++i) {
        // A captured cell that is locked is in use further up, for instance as the receiver of a
        // running method, so the call is refused before the body can touch it.
        if (args[i].is_shared() && args[i].cell().locked)
            return fail(ErrorKind::DataRace,
                        "Data race detected on variable 'argument #" + std::to_string(i + 1) +
                            " of function '" + f->name + "''",
                        pos);
    }
    size_t base = stack.size();
    for (size_t i = f->ncaptures; i < argc; ++i) stack.push(std::move(args[i]));
    return enter_script(f, base, args, this_ptr, this_const, pos, out, bang);
}

// Calls a function pointer, trying in order a linked host callable or script definition, then
// script functions by name, then natives. Curried values come before the call's own arguments: a
// pointer curried with 1 and called with 2 and 3 passes 1, 2, 3. `args` may be moved from, so
// callers must not reuse them.
bool Interp::call_fn_value(Value const& fnv, Value* args, size_t argc, Value* this_ptr, bool this_const,
                           Position pos, Value& out) {
    // A copy holds the pointer object for the whole call, since the script may overwrite the
    // variable that `fnv` refers to while the function runs.
    Value keep = fnv.deref();
    if (keep.kind() != Kind::Fn) return fail(mismatch(type_name(keep), "Fn", pos));
    FnObj const& fo = keep.fn_ptr();
    // With nothing curried and a matching arity the arguments can be passed on as they are, which
    // saves building a second list.
    if (fo.def && !fo.native && fo.curried.empty() && fo.def->arity() == argc)
        return call_script(fo.def.get(), args, argc, this_ptr, this_const, pos, out);
    size_t total = fo.curried.size() + argc;
    CallArgs all(total);
    // Curried values are copied because the pointer may be called again; the call's own arguments
    // are used once and can be moved.
    for (size_t i = 0; i < fo.curried.size(); ++i) all.data[i] = fo.curried[i];
    for (size_t i = 0; i < argc; ++i) all.data[fo.curried.size() + i] = std::move(args[i]);
    if (fo.native) {
        // A host callable: `this`, when bound, goes first.
        std::vector<Value*> ptrs;
        if (this_ptr) ptrs.push_back(this_ptr);
        for (size_t i = 0; i < total; ++i) ptrs.push_back(&all.data[i]);
        NativeEntry e{fo.name, {}, fo.native->fn, this_ptr != nullptr, true};
        return call_native(&e, fo.name, ptrs.data(), ptrs.size(), pos, out);
    }
    if (fo.def) {
        // A linked definition is bound to one function, so a wrong count fails here rather than
        // searching for another function of the same name.
        if (fo.def->arity() != total) {
            std::vector<Value const*> ptrs;
            for (size_t i = 0; i < total; ++i) ptrs.push_back(&all.data[i]);
            return not_found(fo.name, ptrs.data(), total, pos);
        }
        return call_script(fo.def.get(), all.data, total, this_ptr, this_const, pos, out);
    }
    // A name made inside a module finds that module's functions first.
    FnLib const* env_lib = fo.env ? fo.env->lib.get() : nullptr;
    for (FnLib const* lib : {env_lib, fr.lib}) {
        if (!lib) continue;
        // A method typed for the receiver wins over an untyped function of the same name and
        // count, but only within one library: the pointer's module is searched completely before
        // the current library.
        if (this_ptr) {
            if (FnDef const* f = lib->find_method(type_name(*this_ptr), fo.name, total))
                return call_script(f, all.data, total, this_ptr, this_const, pos, out);
        }
        if (FnDef const* f = lib->find(fo.name, total))
            return call_script(f, all.data, total, this_ptr, this_const, pos, out);
    }
    std::vector<Value*> ptrs;
    // Natives have no separate `this`, so the receiver becomes argument 0 and takes part in the
    // lookup by argument kinds.
    if (this_ptr) ptrs.push_back(this_ptr);
    for (size_t i = 0; i < total; ++i) ptrs.push_back(&all.data[i]);
    std::vector<Value const*> cptrs(ptrs.begin(), ptrs.end());
    if (NativeEntry const* e = eng.find_native(fo.name, cptrs))
        return call_native(e, fo.name, ptrs.data(), ptrs.size(), pos, out);
    return not_found(fo.name, cptrs.data(), cptrs.size(), pos);
}

// Handles built-in names after `call` has found no script function of that name and count. A false
// result means an error. True with `handled` false means the name or argument count did not match,
// and the caller goes on to the native functions.
bool Interp::builtin_call(Node const* n, Value* args, size_t argc, Value& out, bool& handled) {
    handled = true;
    std::string const& name = n->name;
    Position pos = n->pos;
    if (name == "type_of" && argc == 1) {
        out = Value::string(std::string(type_name(args[0])));
        return true;
    }
    if (name == "Fn" && argc == 1) {
        Value const& s = args[0].deref();
        if (s.kind() != Kind::String) return fail(mismatch(type_name(s), "string", pos));
        if (!valid_fn_name(s.text()))
            return fail(ErrorKind::FunctionNotFound, "Function not found: " + s.text(), pos);
        if (is_reserved_fn_name(s.text()))
            return fail(ErrorKind::Parsing, "'" + s.text() + "' is a reserved keyword", pos);
        FnDef const* def = nullptr;
        if (fr.lib && fr.lib->has_name(s.text())) {
            // Only an anonymous function is linked to its definition. An ordinary name stays
            // unlinked and is looked up when the pointer is called, so it may take any number of
            // arguments or name a native.
            for (FnDef const* f : fr.lib->by_name.at(s.text()))
                if (f->anonymous) def = f;
        }
        std::shared_ptr<FnDef const> link;
        // This shared pointer points at the definition but shares ownership of its program, so a
        // closure keeps the program that contains it alive.
        if (def) link = std::shared_ptr<FnDef const>(def->program->shared_from_this(), def);
        out = Value::fn(s.text(), {}, std::move(link), module_env());
        return true;
    }
    if (name == "call" && argc >= 1)
        return call_fn_value(args[0], args + 1, argc - 1, nullptr, false, pos, out);
    if (name == "curry" && argc >= 2) {
        Value f = args[0].deref();
        if (f.kind() != Kind::Fn) return fail(mismatch(type_name(f), "Fn", pos));
        // Gives the copy a function object of its own before arguments are appended; otherwise the
        // pointer being curried could change as well.
        f.make_unique();
        for (size_t i = 1; i < argc; ++i) f.fn_ptr().curried.push_back(std::move(args[i]));
        out = std::move(f);
        return true;
    }
    if (name == "is_def_fn" && (argc == 2 || argc == 3)) {
        // Name and count are the last two arguments, so indexing from the end serves both forms.
        // In the three-argument form `args[0]` is the type name for a method lookup. A negative
        // count gives false rather than an error.
        Value const& fnn = args[argc - 2].deref();
        Value const& cnt = args[argc - 1].deref();
        if (fnn.kind() != Kind::String || cnt.kind() != Kind::Int)
            return not_found_args(name, args, argc, pos);
        bool found = false;
        if (cnt.as_int() >= 0) {
            if (argc == 2)
                found = fr.lib->find(fnn.text(), cnt.as_int()) != nullptr;
            else if (args[0].deref().kind() == Kind::String)
                found = fr.lib->find_method(args[0].deref().text(), fnn.text(), cnt.as_int()) != nullptr;
        }
        out = Value::boolean(found);
        return true;
    }
    if (name == "is_def_var" && argc == 1) {
        Value const& s = args[0].deref();
        if (s.kind() != Kind::String) return not_found_args(name, args, argc, pos);
        std::string_view want = s.text();
        // Three sources are tried until one matches: variables found by name, the names visible at
        // this call, and the function's captures. A leading `!` in `keys` is a marker and is
        // stripped before comparing.
        bool found = find_unplaced(want, fr.fn == nullptr).v != nullptr;
        for (size_t i = 0; !found && i < n->keys.size(); ++i)
            found = std::string_view(n->keys[i]).substr(n->keys[i].starts_with("!") ? 1 : 0) == want;
        for (size_t i = 0; !found && fr.fn && i < fr.fn->ncaptures; ++i)
            found = fr.fn->captures[i].name == want;
        out = Value::boolean(found);
        return true;
    }
    if (name == "eval" && argc == 1) return run_eval(n, args[0], out);
    if (name == "exit" && argc <= 1) {
        // `exit` travels as an error so that it unwinds through every frame, with its argument as
        // the error's value. `run_eval` lets this kind pass without wrapping it.
        EvalError e = make_error(ErrorKind::Exit, "", pos);
        if (argc == 1) e.value = args[0];
        return fail(std::move(e));
    }
    handled = false;
    return true;
}

bool Interp::not_found_args(std::string_view name, Value* args, size_t argc, Position pos) {
    std::vector<Value const*> p;
    for (size_t i = 0; i < argc; ++i) p.push_back(&args[i]);
    return not_found(name, p.data(), argc, pos);
}

// Calls by plain name. After `is_shared`, a script function of matching count comes first, then
// the built-ins, then natives. The lookup is remembered on the node for the library's serial,
// including a failed one, so the serial must change whenever the library's functions do.
bool Interp::call(Node const* n, Value& out) {
    size_t argc = n->list.size();
    FnDef const* f = nullptr;
    if (n->cache_lib == fr.lib->serial) {
        f = n->cache_fn;
    } else {
        f = fr.lib->find(n->name, argc);
        n->cache_fn = f;
        n->cache_lib = fr.lib->serial;
    }
    bool special = n->flags & kSpecialName;
    // Answered from the argument's node before anything is evaluated, because what matters is the
    // variable's slot and not its value. Expressions other than variables and captures give false.
    if (special && n->name == "is_shared" && argc == 1) {
        Node const* a = n->list[0];
        bool shared = false;
        if (a->kind == NodeKind::Var) shared = stack.at(fr.base + a->slot).v.is_shared();
        if (a->kind == NodeKind::Capture) shared = true;
        out = Value::boolean(shared);
        return true;
    }
    if (f && n->flat_args && n->op == 0 && f->ncaptures == 0) {
        // Arguments go straight into the callee's slots.
        size_t base = stack.size();
        // With a stack of 10 values and two arguments, they land in slots 10 and 11 and become the
        // callee's slots 0 and 1. The caller's frame is still current here, so variables in the
        // arguments resolve against the caller.
        for (size_t i = 0; i < argc; ++i) {
            if (!operand(n->list[i], stack.push(Value()).v)) {
                stack.truncate(base);
                return false;
            }
        }
        size_t max = eng.limits.max_variables;
        // Repeats the limits of `call_script`, which this path bypasses, and likewise after the
        // arguments have been evaluated. The pushed values are removed first because
        // `enter_script` will not run to do it.
        if (level >= max_levels || (max && stack.size() - base > max)) {
            stack.truncate(base);
            if (level >= max_levels) return fail(ErrorKind::StackOverflow, "", n->pos);
            return fail(ErrorKind::TooManyVariables, "", n->pos);
        }
        return enter_script(f, base, nullptr, nullptr, false, n->pos, out, nullptr);
    }
    CallArgs args(argc);
    for (size_t i = 0; i < argc; ++i) {
        if (!operand(n->list[i], args.data[i])) return false;
    }
    if (n->op == 1) {
        if (!f && special && n->name == "call" && argc >= 1 && args.data[0].deref().kind() == Kind::Fn) {
            // `call!(fp, ...)`: the pointer's function runs in the caller's scope.
            pending_bang = n;
            bool ok = call_fn_value(args.data[0], args.data + 1, argc - 1, nullptr, false, n->pos, out);
            pending_bang = nullptr;
            return ok;
        }
        // `f!()`: only a script function can run in the caller's scope.
        if (!f) return not_found_args(n->name, args.data, argc, n->pos);
        pending_bang = n;
    }
    if (f) return call_script(f, args.data, argc, nullptr, false, n->pos, out);
    if (special) {
        bool handled = false;
        if (!builtin_call(n, args.data, argc, out, handled)) return false;
        if (handled) return true;
    }
    Value const* cargs_inline[CallArgs::kInline];
    std::vector<Value const*> cargs_heap;
    Value const** cargs = cargs_inline;
    if (argc > CallArgs::kInline) {
        cargs_heap.resize(argc);
        cargs = cargs_heap.data();
    }
    for (size_t i = 0; i < argc; ++i) cargs[i] = &args.data[i];
    NativeEntry const* e = nullptr;
    bool cacheable;
    uint64_t key = kinds_key(cargs, argc, cacheable);
    // A failed lookup is stored as null and so is searched again next time. The stamp discards an
    // entry once the set of registered natives has changed.
    if (cacheable && n->cache_native && n->cache_kinds == key && n->cache_stamp == eng.natives_stamp()) {
        e = static_cast<NativeEntry const*>(n->cache_native);
    } else {
        e = eng.find_native(n->name, std::span<Value const* const>(cargs, argc));
        if (cacheable) {
            n->cache_native = e;
            n->cache_kinds = key;
            n->cache_stamp = eng.natives_stamp();
        }
    }
    if (!e) return not_found(n->name, cargs, argc, n->pos);
    Value* ptrs_inline[CallArgs::kInline];
    std::vector<Value*> ptrs_heap;
    Value** ptrs = ptrs_inline;
    if (argc > CallArgs::kInline) {
        ptrs_heap.resize(argc);
        ptrs = ptrs_heap.data();
    }
    for (size_t i = 0; i < argc; ++i) ptrs[i] = &args.data[i];
    Node const* first = argc ? n->list[0] : nullptr;
    // The lookup above had to come first, because it reads the kind of argument 0, which is
    // emptied here. Emptying it drops the evaluated copy before the native changes the variable. A
    // constant is not refused as it is in a method call: the native works on the evaluated copy
    // and the variable keeps its value.
    if (e->by_ref && first && first->kind == NodeKind::Var && !stack.at(fr.base + first->slot).constant &&
        !stack.at(fr.base + first->slot).v.is_shared()) {
        // A plain variable as first argument is changed in place.
        args.data[0] = Value();
        ptrs[0] = &stack.at(fr.base + first->slot).v;
    }
    return call_native(e, n->name, ptrs, argc, n->pos, out);
}

bool Interp::method_call(Node const* n, Value& out) {
    // `cut` is kept apart from `chain_cut` because evaluating the receiver and arguments can
    // overwrite the member. It is published last, for the next link of the chain, and is cleared
    // on failure.
    bool cut = false;
    bool ok = method_call_on(n, out, cut);
    chain_cut = ok && cut;
    return ok;
}

// Evaluates the arguments, finds where the receiver lives, then runs `body` on it. Arguments come
// first so that they are not evaluated while the receiver's place is held.
bool Interp::method_call_on(Node const* n, Value& out, bool& cut) {
    size_t argc = n->list.size();
    CallArgs args(argc);
    for (size_t i = 0; i < argc; ++i) {
        if (!operand(n->list[i], args.data[i])) return false;
        // Unwraps shared cells so that the kind tests in `body` can look at arguments directly,
        // and the callee gets a value rather than the caller's cell.
        if (args.data[i].is_shared()) args.data[i] = Value(args.data[i].deref());
    }
    std::string const& name = n->name;
    Position pos = n->pos;
    bool special = n->flags & kSpecialName;
    auto own = static_cast<MethodName>(n->op);
    if (own == MethodName::IsShared && argc == 0) {
        Node const* a = n->a;
        bool shared = a->kind == NodeKind::Capture ||
                      (a->kind == NodeKind::Var && stack.at(fr.base + a->slot).v.is_shared());
        out = Value::boolean(shared);
        return true;
    }
    auto body = [&](Value& self, PlaceInfo const& info) -> bool {
        // A unit receiver under the safe flag, or an already cut link before this one, gives unit
        // without a call. In `a?.f().g()` with `a` unit, `f` is skipped and `g` then sees the cut
        // and is skipped too.
        if ((chain_cut && is_chain_link(n->a)) || ((n->flags & kSafe) && self.is_unit())) {
            out = Value();
            cut = true;
            return true;
        }
        Kind k = self.kind();
        if (special) {
            if (k == Kind::Fn && own == MethodName::Call)
                return call_fn_value(self, args.data, argc, nullptr, false, pos, out);
            if (k == Kind::Fn && own == MethodName::Curry) {
                Value f = self;
                f.make_unique();
                for (size_t i = 0; i < argc; ++i) f.fn_ptr().curried.push_back(std::move(args.data[i]));
                out = std::move(f);
                return true;
            }
            // Here the receiver is not a function pointer, so in `x.call(f, 1)` the pointer is the
            // first argument, `x` is bound as `this`, and 1 is passed on.
            if (own == MethodName::Call && argc >= 1) {
                if (args.data[0].kind() != Kind::Fn)
                    return fail(mismatch(type_name(args.data[0]), "Fn", pos));
                return call_fn_value(args.data[0], args.data + 1, argc - 1, &self, info.constant, pos, out);
            }
            if (own == MethodName::TypeOf && argc == 0) {
                out = Value::string(std::string(type_name(self)));
                return true;
            }
        }
        if (k == Kind::Map) {
            // A function stored in a map under the method's name comes before script and native
            // methods and gets the map as `this`. It is copied out first because it may change or
            // remove its own entry.
            Value const* e = self.entries().find(name);
            if (e && e->deref().kind() == Kind::Fn) {
                Value fnv = e->deref();
                return call_fn_value(fnv, args.data, argc, &self, info.constant, pos, out);
            }
        }
        // Only whether the name exists is cached, not the function, since the same call may meet
        // receivers of different types. Typed methods are tried first, then imported ones, then an
        // untyped function that receives `this`.
        if (n->cache_lib != fr.lib->serial) {
            n->cache_lib = fr.lib->serial;
            n->cache_has_name = fr.lib->has_name(name);
        }
        FnDef const* f = nullptr;
        if (n->cache_has_name) f = fr.lib->find_method(type_name(self), name, argc);
        // Typed methods of imported modules are global.
        if (!f && !imports.empty()) f = imported_method(type_name(self), name, argc);
        if (!f && n->cache_has_name) f = fr.lib->find(name, argc);
        if (f) return call_script(f, args.data, argc, &self, info.constant, pos, out);
        size_t total = argc + 1;
        Value* ptrs_inline[CallArgs::kInline + 1];
        std::unique_ptr<Value*[]> ptrs_heap;
        Value** ptrs = ptrs_inline;
        if (total > CallArgs::kInline + 1) {
            ptrs_heap = std::make_unique<Value*[]>(total);
            ptrs = ptrs_heap.get();
        }
        // The receiver goes first, so the inline array has one place more than `CallArgs` and four
        // arguments still need no allocation.
        ptrs[0] = &self;
        for (size_t i = 0; i < argc; ++i) ptrs[i + 1] = &args.data[i];
        Value const* const* cargs = ptrs;
        NativeEntry const* e = nullptr;
        bool cacheable;
        uint64_t key = kinds_key(cargs, total, cacheable);
        if (cacheable && n->cache_native && n->cache_kinds == key && n->cache_stamp == eng.natives_stamp()) {
            e = static_cast<NativeEntry const*>(n->cache_native);
        } else {
            e = eng.find_native(name, std::span<Value const* const>(cargs, total));
            if (cacheable) {
                n->cache_native = e;
                n->cache_kinds = key;
                n->cache_stamp = eng.natives_stamp();
            }
        }
        if (!e) return not_found(name, cargs, total, pos);
        // A constant receiver is never changed: a function that changes its
        // receiver refuses it, a pure by-reference one gets a copy.
        Value copy;
        if (e->by_ref && info.constant) {
            if (!e->pure)
                return fail(ErrorKind::NonPureMethodCallOnConstant,
                            "Non-pure method '" + name + "' cannot be called on constant", pos);
            copy = self;
            ptrs[0] = &copy;
        }
        return call_native(e, name, ptrs, total, pos, out);
    };
    if (own == MethodName::Call || own == MethodName::Curry) {
        // Calling a function pointer does not hold its variable, so a closure
        // may call itself through a captured variable.
        Value fv;
        // Other receivers go on to the paths below, where `this` is bound to the variable itself
        // and the function can change it.
        if (!eval(n->a, fv)) return false;
        if (fv.kind() == Kind::Fn) return body(fv, PlaceInfo{});
    }
    if (n->a->kind == NodeKind::Var) {
        // A variable that no closure shares is its own place.
        Slot& s = stack.at(fr.base + n->a->slot);
        if (!s.v.is_shared()) return body(s.v, PlaceInfo{s.constant, n->a->name});
    }
    if (is_place(n->a)) return with_place(n->a, false, body);
    Value tmp;
    // Cleared so that a cut left behind by evaluating the arguments is not taken for one in the
    // receiver's own chain. Changes made to this temporary end with the call.
    chain_cut = false;
    if (!eval(n->a, tmp)) return false;
    if (tmp.is_shared()) tmp = Value(tmp.deref());
    return body(tmp, PlaceInfo{});
}

// Calls a function value from native code. The values in `args` may be moved from, and `this_ptr`
// is treated as changeable when present.
bool Interp::call_value(Value const& fn, std::vector<Value>& args, Value* this_ptr, Position pos,
                        Value& out) {
    return call_fn_value(fn, args.data(), args.size(), this_ptr, false, pos, out);
}

// Looks up script functions first, then natives; built-ins such as `curry` or `eval` are not
// considered. Script parameters are moved out of `args`, while a native may change them in place.
bool Interp::call_named(std::string_view name, std::vector<Value>& args, Position pos, Value& out) {
    if (FnDef const* f = fr.lib->find(name, args.size()))
        return call_script(f, args.data(), args.size(), nullptr, false, pos, out);
    std::vector<Value*> ptrs;
    std::vector<Value const*> cptrs;
    for (auto& a : args) {
        ptrs.push_back(&a);
        cptrs.push_back(&a);
    }
    if (NativeEntry const* e = eng.find_native(name, cptrs))
        return call_native(e, name, ptrs.data(), ptrs.size(), pos, out);
    return not_found(name, cptrs.data(), cptrs.size(), pos);
}

// Follows the script and native order of `method_call_on` but skips functions stored in maps and
// the constant check, so `self` must be something that may be changed.
bool Interp::call_method_named(std::string_view name, Value& self, std::vector<Value>& args, Position pos,
                               Value& out) {
    size_t argc = args.size();
    FnDef const* f = fr.lib->find_method(type_name(self), name, argc);
    if (!f && !imports.empty()) f = imported_method(type_name(self), name, argc);
    if (!f) f = fr.lib->find(name, argc);
    if (f) return call_script(f, args.data(), argc, &self, false, pos, out);
    std::vector<Value*> ptrs{&self};
    for (auto& a : args) ptrs.push_back(&a);
    std::vector<Value const*> cptrs(ptrs.begin(), ptrs.end());
    if (NativeEntry const* e = eng.find_native(name, cptrs))
        return call_native(e, name, ptrs.data(), ptrs.size(), pos, out);
    return not_found(name, cptrs.data(), cptrs.size(), pos);
}

// `eval(text)`: the text is compiled against the caller's slots and runs in
// the caller's frame; variables it declares stay visible by name until the
// caller returns. Every error but `exit` comes back wrapped as a call to
// `eval`, so even syntax errors in the text can be caught.
bool Interp::run_eval(Node const* n, Value const& arg, Value& out) {
    Value const& t = arg.deref();
    if (t.kind() != Kind::String) return fail(mismatch(type_name(t), "string", n->pos));
    // Returns false in every case so that failure paths can end with it. Signals other than
    // errors, and `exit`, are left untouched.
    auto wrapped = [&]() {
        if (sig != Signal::Error || !err || err->kind == ErrorKind::Exit) return false;
        EvalError w;
        w.kind = ErrorKind::InFunctionCall;
        w.message = "eval";
        w.pos = n->pos;
        w.inner = std::make_shared<EvalError>(std::move(*err));
        *err = std::move(w);
        return false;
    };
    if (level >= max_levels) return fail(ErrorKind::StackOverflow, "", n->pos);
    ParseLimits pl = eng.parse_limits();
    if (fr.fn) pl.max_expr_depth = pl.max_fn_expr_depth;
    pl.for_eval = true;
    // The parser is told the caller's local names in slot order, so the text can use those slots
    // directly and number its own variables after them.
    pl.outer_locals = n->keys;
    if (fr.fn)
        for (size_t i = 0; i < fr.fn->ncaptures; ++i) pl.outer_captures.push_back(fr.fn->captures[i].name);
    auto parsed = parse_program(t.text(), pl);
    if (!parsed) {
        fail(make_error(ErrorKind::Parsing, parsed.error().to_string()));
        return wrapped();
    }
    std::shared_ptr<Program> p = *parsed;
    // First slot for the text's own variables: with a frame base of 20 and three names it is 23. A
    // shorter stack is padded up to there; a taller one holds unnamed values that the text would
    // overwrite, so it is refused.
    size_t start = fr.base + n->keys.size();
    while (stack.size() < start) stack.push(Value());
    // Slots past the caller's named ones would be shared with the text's own.
    if (stack.size() != start) {
        fail(ErrorKind::Runtime, "", n->pos);
        err->value = Value::string("eval cannot run here");
        return wrapped();
    }
    // The text's functions go into a copy of the library, so they are callable only while the text
    // runs. `keep` holds the parsed program, because the library's entries point into it.
    auto lib = std::make_shared<FnLib>(*fr.lib);
    lib->keep.push_back(p);
    for (auto const& [name, list] : p->lib->by_name)
        for (FnDef const* f : list) lib->add(f);
    FnLib const* saved_lib = fr.lib;
    fr.lib = lib.get();
    // Counts against the depth limit, so nested `eval` calls are bounded. It is lowered before
    // variables are recorded below, giving them the caller's level, so they last until the caller
    // returns.
    ++level;
    Value v;
    bool ok = statements(p->body, v);
    --level;
    fr.lib = saved_lib;
    // A `return` in the text ends the text and becomes the value of `eval`; the calling function
    // continues.
    if (!ok && sig == Signal::Return) {
        ok = true;
        sig = Signal::None;
        v = std::move(flow);
        flow = Value();
    }
    // Runs before the failure check, so variables still on the stack are kept even when the text
    // failed. Slots without a name are skipped.
    for (size_t i = start; i < stack.size(); ++i) {
        size_t slot = i - fr.base;
        if (slot >= p->top_names.size() || p->top_names[slot].empty()) continue;
        Slot& s = stack.at(i);
        std::string const& name = p->top_names[slot];
        // The caller's code reaches its own locals by slot, so a name the text
        // declares again shadows the caller's variable by taking its slot. The
        // slot gets a new value (not a write through a shared cell), so closures
        // that captured the old variable keep it.
        size_t shadowed = n->keys.size();
        // Searched from the end so that, when a name was declared twice, the latest declaration is
        // the one replaced.
        for (size_t k = n->keys.size(); k-- > 0;) {
            std::string_view key = n->keys[k];
            if (key.starts_with("!")) key.remove_prefix(1);
            if (key == name) {
                shadowed = k;
                break;
            }
        }
        if (shadowed < n->keys.size()) {
            Slot& target = stack.at(fr.base + shadowed);
            // A variable of an enclosing block comes back when this block ends.
            if (n->slot2 >= 0 && shadowed < static_cast<size_t>(n->slot2))
                eval_shadows.push_back(
                    {block_depth, fr.base + shadowed, std::move(target.v), target.constant});
            target.v = std::move(s.v);
            target.constant = s.constant;
            continue;
        }
        // A new name has no slot in the caller's compiled code, so it is stored for lookup by
        // name, with the block depth at which it was declared.
        eval_vars.push_back({level, Scope::Entry{name, s.v, s.constant}, block_depth});
    }
    // Removes the text's slots after their values have been taken, leaving the stack at the height
    // the caller's code expects.
    stack.truncate(start);
    if (!ok) return wrapped();
    out = v.is_shared() ? Value(v.deref()) : std::move(v);
    return true;
}

}  // namespace platform::rhai
