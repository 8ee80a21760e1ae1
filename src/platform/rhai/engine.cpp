#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"

#include <cstdio>

#include "platform/rhai/interp.h"
#include "platform/rhai/parser.h"

namespace platform::rhai {

// ---- Scope ----

Scope::Entry* Scope::find(std::string_view name) {
    for (size_t i = entries_.size(); i-- > 0;)
        if (entries_[i].name == name) return &entries_[i];
    return nullptr;
}

Value const* Scope::get(std::string_view name) const {
    for (size_t i = entries_.size(); i-- > 0;)
        if (entries_[i].name == name) return &entries_[i].value;
    return nullptr;
}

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

std::string CallContext::display(Value const& v) const { return interp_.eng.display(v); }
std::string CallContext::debug(Value const& v) const { return interp_.eng.debug(v); }

// ---- Engine ----

Engine::Engine() {
    print_ = [](std::string_view s) { std::printf("%.*s\n", static_cast<int>(s.size()), s.data()); };
    debug_ = [](std::string_view s, Position p) {
        if (p.known())
            std::printf("%u:%u | %.*s\n", p.line, p.column, static_cast<int>(s.size()), s.data());
        else
            std::printf("%.*s\n", static_cast<int>(s.size()), s.data());
    };
    custom_text_ = [this](Value const& v, bool debug, std::string& out) {
        Value const* args[1] = {&v};
        NativeEntry const* e = find_native(debug ? "to_debug" : "to_string", args);
        if (!e || e->params.empty() || e->params[0].kind != Kind::Custom) return false;
        Scope none;
        auto prog = std::make_shared<Program>();
        Interp in(*this, &none, prog, prog->lib.get());
        Value copy = v;
        Value* ptrs[1] = {&copy};
        Value r;
        if (!in.call_native(e, debug ? "to_debug" : "to_string", ptrs, 1, {}, r)) return false;
        if (r.deref().kind() != Kind::String) return false;
        out = r.deref().text();
        return true;
    };
    register_core_functions(*this);
    register_standard_packages(*this);
}

namespace {

bool param_matches(ParamType const& p, Value const& raw, bool allow_any) {
    if (p.any) return allow_any;
    Value const* v = readable(raw);
    // A cell being written reads as holding nothing of the kind asked for.
    if (!v) return false;
    if (p.kind != v->kind()) return false;
    if (p.kind == Kind::Custom && !p.custom.empty()) return p.custom == v->custom_obj().type_name;
    return true;
}

}  // namespace

void Engine::register_fn(std::string name, std::vector<ParamType> params, NativeFn fn, bool by_ref,
                         bool pure) {
    auto& list = natives_[std::string(name)];
    for (auto& e : list) {
        bool same = e.params.size() == params.size();
        for (size_t i = 0; same && i < params.size(); ++i)
            same = e.params[i].any == params[i].any && e.params[i].kind == params[i].kind &&
                   e.params[i].custom == params[i].custom;
        if (same) {
            e.fn = std::move(fn);
            e.by_ref = by_ref;
            e.pure = pure;
            return;
        }
    }
    list.push_back(NativeEntry{std::move(name), std::move(params), std::move(fn), by_ref, pure});
}

NativeEntry const* Engine::find_native(std::string_view name, std::span<Value const* const> args) const {
    auto it = natives_.find(name);
    if (it == natives_.end()) return nullptr;
    NativeEntry const* any_match = nullptr;
    for (auto const& e : it->second) {
        if (e.params.size() != args.size()) continue;
        bool exact = true, covered = true;
        for (size_t i = 0; i < args.size(); ++i) {
            if (!param_matches(e.params[i], *args[i], false)) exact = false;
            if (!param_matches(e.params[i], *args[i], true)) covered = false;
        }
        if (exact) return &e;
        if (covered && !any_match) any_match = &e;
    }
    return any_match;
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
    if (strict_variables && scope)
        for (auto const& e : scope->entries()) pl.known_variables.push_back(e.name);
    auto p = parse_program(text, pl);
    if (!p) return platform::unexpected(p.error());
    return Ast{*p};
}

expected<Value, EvalError> Engine::eval(std::string_view text) {
    auto ast = compile(text);
    if (!ast) return platform::unexpected(make_error(ErrorKind::Parsing, ast.error().to_string()));
    return eval_ast(*ast);
}

expected<Value, EvalError> Engine::eval_with_scope(Scope& scope, std::string_view text) {
    auto ast = compile(text, &scope);
    if (!ast) return platform::unexpected(make_error(ErrorKind::Parsing, ast.error().to_string()));
    return eval_ast(*ast, &scope);
}

expected<Value, EvalError> Engine::eval_ast(Ast const& ast, Scope* scope, Ast const* functions) {
    if (!ast.program) return Value();
    std::shared_ptr<FnLib> merged;
    FnLib const* lib = ast.program->lib.get();
    if (functions && functions->program) {
        merged = std::make_shared<FnLib>(*functions->program->lib);
        merged->keep.push_back(functions->program);
        for (auto const& [name, list] : ast.program->lib->by_name)
            for (FnDef const* f : list) merged->add(f);
        lib = merged.get();
    }
    Interp in(*this, scope, ast.program, lib);
    Value out;
    if (!in.run_body(out)) {
        EvalError e = in.take_error();
        if (e.kind == ErrorKind::LoopBreak || e.kind == ErrorKind::Return) return Value();
        return platform::unexpected(std::move(e));
    }
    if (scope) in.keep_top_level(*scope);
    return out.is_shared() ? Value(out.deref()) : out;
}

expected<Value, EvalError> Engine::call_fn(Ast const& ast, std::string_view name, std::vector<Value> args,
                                           Scope* scope) {
    if (!ast.program)
        return platform::unexpected(
            make_error(ErrorKind::FunctionNotFound, "Function not found: " + std::string(name)));
    FnDef const* f = ast.program->lib->find(name, args.size());
    if (!f)
        return platform::unexpected(
            make_error(ErrorKind::FunctionNotFound, "Function not found: " + std::string(name)));
    Interp in(*this, scope, ast.program, ast.program->lib.get());
    Value out;
    if (!in.call_script(f, args.data(), args.size(), nullptr, false, {}, out)) {
        EvalError e = in.take_error();
        if (e.kind == ErrorKind::Exit) return e.value;
        // The error of the called function itself comes back unwrapped.
        if (e.kind == ErrorKind::InFunctionCall && e.inner && e.message == name)
            return platform::unexpected(EvalError(*e.inner));
        return platform::unexpected(std::move(e));
    }
    return out;
}

std::string Engine::display(Value const& v) const { return display_text(v, &custom_text_); }
std::string Engine::debug(Value const& v) const { return debug_text(v, &custom_text_); }

}  // namespace platform::rhai
