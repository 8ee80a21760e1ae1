// Assignments: plain, chained, compound and logical, destructuring, writes
// through accessor properties, and writes to undeclared Postman globals.
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"

namespace domain::script::translate {

namespace {

bool is_pattern(js::Node const& n) {
    return n.kind == js::Kind::object_pattern || n.kind == js::Kind::array_pattern;
}

// Parentheses are stripped before the check, so `(a.b) = 1` is judged as `a.b`. Patterns, calls
// and other kinds of target give false, and lower_assignment then reports the whole assignment as
// unsupported.
bool is_simple_target(LowerContext const& ctx, js::Node const& n) {
    auto const* t = unparenthesized(&n);
    switch (t->kind) {
        case js::Kind::identifier:
        case js::Kind::binding_identifier:
        case js::Kind::static_member:
        case js::Kind::computed_member:
        case js::Kind::private_field: return is_assignable_place(ctx, *t);
        default: return false;
    }
}

// An undeclared name that a Postman script assigns is a sandbox global.
std::optional<std::string_view> postman_global(LowerContext& ctx, js::Node const& target) {
    auto const* t = unparenthesized(&target);
    if (!ctx.postman || t->kind != js::Kind::identifier) return std::nullopt;
    auto name = js::as<js::Identifier>(*t).name;
    // A name the script declares itself, or one reserved by the sandbox, stays an ordinary place
    // and is written with a plain assignment.
    if (ctx.is_declared(name) || is_sandbox_reserved_name(name)) return std::nullopt;
    return name;
}

// Matches a static `.constructor` directly on a static `.prototype`, as in
// `Dog.prototype.constructor = Dog`. lower_assignment turns such a write into `()` and does not
// lower its right side.
bool is_prototype_constructor(js::Node const& target) {
    if (target.kind != js::Kind::static_member) return false;
    auto const& m = js::as<js::Member>(target);
    if (js::as<js::Identifier>(*m.property).name != "constructor") return false;
    if (m.object->kind != js::Kind::static_member) return false;
    return js::as<js::Identifier>(*js::as<js::Member>(*m.object).property).name == "prototype";
}

}  // namespace

// Gives the object's text and the quoted property name when that name is known as a getter or
// setter. The test goes by the name alone, not by which object is written, and a computed member
// such as `o["x"]` gives none.
std::optional<std::pair<std::string, std::string>> accessor_target(LowerContext& ctx,
                                                                   js::Node const& target) {
    if (target.kind != js::Kind::static_member) return std::nullopt;
    auto const& m = js::as<js::Member>(target);
    auto name = js::as<js::Identifier>(*m.property).name;
    if (!ctx.setter_names.contains(name) && !ctx.getter_names.contains(name)) return std::nullopt;
    return std::pair{place_text(ctx, *m.object), rhai_string_literal(name)};
}

// The order of the checks matters: patterns first, since is_simple_target refuses them, then
// chains, accessors, sandbox globals and at last plain places. With as_statement set, the simple
// forms leave out the trailing read that gives the assignment its value.
std::string lower_assignment(LowerContext& ctx, js::Binary const& a, bool as_statement) {
    auto const& left = *a.left;
    if (is_pattern(left)) {
        auto v = lower_expression(ctx, *a.right);
        // The right side is evaluated once into a fresh name that the pattern's parts read from.
        // The block ends with that name, because a destructuring assignment has the whole right
        // side as its value.
        auto t = ctx.fresh_name("assign");
        std::vector<std::string> statements{"let " + t + " = " + v + ";"};
        destructure_assignment(ctx, left, t, statements);
        std::string text = "{";
        for (auto const& s : statements) text += " " + s;
        return text + " " + t + " }";
    }
    if (!is_simple_target(ctx, left)) return lower_unsupported_expression(ctx, a);
    if (is_prototype_constructor(left)) return "()";
    if (a.op == js::Op::assign && a.right->kind == js::Kind::assignment &&
        js::as<js::Binary>(*a.right).op == js::Op::assign) {
        // Collects the targets of a chain from left to right. `a = b = 5` gives the targets a and
        // b and the value 5, and becomes `({ let __v = 5; b = __v; a = __v; __v })`. A compound
        // operator ends the chain and is lowered as part of the value.
        std::vector<js::Node const*> targets{a.left};
        js::Node const* value = a.right;
        while (value->kind == js::Kind::assignment && js::as<js::Binary>(*value).op == js::Op::assign) {
            targets.push_back(js::as<js::Binary>(*value).left);
            value = js::as<js::Binary>(*value).right;
        }
        // All targets are checked before anything is lowered, so one bad target refuses the whole
        // chain and leaves no half-written text or warnings behind.
        for (auto const* t : targets)
            if (!is_simple_target(ctx, *t)) return lower_unsupported_expression(ctx, a);
        auto v = lower_expression(ctx, *value);
        std::string text = "({ let __v = " + v + ";";
        // JavaScript writes the rightmost target first, so the list is walked backwards.
        for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
            auto const& t = **it;
            if (auto acc = accessor_target(ctx, t))
                text += " " + acc->first + ".js_set(" + acc->second + ", __v);";
            else if (auto name = postman_global(ctx, t))
                text += " " + pm_global_assign(ctx, *name, js::Op::assign, "__v") + ";";
            else
                text += " " + place_text(ctx, t) + " = __v;";
        }
        return text + " __v })";
    }
    auto v = lower_expression(ctx, *a.right);
    if (auto acc = accessor_target(ctx, left)) {
        auto const& [o, k] = *acc;
        // The current value is read through js_get and used only by the compound operators. `o.x
        // /= 2` becomes `o.js_set("x", js_div(js_get(o, "x"), 2))`, while a plain `=` passes the
        // new value alone.
        auto g = "js_get(" + o + ", " + k + ")";
        std::string n;
        switch (a.op) {
            case js::Op::assign: n = v; break;
            case js::Op::divide_assign: n = "js_div(" + g + ", " + v + ")"; break;
            case js::Op::remainder_assign: n = "js_mod(" + g + ", " + v + ")"; break;
            default:
                if (auto bits = bitwise_text(a.op, g, v))
                    n = std::move(*bits);
                else
                    n = g + " " + std::string(op_without_equals(a.op)) + " " + v;
                break;
        }
        return o + ".js_set(" + k + ", " + n + ")";
    }
    if (auto name = postman_global(ctx, left)) return pm_global_assign(ctx, *name, a.op, v);
    auto t = place_text(ctx, left);
    // A Rhai assignment yields no value, so in expression position the target is read again: `x +=
    // 1` becomes `({ x += 1; x })`.
    auto statement = [&](std::string text) {
        if (as_statement) return text;
        return "({ " + text + "; " + t + " })";
    };
    if (auto bits = bitwise_text(a.op, t, v)) return statement(t + " = " + *bits);
    switch (a.op) {
        case js::Op::assign: return statement(t + " = " + v);
        // Rhai divides two integers to an integer, so `7 / 2` would be 3 where JavaScript gives
        // 3.5. The division therefore goes through js_div.
        case js::Op::divide_assign: return statement(t + " = js_div(" + t + ", " + v + ")");
        case js::Op::remainder_assign: return statement(t + " = js_mod(" + t + ", " + v + ")");
        // The three logical forms put the right side inside a branch so that it runs only when
        // needed: with x equal to 1, `x ||= f()` does not call f. They are blocks with a value in
        // both positions.
        case js::Op::logical_or_assign:
            return "({ let __t = " + t + "; if truthy(__t) { __t } else { " + t + " = " + v + "; " + t +
                   " } })";
        case js::Op::logical_and_assign:
            return "({ let __t = " + t + "; if truthy(__t) { " + t + " = " + v + "; " + t +
                   " } else { __t } })";
        case js::Op::coalesce_assign:
            return "({ let __t = " + t + "; if !js_nullish(__t) { __t } else { " + t + " = " + v + "; " + t +
                   " } })";
        default: return statement(t + " " + std::string(js::op_text(a.op)) + " " + v);
    }
}

std::string lower_expression_as_statement(LowerContext& ctx, js::Node const& expression) {
    if (expression.kind != js::Kind::assignment || ctx.stack_low()) return lower_expression(ctx, expression);
    // The target's text can appear several times in the output, so nested assignments can grow it.
    // When it passes the cap for its source span, the text is dropped and the warnings go back to
    // this mark, leaving only those of the unsupported report.
    auto mark = ctx.warnings.size();
    auto text = lower_assignment(ctx, js::as<js::Binary>(expression), true);
    if (text.size() > text_cap(expression.span)) {
        ctx.warnings.resize(mark);
        return lower_unsupported_expression(ctx, expression);
    }
    return text;
}

}  // namespace domain::script::translate
