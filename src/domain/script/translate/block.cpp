// Blocks and bodies in JavaScript's order: hoisted `var` names, early
// `let` lines for names a function may reach before their declaration,
// function declarations first; also `for (;;)` loops, the lodash mutators
// that write their result back, and the unsupported-statement report.
#include <algorithm>

#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"

namespace domain::script::translate {

// Declares each `var` name found in the statements at the top of the body with the value `()`,
// once even when the name is repeated. The set stays on ctx.hoisted while the statements are
// lowered, so that later declarations of the same name can tell that its `let` line exists.
void lower_body(LowerContext& ctx, js::NodeList statements, std::string& out) {
    std::vector<std::string_view> names;
    for (auto const* s : statements) collect_var_names(s, names);
    NameSet hoisted;
    for (auto name : names) {
        if (hoisted.contains(name)) continue;
        hoisted.emplace(name);
        ctx.declare_name(name);
        ctx.emit(out, {"let ", rhai_identifier(name), " = ();"});
    }
    ctx.hoisted.push_back(std::move(hoisted));
    lower_statement_list(ctx, statements, out);
    ctx.hoisted.pop_back();
}

// Runs in three steps: declare the names of this list, lower the function declarations, then lower
// the rest in source order. Functions come out ahead of the variables they use, so those variables
// need an early `let` line for the closures to capture.
void lower_statement_list(LowerContext& ctx, js::NodeList statements, std::string& out) {
    bool has_function = std::any_of(statements.begin(), statements.end(), [](js::Node const* s) {
        return s->kind == js::Kind::function_declaration;
    });
    NameSet early;
    // The name is declared in the context in every case, but a line is written only if the list
    // has a function and neither an earlier name here nor the hoisted set of the body covers it.
    // For `let n = 1; function f() { return n; }` the output starts with `let n = (); let f =
    // ();`.
    auto declare = [&](std::string_view name) {
        ctx.declare_name(name);
        if (!has_function || early.contains(name)) return;
        if (!ctx.hoisted.empty() && ctx.hoisted.back().contains(name)) return;
        early.emplace(name);
        ctx.emit(out, {"let ", rhai_identifier(name), " = ();"});
    };
    for (auto const* s : statements) {
        if (s->kind == js::Kind::variable_declaration) {
            auto const& d = js::as<js::VariableDeclaration>(*s);
            // `var` names are skipped because lower_body collects them.
            if (d.var_kind == js::VarKind::var_kind) continue;
            std::vector<std::string_view> names;
            for (auto const* decl : d.declarations) binding_names(decl->id, names);
            for (auto name : names) declare(name);
        } else if (s->kind == js::Kind::function_declaration) {
            auto const& f = js::as<js::Function>(*s);
            // The fallback name has to match the one in lower_function_declaration, which looks it
            // up among the early names.
            declare(f.id ? f.id->name : std::string_view("_fn"));
        } else if (s->kind == js::Kind::class_declaration) {
            auto const& c = js::as<js::Class>(*s);
            if (c.id) declare(c.id->name);
        }
    }
    // Pushed before any statement is lowered, since declarations look at the innermost set to
    // choose between `let` and a plain assignment. It is popped at the end so that the enclosing
    // list sees its own set again.
    ctx.predeclared.push_back(std::move(early));
    for (auto const* s : statements)
        if (s->kind == js::Kind::function_declaration) lower_statement(ctx, *s, out);
    for (auto const* s : statements)
        if (s->kind != js::Kind::function_declaration) lower_statement(ctx, *s, out);
    ctx.predeclared.pop_back();
}

void lower_function_declaration(LowerContext& ctx, js::Function const& function, std::string& out) {
    std::string_view name = function.id ? function.id->name : std::string_view("_fn");
    ctx.declare_name(name);
    std::string value;
    // A function listed as a constructor becomes a js_class value with the function as its
    // `__js_ctor` and an empty prototype map. Its name is recorded before the body is lowered, so
    // uses inside the body already find it among the class names.
    if (ctx.constructor_functions.contains(name)) {
        ctx.class_names.emplace(name);
        value = "js_class(#{ \"__js_name\": " + rhai_string_literal(name) +
                ", \"__js_parent\": (), \"__js_ctor\": " + lower_function(ctx, function) +
                ", \"__js_fields\": (), \"__js_proto\": #{} })";
    } else {
        value = named_function(ctx, function, lower_function(ctx, function));
    }
    // A name that already has its `let` line is only assigned. A second `let` would make a new
    // variable, and closures that captured the first one would keep seeing `()`.
    bool early = (!ctx.predeclared.empty() && ctx.predeclared.back().contains(name)) ||
                 (!ctx.hoisted.empty() && ctx.hoisted.back().contains(name));
    auto r = rhai_identifier(name);
    ctx.emit(out, {early ? "" : "let ", r, " = ", value, ";"});
}

// Writes the loop as `{ init; while condition { body; update; } }`. The outer braces keep the
// variables of the init part out of the code that follows.
void lower_for_statement(LowerContext& ctx, js::For const& loop, std::optional<std::string_view> label,
                         std::string& out) {
    ctx.emit(out, "{");
    ++ctx.indent;
    if (loop.init) {
        if (loop.init->kind == js::Kind::variable_declaration)
            lower_variable_declaration(ctx, js::as<js::VariableDeclaration>(*loop.init), out);
        else
            ctx.emit(out, {lower_expression_as_statement(ctx, *loop.init), ";"});
    }
    // A missing test counts as true, so `for (;;)` becomes `while true`.
    std::string condition = loop.test ? lower_condition(ctx, *loop.test) : std::string("true");
    std::optional<std::string> update;
    if (loop.update) update = lower_expression_as_statement(ctx, *loop.update);
    ctx.emit(out, {"while ", condition, " {"});
    ++ctx.indent;
    ++ctx.loop_depth;
    // A `continue` in a `while` jumps past the update at the end of the body, so the update text
    // is kept here for use ahead of it. An entry is pushed even when the loop has no update, which
    // hides that of an enclosing loop and keeps the pop below balanced.
    ctx.continue_preludes.push_back(update);
    if (label) {
        push_label(ctx, *label, update, out);
        lower_statement(ctx, *loop.body, out);
        // The label checks follow the body and come before the update, while the label is still on
        // the stack.
        write_label_checks(ctx, out);
        ctx.labels.pop_back();
    } else {
        lower_statement(ctx, *loop.body, out);
    }
    ctx.continue_preludes.pop_back();
    --ctx.loop_depth;
    if (update) ctx.emit(out, {*update, ";"});
    --ctx.indent;
    ctx.emit(out, "}");
    --ctx.indent;
    ctx.emit(out, "}");
}

// Keeps the script loadable: the statement becomes a js_unsupported call carrying its source
// snippet, and a warning is recorded for the span. The snippet is also written after `//`, so it
// has to stay on one line.
void lower_unsupported_statement(LowerContext& ctx, std::string& out, js::Span span, std::string_view kind) {
    auto snippet = ctx.snippet(span);
    ctx.warn("unsupported " + std::string(kind) + ": " + snippet, span);
    ctx.emit(out, "js_unsupported(" + quote(snippet) + "); // TODO (script): " + snippet);
}

// Gives the place that a call such as `_.set(obj, "a", 1)` changes, here `obj`, as lowered text.
// None means that there is nothing to write back to.
std::optional<std::string> lodash_mutator_target(LowerContext& ctx, js::Node const& expression) {
    if (expression.kind != js::Kind::call) return std::nullopt;
    auto const& call = js::as<js::Call>(expression);
    auto path = member_names(call.callee);
    if (path.size() != 2) return std::nullopt;
    auto it = ctx.bindings.find(path[0]);
    // The lodash object is either `_` itself or a name that the bindings map to `_`.
    bool lodash = path[0] == "_" || (it != ctx.bindings.end() && it->second == "_");
    static constexpr std::string_view kMutators[] = {"set",    "unset",    "merge",       "assign",
                                                     "extend", "defaults", "defaultsDeep"};
    if (!lodash || std::find(std::begin(kMutators), std::end(kMutators), path[1]) == std::end(kMutators))
        return std::nullopt;
    if (call.arguments.empty() || call.arguments[0]->kind == js::Kind::spread_element) return std::nullopt;
    auto const& target = *call.arguments[0];
    // The result is written back to this argument, so it must be a name or a static member path. A
    // literal or a call result has no place to write to.
    if (target.kind != js::Kind::identifier && target.kind != js::Kind::static_member) return std::nullopt;
    auto target_path = member_names(&target);
    if (target_path.empty()) return std::nullopt;
    static constexpr std::string_view kRefused[] = {"_", "pm", "bru", "req", "res", "undefined"};
    // Only the root of the path is compared, so `res.body` is refused as well as `res`.
    if (std::find(std::begin(kRefused), std::end(kRefused), target_path[0]) != std::end(kRefused))
        return std::nullopt;
    // Lowered already as part of the call: its warnings are there once.
    auto mark = ctx.warnings.size();
    auto text = lower_argument(ctx, target);
    ctx.warnings.resize(mark);
    return text;
}

}  // namespace domain::script::translate
