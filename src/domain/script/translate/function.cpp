// Functions, methods, arrows, async functions and generators as Rhai
// closures: the parameter list with its defaults, patterns and rest, the
// body, and the `this` that nested closures see through `__this`.
#include "domain/script/translate/chai.h"
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"

namespace domain::script::translate {

namespace {

// Runs with the body's indent already raised by lower_function, so the closing brace steps back
// one level: at indent 1 it gets no spaces, at indent 2 it gets four. An indent of 0 here would
// wrap around.
std::string block_form(LowerContext& ctx, js::NodeList statements) {
    // The body goes straight after the brace, not into a text of its own.
    std::string text = "{\n";
    lower_body(ctx, statements, text);
    text.append(std::size_t{ctx.indent - 1} * 4, ' ');
    text += '}';
    return text;
}

// Picks the shortest form that fits: a bare expression, one statement in braces, or a full block.
// The caller must have checked that `f.body` is set.
std::string body_text(LowerContext& ctx, js::Function const& f) {
    if (f.expression) {
        if (is_chai_chain(*f.body)) return lower_chai_assertion(ctx, *f.body);
        return lower_expression(ctx, *f.body);
    }
    auto const& statements = js::as<js::Block>(*f.body).body;
    if (statements.size() == 1) {
        auto const& only = *statements[0];
        if (only.kind == js::Kind::expression_statement) {
            auto const& e = *js::as<js::ExpressionStatement>(only).expression;
            // A lone chai assertion is left to the block form, which lowers it through lower_body.
            if (!is_chai_chain(e)) return "{ " + lower_expression_as_statement(ctx, e) + " }";
        } else if (only.kind == js::Kind::return_statement && js::as<js::Argument>(only).argument) {
            // The returned expression becomes the closure's value, so no `return` is written. A
            // plain `return;` has no argument and takes the block form.
            return lower_expression(ctx, *js::as<js::Argument>(only).argument);
        }
    }
    return block_form(ctx, statements);
}

}  // namespace

// Lowers parameters before the body, so that the body sees their names declared in the new scope.
// Each push and increment on the context is undone here in reverse order.
std::string lower_function(LowerContext& ctx, js::Function const& f) {
    bool arrow = f.kind == js::Kind::arrow_function;
    bool async = f.is_async;
    bool generator = f.is_generator;
    ctx.scopes.emplace_back();
    if (arrow) {
        // An arrow has no `this` of its own: it borrows the enclosing function's frame, one
        // closure deeper.
        if (!ctx.this_frames.empty()) ++ctx.this_frames.back().capture_depth;
    } else {
        ctx.this_frames.push_back({});
    }
    // The body of an async function or generator is wrapped in a further `||` closure below, so
    // `this` lies one level deeper still. An async arrow therefore raises the enclosing frame by
    // two.
    if ((async || generator) && !ctx.this_frames.empty()) ++ctx.this_frames.back().capture_depth;
    ctx.generator_kinds.push_back(generator);
    LoweredParams params;
    std::string body;
    {
        BodyStacks saved(ctx);
        ++ctx.indent;
        params = lower_params(ctx, f.params);
        body = f.body ? body_text(ctx, f) : std::string("()");
        --ctx.indent;
    }
    ctx.generator_kinds.pop_back();
    if ((async || generator) && !ctx.this_frames.empty()) --ctx.this_frames.back().capture_depth;
    bool uses_this = false;
    if (arrow) {
        if (!ctx.this_frames.empty()) --ctx.this_frames.back().capture_depth;
    } else {
        // Must be read before the frame is popped, and after the body had its chance to set it.
        uses_this = ctx.this_frames.back().uses_this;
        ctx.this_frames.pop_back();
    }
    ctx.scopes.pop_back();
    if (generator)
        body = "{ let __gen = []; js_generator(|| " + body + ", || __gen) }";
    else if (async)
        body = "js_async(|| " + body + ")";
    std::vector<std::string> prologue;
    // Rhai closures do not capture `this`, so it is copied into a variable they can capture.
    // Reading an unbound `this` throws; the catch then leaves `__this` as ().
    if (uses_this) prologue.push_back("let __this = (); try { __this = this; } catch {}");
    prologue.insert(prologue.end(), params.prologue.begin(), params.prologue.end());
    if (prologue.empty()) return concat({"|", params.text, "| ", body});
    std::string joined;
    for (auto const& line : prologue) joined += line + " ";
    // The prologue stays outside the js_async or js_generator wrapper, ahead of the body.
    return "|" + params.text + "| { " + joined + body + " }";
}

std::string named_function(LowerContext& ctx, js::Function const& f, std::string closure) {
    if (!f.id || f.is_async || f.is_generator) return closure;
    auto span = f.span;
    std::string_view source;
    // An empty, reversed or overlong span leaves the source text empty, and keeps substr from
    // throwing.
    if (span.end > span.start && span.end <= ctx.source.size())
        source = ctx.source.substr(span.start, span.end - span.start);
    auto name = rhai_string_literal(f.id->name);
    auto text = rhai_string_literal(source);
    return concat({"js_named_fn(", closure, ", ", name, ", ", text, ")"});
}

// Gives the names for between the bars and the lines that must run before the body, in parameter
// order, so a later default can use an earlier parameter.
LoweredParams lower_params(LowerContext& ctx, js::NodeList params) {
    LoweredParams out;
    std::string scratch;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < params.size(); ++i) {
        auto const& p = *params[i];
        auto param_name = "__param" + std::to_string(i);
        if (p.kind == js::Kind::binding_identifier) {
            auto name = js::as<js::Identifier>(p).name;
            ctx.declare_name(name);
            names.push_back(rhai_identifier(name));
        } else if (p.kind == js::Kind::assignment_pattern &&
                   js::as<js::AssignmentPattern>(p).left->kind == js::Kind::binding_identifier) {
            auto const& a = js::as<js::AssignmentPattern>(p);
            auto name = js::as<js::Identifier>(*a.left).name;
            ctx.declare_name(name);
            auto x = rhai_identifier(name);
            names.push_back(x);
            // The `let` shadows the parameter: `x = 5` gives `let x = if x != () { x } else { 5
            // };`.
            ctx.emit(scratch, "let " + x + " = if " + x + " != () { " + x + " } else { " +
                                  lower_expression(ctx, *a.right) + " };");
        } else if (p.kind == js::Kind::assignment_pattern) {
            auto const& a = js::as<js::AssignmentPattern>(p);
            names.push_back(param_name);
            // Lowered before the pattern declares its names.
            auto fallback = lower_expression(ctx, *a.right);
            destructure_binding(
                ctx, *a.left,
                "(if " + param_name + " != () { " + param_name + " } else { " + fallback + " })", NameSet{},
                scratch);
        } else if (p.kind == js::Kind::rest_element) {
            auto const* target = js::as<js::Argument>(p).argument;
            if (target->kind == js::Kind::binding_identifier) {
                auto name = js::as<js::Identifier>(*target).name;
                ctx.declare_name(name);
                auto r = rhai_identifier(name);
                // For `...more` the closure takes `__rest_more`, and the prologue binds it to
                // `more`.
                names.push_back("__rest_" + r);
                ctx.emit(scratch, "let " + r + " = __rest_" + r + ";");
            } else {
                names.push_back("__rest_args");
                destructure_binding(ctx, *target, std::string("__rest_args"), NameSet{}, scratch);
            }
        } else {
            names.push_back(param_name);
            destructure_binding(ctx, p, param_name, NameSet{}, scratch);
        }
    }
    out.text = join_args(names);
    // Splits the emitted text into trimmed lines, which lower_function joins with spaces.
    out.prologue = nonempty_trimmed_lines(scratch);
    return out;
}

// Raises the indent itself, unlike block_form, so the brace uses the restored level.
std::string lower_statement_block_unit(LowerContext& ctx, js::NodeList statements) {
    ++ctx.indent;
    std::string text = "{\n";
    lower_body(ctx, statements, text);
    // Makes the block's value () instead of that of its last statement.
    ctx.emit(text, "()");
    --ctx.indent;
    text.append(std::size_t{ctx.indent} * 4, ' ');
    text += '}';
    return text;
}

}  // namespace domain::script::translate
