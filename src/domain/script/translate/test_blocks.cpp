// Test registrations (`test(name, fn)`, `pm.test(name, fn)`) and
// `expect.fail(...)`.
#include "domain/script/translate/chai.h"
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"

namespace domain::script::translate {

namespace {

// Builds the whole registration, such as `test("a", |p| { ... })`. The three stacks pushed here
// are popped by hand once the body is lowered, while BodyStacks restores the loop state when the
// function returns.
std::string callback_text(LowerContext& ctx, std::string_view target, std::string const& name,
                          js::Node const& callback) {
    ctx.scopes.emplace_back();
    ctx.hoisted.emplace_back();
    ctx.generator_kinds.push_back(false);
    BodyStacks saved(ctx);
    std::string params;
    std::vector<std::string> prologue;
    std::string body;
    bool async = false;
    if (is_function_node(&callback)) {
        auto const& f = js::as<js::Function>(callback);
        async = f.is_async;
        auto lowered = lower_params(ctx, f.params);
        params = std::move(lowered.text);
        prologue = std::move(lowered.prologue);
        if (!f.body) {
            body = "true";
        } else if (!f.expression) {
            body = lower_statement_block_unit(ctx, js::as<js::Block>(*f.body).body);
        } else {
            // An arrow function with an expression body. A failure call or an assertion is lowered
            // as a statement in a block; for other expressions the value is passed on only if it
            // is a promise, and is otherwise replaced by `()`, so that `() => 5` does not hand 5
            // to the test function.
            auto const& x = *f.body;
            if (auto fail = lower_expect_fail(ctx, x))
                body = "{ " + *fail + "; }";
            else if (is_chai_chain(x))
                body = "{ " + lower_chai_assertion(ctx, x) + "; }";
            else
                body = "{ let __v = " + lower_expression(ctx, x) +
                       "; if type_of(__v) == \"Promise\" { __v } else { () } }";
        }
    } else {
        auto snippet = ctx.snippet(callback.span);
        ctx.warn("unsupported test body: " + snippet, callback.span);
        body = "false /* TODO (script): " + comment_safe(snippet) + " */";
    }
    ctx.generator_kinds.pop_back();
    ctx.hoisted.pop_back();
    ctx.scopes.pop_back();
    // Default and destructured parameters are bound before the body.
    if (!prologue.empty()) {
        // The body becomes the last expression of the new block, so its value is still the
        // callback's value.
        std::string joined;
        for (auto const& line : prologue) joined += line + " ";
        body = "{ " + joined + body + " }";
    }
    // Wrapped last, so that parameter defaults and destructuring also run inside the asynchronous
    // closure.
    if (async) body = "js_async(|| " + body + ")";
    return concat({target, "(", name, ", |", params, "| ", body, ")"});
}

}  // namespace

// An empty result means the call is no test registration, and lower_expression_statement goes on
// to its other forms.
std::optional<std::string> lower_test_call(LowerContext& ctx, js::Call const& call) {
    auto const* c = call.callee;
    std::string_view target;
    if (c->kind == js::Kind::static_member && ctx.postman) {
        auto const& m = js::as<js::Member>(*c);
        // Only a plain `pm.test` counts: optional access is refused, and so is a `pm` that the
        // script declares itself.
        if (m.optional || m.object->kind != js::Kind::identifier ||
            js::as<js::Identifier>(*m.object).name != "pm" ||
            js::as<js::Identifier>(*m.property).name != "test" || ctx.is_declared("pm"))
            return std::nullopt;
        target = "pm_test";
    } else {
        if (c->kind != js::Kind::identifier || js::as<js::Identifier>(*c).name != "test") return std::nullopt;
        target = "test";
    }
    bool pm = target == "pm_test";
    std::vector<js::Node const*> args;
    for (auto const* a : call.arguments) {
        // A test reads its name and body by position.
        if (a->kind == js::Kind::spread_element) return unsupported_expression_at(ctx, call.span);
        args.push_back(a);
    }
    // `pm.test()` still becomes a call with the unit value, while a bare `test()` is left to the
    // general lowering.
    if (args.empty()) {
        if (!pm) return std::nullopt;
        return std::string("pm_test(())");
    }
    // A lone function stands in the name's place, so its source text becomes the name: `pm.test(()
    // => 1)` gives a `pm_test` call with the string `() => 1`.
    if (pm && call.arguments.size() == 1 && is_function_node(args[0])) {
        auto const& span = args[0]->span;
        return "pm_test(" + rhai_string_literal(ctx.source.substr(span.start, span.end - span.start)) + ")";
    }
    auto name = lower_expression(ctx, *args[0]);
    // `test("a")` gets the body `|| true`, whereas `pm_test` is called with the name alone.
    if (args.size() < 2) {
        if (pm) return "pm_test(" + name + ")";
        return "test(" + name + ", || true)";
    }
    // Only `pm_test` receives a second argument that is no function literal as a value. The same
    // argument to `test` goes to callback_text, which warns and writes a `false` body.
    if (pm && !is_function_node(args[1]))
        return "pm_test(" + name + ", " + lower_expression(ctx, *args[1]) + ")";
    return callback_text(ctx, target, name, *args[1]);
}

std::optional<std::string> lower_expect_fail(LowerContext& ctx, js::Node const& expression) {
    if (expression.kind != js::Kind::call) return std::nullopt;
    auto const& call = js::as<js::Call>(expression);
    auto path = member_names(call.callee);
    bool expect_fail = path.size() == 2 && path[0] == "expect" && path[1] == "fail";
    bool pm_fail =
        ctx.postman && path.size() == 3 && path[0] == "pm" && path[1] == "expect" && path[2] == "fail";
    if (!expect_fail && !pm_fail) return std::nullopt;
    CallArgs args(ctx, call.arguments);
    auto text = "chai_fail(" + args.all() + ")";
    // With a spread argument the text just built is dropped for an unsupported marker.
    if (args.spread()) return unsupported_expression_at(ctx, call.span);
    return text;
}

}  // namespace domain::script::translate
