// Running `import`: a module script is compiled and run once per import in
// its own scope; then `name::x` and `name::f()` reach what it exported.
#include "platform/rhai/interp.h"
#include "platform/rhai/parser.h"

namespace platform::rhai {

// Evaluates the path, has the host's resolver fetch the text, parses it and runs it in a second
// Interp, then keeps what it exported as a Module in imports. The counters go into that Interp and
// back out, so the limits hold across modules. A failed import leaves imports unchanged.
bool Interp::eval_import(Node const* n, Value& out) {
    out = Value();
    Value pv;
    if (!eval(n->a, pv)) return false;
    Value const& pt = pv.deref();
    Position pos = n->a->pos;
    if (pt.kind() != Kind::String) return fail(mismatch(type_name(pt), "string", pos));
    std::string path = pt.text();
    if (eng.limits.max_modules && modules_loaded >= eng.limits.max_modules)
        return fail(ErrorKind::TooManyModules, "", pos);
    ++modules_loaded;
    auto const& resolve = eng.module_resolver();
    if (!resolve) return fail(ErrorKind::ModuleNotFound, "Module not found: " + path, pos);
    auto text = resolve(path);
    if (!text) {
        // A module that is not there reads the same from every resolver;
        // other failures keep the resolver's own text.
        if (text.error().kind == ErrorKind::ModuleNotFound)
            return fail(ErrorKind::ModuleNotFound, "Module not found: " + path, pos);
        EvalError e = std::move(text.error());
        if (!e.pos.known()) e.pos = pos;
        return fail(std::move(e));
    }
    // Each nested import adds the importer's level plus one to import_depth, so a module that
    // imports itself is stopped here at the latest, before the native stack runs out.
    if (level + import_depth >= max_levels) return fail(ErrorKind::StackOverflow, "", pos);
    auto in_module = [&](EvalError inner) {
        EvalError w = make_error(ErrorKind::InModule, path, pos);
        w.inner = std::make_shared<EvalError>(std::move(inner));
        return fail(std::move(w));
    };
    ParseLimits pl = eng.parse_limits();
    pl.strict_variables = eng.strict_variables;
    pl.module = true;
    auto parsed = parse_program(*text, pl);
    if (!parsed) return in_module(make_error(ErrorKind::Parsing, parsed.error().to_string()));
    std::shared_ptr<Program> mp = *parsed;
    mp->source = path;
    // Set before the body runs, because read_var and module_env test it for code the module is
    // running.
    mp->is_module = true;
    // The null scope keeps the host's scope variables out of the module.
    Interp sub(eng, nullptr, mp, mp->lib.get());
    sub.import_depth = import_depth + level + 1;
    sub.ops = ops;
    sub.next_check = next_check;
    sub.modules_loaded = modules_loaded;
    Value ignored;
    bool ok = sub.run_body(ignored);
    // Copied back before the result is looked at, so the work of a failed module still counts: 400
    // operations before and 100 inside leave ops at 500.
    ops = sub.ops;
    next_check = sub.next_check;
    modules_loaded = sub.modules_loaded;
    if (!ok) {
        EvalError e = sub.take_error();
        if (e.kind != ErrorKind::LoopBreak && e.kind != ErrorKind::Return) {
            // An error that a script cannot catch goes up unwrapped; others are wrapped with the
            // module's path and the place of the import.
            if (!e.catchable()) return fail(std::move(e));
            return in_module(std::move(e));
        }
    }
    auto m = std::make_shared<Module>();
    m->path = path;
    m->prog = mp;
    // A module that ended early may have fewer slots than exports; the missing ones are left out.
    for (auto const& [slot, alias] : mp->exports)
        if (static_cast<size_t>(slot) < sub.stack.size())
            m->vars.push_back({alias, sub.stack.at(slot).v.deref()});
    for (size_t i = 0; i < sub.stack.size() && i < mp->top_names.size(); ++i)
        if (!mp->top_names[i].empty() && sub.stack.at(i).constant)
            m->consts.push_back({mp->top_names[i], sub.stack.at(i).v.deref()});
    m->subs = std::move(sub.imports);
    mp->imports = m->subs;
    // read_var locks this link, so it is a weak one; a strong one would form a cycle with m->prog.
    mp->module = m;
    // Without an alias only the module's typed methods become visible.
    imports.push_back({n->name, std::move(m)});
    return true;
}

std::shared_ptr<Program const> Interp::module_env() const {
    Program const* p = fr.fn ? fr.fn->program : prog.get();
    if (!p || !p->is_module) return {};
    return p->shared_from_this();
}

FnDef const* Interp::imported_method(std::string_view type, std::string_view name, size_t arity) const {
    for (size_t i = imports.size(); i-- > 0;) {
        FnDef const* f = imports[i].second->prog->lib->find_method(type, name, arity);
        // A private match does not end the search; an older import may still offer a public one.
        if (f && !f->is_private) return f;
    }
    return nullptr;
}

// Walks a path such as `a::b`: a among the imports in effect, newest first, then b among a's own
// imports. It reports a missing module itself, so callers only return false.
Module const* Interp::find_module(Node const* n) {
    Module const* m = nullptr;
    for (size_t i = imports.size(); i-- > 0;)
        if (imports[i].first == n->keys[0]) {
            m = imports[i].second.get();
            break;
        }
    for (size_t k = 1; m && k < n->keys.size(); ++k) {
        Module const* inner = nullptr;
        for (size_t i = m->subs.size(); i-- > 0;)
            if (m->subs[i].first == n->keys[k]) {
                inner = m->subs[i].second.get();
                break;
            }
        m = inner;
    }
    if (!m) {
        std::string path;
        for (auto const& k : n->keys) path += (path.empty() ? "" : "::") + k;
        fail(ErrorKind::ModuleNotFound, "Module not found: " + path, n->pos);
    }
    return m;
}

namespace {

std::string qualified_name(Node const* n) {
    std::string s;
    for (auto const& k : n->keys) s += k + "::";
    return s + n->name;
}

}  // namespace

bool Interp::mod_var(Node const* n, Value& out) {
    Module const* m = find_module(n);
    if (!m) return false;
    for (size_t i = m->vars.size(); i-- > 0;)
        if (m->vars[i].first == n->name) {
            out = m->vars[i].second;
            return true;
        }
    return fail(ErrorKind::VariableNotFound, "Variable not found: " + qualified_name(n), n->pos);
}

// Arguments run before the function is looked up, so their side effects happen even when it does
// not exist, and their values are there for the error. A private function is reported as not
// found.
bool Interp::mod_call(Node const* n, Value& out) {
    Module const* m = find_module(n);
    if (!m) return false;
    size_t argc = n->list.size();
    std::vector<Value> args(argc);
    for (size_t i = 0; i < argc; ++i)
        if (!operand(n->list[i], args[i])) return false;
    FnDef const* f = m->prog->lib->find(n->name, argc);
    if (!f || f->is_private) return not_found_args(qualified_name(n), args.data(), argc, n->pos);
    return call_script(f, args.data(), argc, nullptr, false, n->pos, out);
}

}  // namespace platform::rhai
