// Expression lowering: literals, identifiers, operators, typeof, logical
// operators, updates, yield and the unsupported placeholder; the other
// expression kinds are handed to the files that own them.
#include <algorithm>

#include "domain/script/translate/chai.h"
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"

namespace domain::script::translate {

namespace {

// Names typeof answers as "function" without a run-time look. Consulted only outside Bruno and
// only when the script has not declared the name itself, so a script's own `Map` is still
// inspected at run time.
constexpr std::string_view kFunctionLikeGlobals[] = {
    "_",
    "Map",
    "Set",
    "Date",
    "Error",
    "Array",
    "Object",
    "String",
    "Number",
    "Buffer",
    "RegExp",
    "Symbol",
    "Boolean",
    "Promise",
    "WeakMap",
    "WeakSet",
    "Function",
    "URIError",
    "Int8Array",
    "EvalError",
    "TypeError",
    "RangeError",
    "Int16Array",
    "Int32Array",
    "Uint8Array",
    "SyntaxError",
    "ArrayBuffer",
    "Uint16Array",
    "Uint32Array",
    "Float32Array",
    "Float64Array",
    "ReferenceError",
    "Uint8ClampedArray",
};
constexpr std::string_view kObjectGlobals[] = {"Math", "JSON", "Intl", "console", "Reflect"};
constexpr std::string_view kErrorNames[] = {"Error",          "TypeError", "RangeError", "SyntaxError",
                                            "ReferenceError", "EvalError", "URIError"};

// Builds a template literal as a chain of + over its parts: `Hi ${n}!` becomes "Hi " + js_str(n) +
// "!". Nested strings and templates are already text and go in without js_str.
std::string template_text(LowerContext& ctx, js::TemplateLiteral const& t) {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < t.quasis.size(); ++i) {
        auto const* q = t.quasis[i];
        // Skips both a missing cooked text and an empty one. There is one more quasi than there
        // are expressions, hence the bound check that follows.
        if (q->cooked && !q->cooked->empty()) parts.push_back(rhai_string_literal(*q->cooked));
        if (i < t.expressions.size()) {
            auto const& e = *t.expressions[i];
            auto text = lower_text_operand(ctx, e);
            if (e.kind == js::Kind::string_literal || e.kind == js::Kind::template_literal)
                parts.push_back(std::move(text));
            else
                parts.push_back("js_str(" + text + ")");
        }
    }
    if (parts.empty()) return "\"\"";
    if (parts.size() == 1 && parts[0].starts_with('"')) return parts[0];
    std::string out;
    // The chain must begin with a string, or + between the first two values might not be a text
    // join. `${a}${b}` therefore becomes "" + js_str(a) + js_str(b), and a lone `${n}` becomes ""
    // + js_str(n).
    if (!parts[0].starts_with('"')) out = "\"\" + ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += " + ";
        out += parts[i];
    }
    return out;
}

// Whether the lowered text names `name` as a whole word; a word in a string
// literal counts too, which costs only an unneeded binding.
bool mentions_name(std::string_view text, std::string_view name) {
    auto word = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '$';
    };
    // Each hit is tested on both sides: for `f` in "foo(f)" the hit at 0 is followed by a letter
    // and skipped, while the one at 4 stands between parentheses and counts.
    for (auto at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        auto end = at + name.size();
        if ((at == 0 || !word(text[at - 1])) && (end == text.size() || !word(text[end]))) return true;
    }
    return false;
}

// A name and its properties and literal indexes: safe to evaluate twice.
bool is_plain_place_text(std::string_view text) {
    // Judged by characters alone, with no parsing: a.b["k"] and a[i] pass, while a[i + 1] fails on
    // its space and f().x on its parenthesis. A refusal costs dispatch only a temporary variable,
    // so characters should be added with care: whatever passes may be repeated in the output.
    if (text.empty() || text.find("(") != std::string_view::npos) return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '.' || c == '[' || c == ']' || c == '"'))
            return false;
    return true;
}

// Gives the Rhai text for reading a name. `undefined` becomes the unit value (), and an undeclared
// error constructor becomes its own name as a string, the same form equality_operand and
// instanceof use. The is_declared tests let a script's own variable of that name win.
std::string identifier_text(LowerContext& ctx, std::string_view name) {
    if (name == "undefined") return "()";
    if (name == "NaN") return "js_number_constant(\"NaN\")";
    if (name == "Infinity") return "js_number_constant(\"POSITIVE_INFINITY\")";
    if (one_of(name, kErrorNames) && !ctx.is_declared(name)) return rhai_string_literal(name);
    // The Bruno sandbox's crypto as a value; its calls are lowered directly.
    if (name == "console" && !ctx.is_declared(name)) return "js_console_object()";
    // Rhai function pointers stand in for the two methods, so the object can be stored or passed
    // on.
    if (name == "crypto" && ctx.bruno && !ctx.is_declared(name))
        return "#{getRandomValues: Fn(\"crypto_random_fill\"), randomBytes: Fn(\"crypto_random_bytes\")}";
    return rhai_identifier(name);
}

// The order of tests matters: built-in functions come first, then anything lowered as an ordinary
// value, and only an undeclared plain name outside Bruno reaches the tables and the run-time
// lookup.
std::string typeof_text(LowerContext& ctx, js::Node const& operand) {
    bool plain = operand.kind == js::Kind::identifier;
    if (plain && builtin_function_value(ctx, js::as<js::Identifier>(operand).name)) return "\"function\"";
    // `!plain` stands before the is_declared test because the operand may be read as an identifier
    // only when it is one.
    if (ctx.bruno || !plain || ctx.is_declared(js::as<js::Identifier>(operand).name))
        return "js_typeof(" + lower_expression(ctx, operand) + ")";
    auto name = js::as<js::Identifier>(operand).name;
    if (one_of(name, kFunctionLikeGlobals)) return "\"function\"";
    if (one_of(name, kObjectGlobals)) return "\"object\"";
    if (name == "NaN" || name == "Infinity" || name == "undefined")
        return "js_typeof(" + identifier_text(ctx, name) + ")";
    auto variable = rhai_identifier(name);
    // typeof on an unknown name must not fail, as reading it would, so the emitted code asks
    // is_def_var first and otherwise looks in the Postman globals. The variable is tested under
    // its Rhai spelling, the global under its spelling in the script.
    return "(if is_def_var(" + rhai_string_literal(variable) + ") { js_typeof(" + variable +
           ") } else { js_typeof(pm_global_get(" + rhai_string_literal(name) + ")) })";
}

std::string unary_text(LowerContext& ctx, js::Unary const& u) {
    auto const& arg = *u.argument;
    switch (u.op) {
        // A conversion, so that `+"5" + 1` adds.
        case js::Op::plus: return "js_number(" + lower_expression(ctx, arg) + ")";
        case js::Op::minus: {
            // -0 is a float zero of its own sign; an integer has none.
            if (arg.kind == js::Kind::numeric_literal && js::as<js::NumericLiteral>(arg).value == 0)
                return "-0.0";
            auto a = lower_expression(ctx, arg);
            // "--" is no Rhai operator.
            return a.starts_with('-') ? "- " + a : "-" + a;
        }
        case js::Op::logical_not: {
            auto a = lower_expression(ctx, arg);
            // A known boolean can use Rhai's own `!`; other values go through js_truthy because
            // JavaScript also negates numbers, strings and objects. No parentheses are added: a
            // looser operand after `!` must be parenthesized in the source, and dispatch keeps
            // those.
            if (is_boolean_expression(arg)) return "!" + a;
            return "!js_truthy(" + a + ")";
        }
        case js::Op::bitwise_not: return "js_bit_not(" + lower_expression(ctx, arg) + ")";
        case js::Op::type_of: return typeof_text(ctx, arg);
        case js::Op::void_op: return "()";
        case js::Op::delete_op: {
            auto const* target = unparenthesized(&arg);
            if (target->kind == js::Kind::computed_member) {
                auto const& m = js::as<js::Member>(*target);
                // place_text is used instead of lower_expression because remove has to change the
                // object where it is stored. The key goes through js_string, so a numeric key is
                // removed by its text, and the block ends in true, the value of a delete.
                auto object = place_text(ctx, *m.object);
                return "{ " + object + ".remove(js_string(" + lower_expression(ctx, *m.property) +
                       ")); true }";
            }
            if (target->kind == js::Kind::static_member) {
                auto const& m = js::as<js::Member>(*target);
                auto object = place_text(ctx, *m.object);
                return "{ " + object + ".remove(" +
                       rhai_string_literal(js::as<js::Identifier>(*m.property).name) + "); true }";
            }
            return "true";
        }
        default: return lower_unsupported_expression(ctx, u);
    }
}

// A constructor compared by value (`o.constructor === Object`) is its name,
// which is what a `constructor` read gives.
std::string equality_operand(LowerContext& ctx, js::Node const& node) {
    if (node.kind == js::Kind::identifier) {
        auto name = js::as<js::Identifier>(node).name;
        if (is_constructor_value(name) && !ctx.is_declared(name)) return rhai_string_literal(name);
    }
    return lower_expression(ctx, node);
}

bool is_equality_op(js::Op op) {
    return op == js::Op::equal || op == js::Op::not_equal || op == js::Op::strict_equal ||
           op == js::Op::strict_not_equal;
}

std::string binary_text(LowerContext& ctx, js::Binary const& b) {
    if (b.op == js::Op::add) {
        // The left operand is lowered in a statement of its own. C++ does not fix the order of two
        // calls inside one + expression, and lowering can append warnings, which should follow the
        // order of the source.
        auto a = lower_text_operand(ctx, *b.left);
        return a + " + " + lower_text_operand(ctx, *b.right);
    }
    if (is_equality_op(b.op)) {
        auto a = equality_operand(ctx, *b.left);
        auto c = equality_operand(ctx, *b.right);
        // Two flags cover the four operators: `a != b` becomes !js_loose_eq(a, b) and `a === b`
        // becomes js_strict_eq(a, b).
        bool loose = b.op == js::Op::equal || b.op == js::Op::not_equal;
        bool negated = b.op == js::Op::not_equal || b.op == js::Op::strict_not_equal;
        return std::string(negated ? "!" : "") + (loose ? "js_loose_eq(" : "js_strict_eq(") + a + ", " + c +
               ")";
    }
    auto a = lower_expression(ctx, *b.left);
    if (b.op == js::Op::instance_of) {
        auto const& right = *b.right;
        // Typed arrays are arrays of numbers here.
        if (typed_array_bits(&right) && !ctx.is_declared(js::as<js::Identifier>(right).name))
            return "(type_of(" + a + ") == \"array\")";
        std::string c;
        // An undeclared built-in constructor is handed over by name as a string; a class or
        // function of the script is lowered as a value.
        if (right.kind == js::Kind::identifier && !ctx.is_declared(js::as<js::Identifier>(right).name) &&
            is_global_constructor(js::as<js::Identifier>(right).name))
            c = rhai_string_literal(js::as<js::Identifier>(right).name);
        else
            c = lower_expression(ctx, right);
        return "js_instanceof(" + a + ", " + c + ")";
    }
    auto c = lower_expression(ctx, *b.right);
    // Tried before the switch; no result means the operator is not bitwise and the choice goes on.
    if (auto bits = bitwise_text(b.op, a, c)) return std::move(*bits);
    switch (b.op) {
        case js::Op::divide: return "js_div(" + a + ", " + c + ")";
        case js::Op::remainder: return "js_mod(" + a + ", " + c + ")";
        case js::Op::exponent: return "js_math(\"pow\", [" + a + ", " + c + "])";
        // Operators left here keep their own sign, as in a < b. Grouping survives because a
        // parenthesized node writes its own parentheses.
        default: return a + " " + std::string(js::op_text(b.op)) + " " + c;
    }
}

std::string logical_text(LowerContext& ctx, js::Binary const& b) {
    if (b.op != js::Op::coalesce && is_boolean_expression(*b.left) && is_boolean_expression(*b.right)) {
        auto a = lower_expression(ctx, *b.left);
        auto c = lower_expression(ctx, *b.right);
        return "(" + a + (b.op == js::Op::logical_and ? " && " : " || ") + c + ")";
    }
    // A fresh name, so the right operand still sees the script's own `v`.
    auto v = ctx.fresh_name("logical");
    auto a = lower_expression(ctx, *b.left);
    auto c = lower_expression(ctx, *b.right);
    // JavaScript gives back an operand, not true or false, so the left value is bound once and
    // returned: `a || b` becomes let v = a; if js_truthy(v) { v } else { b }. The right operand's
    // text stands only inside a branch, which keeps it from running when the left one decides.
    std::string head = "({ let " + v + " = " + a + "; if ";
    switch (b.op) {
        case js::Op::logical_or: return head + "js_truthy(" + v + ") { " + v + " } else { " + c + " } })";
        case js::Op::logical_and: return head + "js_truthy(" + v + ") { " + c + " } else { " + v + " } })";
        default: return head + "!js_nullish(" + v + ") { " + v + " } else { " + c + " } })";
    }
}

std::string sequence_text(LowerContext& ctx, js::Sequence const& s) {
    if (s.expressions.size() == 1) return lower_expression(ctx, *s.expressions[0]);
    std::string join;
    // Every expression but the last becomes a statement run for its effects; the last gives the
    // block its value. Writing the bound as i + 1 avoids the unsigned wrap of size() - 1.
    for (std::size_t i = 0; i + 1 < s.expressions.size(); ++i) {
        if (i) join += ' ';
        join += lower_expression(ctx, *s.expressions[i]) + ";";
    }
    return "({ " + join + "; " + lower_expression(ctx, *s.expressions.back()) + " })";
}

// Handles three kinds of target in turn: a property whose name has a getter or setter in the
// script, an undeclared Postman global, and a place Rhai can assign to. Anything else becomes the
// unsupported placeholder. The first two must come first, as a plain assignment would go past the
// accessor or the globals store.
std::string update_text(LowerContext& ctx, js::Unary const& u) {
    // As a subtraction, which turns a text into a number ("5"++ is 6) as
    // JavaScript's update does; + would join "5" and 1.
    std::string_view step = u.op == js::Op::increment ? " - -1" : " - 1";
    auto const& arg = *u.argument;
    auto const* target = unparenthesized(&arg);
    if (target->kind == js::Kind::static_member) {
        auto const& m = js::as<js::Member>(*target);
        auto name = js::as<js::Identifier>(*m.property).name;
        // The names are collected without their objects, so any property sharing an accessor's
        // name takes the js_get and js_set route.
        if (ctx.setter_names.contains(name) || ctx.getter_names.contains(name)) {
            auto o = place_text(ctx, *m.object);
            auto k = rhai_string_literal(name);
            auto get = "js_get(" + o + ", " + k + ")";
            if (u.prefix) return "({ " + o + ".js_set(" + k + ", " + get + std::string(step) + ") })";
            return "({ let __v = " + get + "; " + o + ".js_set(" + k + ", __v" + std::string(step) +
                   "); __v })";
        }
    }
    if (ctx.postman && target->kind == js::Kind::identifier) {
        auto name = js::as<js::Identifier>(*target).name;
        // A declared name is an ordinary variable and falls through to the plain form below; a
        // reserved sandbox name is not written as a global here either.
        if (!ctx.is_declared(name) && !is_sandbox_reserved_name(name)) {
            auto g = "pm_global_get(" + rhai_string_literal(name) + ")";
            auto s = pm_global_assign(ctx, name, js::Op::assign, g + std::string(step));
            if (u.prefix) return "({ " + s + " })";
            return "({ let __v = " + g + "; " + s + "; __v })";
        }
    }
    if (!is_assignable_place(ctx, arg)) return lower_unsupported_expression(ctx, u);
    auto p = place_text(ctx, arg);
    // The prefix form steps and then reads the place again; the postfix form saves the value
    // first. x++ becomes let __v = x; x = x - -1; __v, so the place text appears more than once
    // and must be one that can be repeated.
    if (u.prefix) return "({ " + p + " = " + p + std::string(step) + "; " + p + " })";
    return "({ let __v = " + p + "; " + p + " = " + p + std::string(step) + "; __v })";
}

std::string yield_text(LowerContext& ctx, js::Yield const& y) {
    // Checked before back(), which is undefined on an empty vector. A false entry on top means the
    // current function cannot take a yield.
    if (ctx.generator_kinds.empty() || !ctx.generator_kinds.back())
        return lower_unsupported_expression(ctx, y);
    auto a = y.argument ? lower_expression(ctx, *y.argument) : std::string("()");
    // A yield appends to the list __gen and goes on, so the body is not suspended here.
    // js_generator_yielded gets the new length after each push, also for every item of a `yield*`,
    // which lets it watch a generator that keeps producing. The yield itself evaluates to ().
    if (y.delegate)
        return "({ for __y in js_iter(" + a +
               ") { __gen.push(__y); js_generator_yielded(__gen.len()); } () })";
    return "({ __gen.push(" + a + "); js_generator_yielded(__gen.len()); () })";
}

std::string class_expression_text(LowerContext& ctx, js::Class const& c) {
    // The name is declared as () before the class text is assigned to it, so closures inside the
    // class can capture the variable and find the finished class there later. A class without a
    // name gets a fresh one, which cannot clash with the script's own.
    std::string name = c.id ? rhai_identifier(c.id->name) : ctx.fresh_name("class");
    auto text = lower_class(ctx, c, name);
    return "({ let " + name + " = (); " + name + " = " + text + "; " + name + " })";
}

// A chai chain used as a value (`var r = expect(a).to.equal(1)`) runs its
// assertion and gives the assertion object, as chai does.
std::optional<std::string> chai_chain_value(LowerContext& ctx, js::Node const& node) {
    // Makes an attempt that may fail: no result tells dispatch to lower the node as an ordinary
    // member or call. Warnings from a failed attempt are cut back to the mark, or the second
    // lowering would report the same trouble twice. warning_mark is put back on both outcomes,
    // since chains can nest.
    if (!is_chai_chain(node)) return std::nullopt;
    auto mark = ctx.warnings.size();
    auto saved = ctx.warning_mark;
    ctx.warning_mark = mark;
    auto chain = flatten_member_chain(ctx, node, true);
    auto text = lower_expect_chain(ctx, std::move(chain.links), node.span);
    ctx.warning_mark = saved;
    if (!text) ctx.warnings.resize(mark);
    return text;
}

std::string dispatch(LowerContext& ctx, js::Node const& node) {
    switch (node.kind) {
        case js::Kind::boolean_literal: return js::as<js::BooleanLiteral>(node).value ? "true" : "false";
        // null and undefined stay two different values: js_null() here, () in identifier_text.
        case js::Kind::null_literal: return "js_null()";
        case js::Kind::numeric_literal: return number_text(js::as<js::NumericLiteral>(node).value);
        case js::Kind::string_literal: return rhai_string_literal(js::as<js::StringLiteral>(node).value);
        case js::Kind::template_literal: return template_text(ctx, js::as<js::TemplateLiteral>(node));
        case js::Kind::regexp_literal: {
            auto const& r = js::as<js::RegExpLiteral>(node);
            // The short string form needs both a fixed text for the pattern and no g flag;
            // otherwise a full RegExp value is built.
            auto fixed = regex_literal_text(r.pattern);
            if (fixed && r.flags.find('g') == std::string_view::npos)
                return "/*re*/" + rhai_string_literal(*fixed);
            return regexp_value_text(ctx, node);
        }
        case js::Kind::identifier: return identifier_text(ctx, js::as<js::Identifier>(node).name);
        case js::Kind::array_expression: return lower_array_literal(ctx, js::as<js::ArrayNode>(node));
        case js::Kind::object_expression:
            return lower_object_literal(ctx, js::as<js::ObjectExpression>(node));
        case js::Kind::static_member:
            // Tried first because an assertion can end in a property, as in expect(x).to.be.true,
            // which would otherwise be lowered as a mere read.
            if (auto text = chai_chain_value(ctx, node)) return *text;
            return lower_static_member(ctx, js::as<js::Member>(node));
        case js::Kind::computed_member: {
            auto const& m = js::as<js::Member>(node);
            if (m.object->kind == js::Kind::super_expression) return lower_unsupported_expression(ctx, node);
            auto o = lower_expression(ctx, *m.object);
            auto key = lower_expression(ctx, *m.property);
            // index_text may use its object text more than once, so an object such as f() is bound
            // to a fresh name and runs once: f()[i] becomes let v = f() followed by the index on
            // v. A plain place like a.b is used directly.
            if (is_plain_place_text(o)) return index_text(o, *m.property, key);
            auto v = ctx.fresh_name("object");
            return "({ let " + v + " = " + o + "; " + index_text(v, *m.property, key) + " })";
        }
        case js::Kind::private_field: {
            auto const& m = js::as<js::Member>(node);
            // The prefix keeps a private field apart from a public property with the same name on
            // the same object.
            return lower_expression(ctx, *m.object) + ".__js_priv_" +
                   std::string(js::as<js::Identifier>(*m.property).name);
        }
        case js::Kind::chain: return lower_optional_chain(ctx, *js::as<js::Argument>(node).argument);
        case js::Kind::arrow_function: return lower_function(ctx, js::as<js::Function>(node));
        case js::Kind::function_expression: {
            // A named function expression keeps its name for messages.
            auto const& f = js::as<js::Function>(node);
            if (!f.id) return lower_function(ctx, f);
            // The name is bound inside the body: a variable the closure
            // captures, holding the closure once it is made.
            ctx.scopes.emplace_back();
            ctx.declare_name(f.id->name);
            auto body = lower_function(ctx, f);
            ctx.scopes.pop_back();
            auto self = rhai_identifier(f.id->name);
            auto closure = named_function(ctx, f, body);
            // The binding is left out when the body does not use the name, and the closure stands
            // alone.
            if (!mentions_name(body, self)) return closure;
            return "({ let " + self + " = (); " + self + " = " + closure + "; " + self + " })";
        }
        case js::Kind::assignment: return lower_assignment(ctx, js::as<js::Binary>(node));
        case js::Kind::await_expression:
            return "js_await(" + lower_expression(ctx, *js::as<js::Argument>(node).argument) + ")";
        case js::Kind::binary: return binary_text(ctx, js::as<js::Binary>(node));
        case js::Kind::call:
            if (auto text = chai_chain_value(ctx, node)) return *text;
            return lower_call(ctx, js::as<js::Call>(node));
        case js::Kind::class_expression: return class_expression_text(ctx, js::as<js::Class>(node));
        case js::Kind::conditional: {
            auto const& c = js::as<js::Conditional>(node);
            // The test has a lowering of its own since Rhai's `if` takes only a boolean, where
            // JavaScript accepts any value.
            auto test = lower_condition(ctx, *c.test);
            auto a = lower_expression(ctx, *c.consequent);
            auto b = lower_expression(ctx, *c.alternate);
            return "(if " + test + " { " + a + " } else { " + b + " })";
        }
        case js::Kind::import_expression:
            if (ctx.postman) return "js_dynamic_import()";
            return lower_unsupported_expression(ctx, node);
        case js::Kind::logical: return logical_text(ctx, js::as<js::Binary>(node));
        case js::Kind::new_expression: return lower_new(ctx, js::as<js::Call>(node));
        case js::Kind::parenthesized:
            return "(" + lower_expression(ctx, *js::as<js::Argument>(node).argument) + ")";
        case js::Kind::sequence: return sequence_text(ctx, js::as<js::Sequence>(node));
        case js::Kind::this_expression: return this_text(ctx);
        case js::Kind::unary: return unary_text(ctx, js::as<js::Unary>(node));
        case js::Kind::update: return update_text(ctx, js::as<js::Unary>(node));
        case js::Kind::yield_expression: return yield_text(ctx, js::as<js::Yield>(node));
        default: return lower_unsupported_expression(ctx, node);
    }
}

}  // namespace

// The entry point for every nested expression. Each result passes through the same limits here, so
// a case in dispatch need not check depth or size itself.
std::string lower_expression(LowerContext& ctx, js::Node const& node) {
    // Lowering recurses with the nesting of the source. Stopping while some stack is left turns a
    // very deep expression into a placeholder instead of a crash.
    if (ctx.stack_low()) return lower_unsupported_expression(ctx, node);
    auto mark = ctx.warnings.size();
    auto text = dispatch(ctx, node);
    // Some forms repeat an operand's text, so nested ones can multiply in length; the cap is set
    // from the node's source span. Warnings raised inside describe text that is now thrown away,
    // so they go too, and one for the whole expression takes their place.
    if (text.size() > text_cap(node.span)) {
        ctx.warnings.resize(mark);
        return lower_unsupported_expression(ctx, node);
    }
    // Only nodes entered in json_dates are wrapped, matched by address, so the very same tree must
    // still be in use. The empty test spares most scripts a lookup per node.
    if (!ctx.json_dates.empty() && ctx.json_dates.contains(&node)) return "js_date_json(" + text + ")";
    return text;
}

namespace {

// A built-in function or constructor passed as an argument (a callback, or
// the class of an instanceof check).
std::optional<std::string> builtin_argument_value(LowerContext const& ctx, js::Node const& node) {
    if (node.kind == js::Kind::identifier)
        return builtin_function_value(ctx, js::as<js::Identifier>(node).name);
    if (node.kind != js::Kind::static_member) return std::nullopt;
    // Only a two-part path such as Math.max can name a built-in method; longer or unnamed paths
    // have no value here.
    auto path = member_names(&node);
    if (path.size() != 2) return std::nullopt;
    return builtin_method_value(ctx, path[0], path[1]);
}

}  // namespace

std::string regexp_value_text(LowerContext& ctx, js::Node const& node) {
    // A RegExp value, which prints and inspects as the literal.
    return "js_regexp(#{pattern: " + rhai_string_literal(js::as<js::RegExpLiteral>(node).pattern) +
           ", flags: " + rhai_string_literal(regex_literal_flags(ctx.source, node.span)) + "})";
}

std::string lower_text_operand(LowerContext& ctx, js::Node const& node) {
    // As an operand of + a regular expression must join as its printed form, /a/ + "x" giving
    // "/a/x". The string that dispatch may choose for it carries neither slashes nor flags.
    // Parentheses are looked through, so (/a/) acts alike.
    if (unparenthesized(&node)->kind == js::Kind::regexp_literal)
        return "js_string(" + regexp_value_text(ctx, *unparenthesized(&node)) + ")";
    return lower_expression(ctx, node);
}

std::string lower_regex_argument(LowerContext& ctx, js::Node const& node) {
    if (node.kind != js::Kind::regexp_literal) return lower_expression(ctx, node);
    auto const& r = js::as<js::RegExpLiteral>(node);
    auto fixed = regex_literal_text(r.pattern);
    if (fixed && r.flags.find('g') == std::string_view::npos) return "/*re*/" + rhai_string_literal(*fixed);
    return "/*rx*/#{pattern: " + rhai_string_literal(r.pattern) +
           ", flags: " + rhai_string_literal(regex_literal_flags(ctx.source, node.span)) + "}";
}

std::string lower_argument(LowerContext& ctx, js::Node const& node, bool regex_form) {
    // The two forms are kept apart because one node can give different text in each.
    auto& memo = regex_form ? ctx.regex_arguments_lowered : ctx.arguments_lowered;
    if (auto it = memo.find(&node); it != memo.end()) {
        // A hit replays the warnings stored with the text. A caller that tried one route, cut its
        // warnings back and lowers the same node again would otherwise lose them.
        ctx.warnings.insert(ctx.warnings.end(), it->second.warnings.begin(), it->second.warnings.end());
        return it->second.text;
    }
    auto mark = ctx.warnings.size();
    auto text = regex_form ? lower_regex_argument(ctx, node) : lower_expression(ctx, node);
    if (auto value = builtin_argument_value(ctx, node)) text = std::move(*value);
    // Keeps the text together with exactly the warnings added since the mark, not those that were
    // there before.
    LowerContext::Lowered entry{
        text, {ctx.warnings.begin() + static_cast<std::ptrdiff_t>(mark), ctx.warnings.end()}};
    memo.emplace(&node, std::move(entry));
    return text;
}

std::string comment_safe(std::string_view text) {
    // Rhai block comments nest, so neither opener nor closer may stay.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (i + 1 < text.size() &&
            ((text[i] == '/' && text[i + 1] == '*') || (text[i] == '*' && text[i + 1] == '/')))
            out += ' ';
    }
    return out;
}

// The snippet is used twice, as a quoted string for the run-time error and inside a comment for
// the reader, and only the latter needs comment_safe.
std::string unsupported_expression_at(LowerContext& ctx, js::Span span) {
    auto snippet = ctx.snippet(span);
    ctx.warn("unsupported expression: " + snippet, span);
    // Fails where it runs, so what ran before it still counts.
    return "js_unsupported(" + quote(snippet) + ") /* TODO (script): " + comment_safe(snippet) + " */";
}

// Warns just as unsupported_expression_at does, but the emitted code evaluates to () and carries
// on, as reading a missing property gives undefined in JavaScript.
std::string unknown_member_read_at(LowerContext& ctx, js::Span span) {
    auto snippet = ctx.snippet(span);
    ctx.warn("unsupported expression: " + snippet, span);
    return "() /* TODO (script): " + comment_safe(snippet) + " */";
}

std::string lower_unsupported_expression(LowerContext& ctx, js::Node const& node) {
    return unsupported_expression_at(ctx, node.span);
}

std::string this_reference(LowerContext& ctx) {
    if (ctx.this_frames.empty()) return "()";
    auto& frame = ctx.this_frames.back();
    // At depth 0 the function's own `this` is in reach. Deeper, inside closures, the text names
    // the captured variable __this instead, and uses_this records on the frame that this variable
    // is needed.
    if (frame.capture_depth == 0) return "this";
    frame.uses_this = true;
    return "__this";
}

std::string this_text(LowerContext& ctx) {
    // At the top level of a Postman script `this` reads as an empty object, not as undefined.
    if (ctx.postman && ctx.this_frames.empty()) return "#{}";
    return this_reference(ctx);
}

std::optional<std::string> bitwise_text(js::Op op, std::string const& a, std::string const& b) {
    // A compound assignment's text is its operator's with "=" after it.
    static constexpr std::string_view kOperators[] = {"&", "|", "^", "<<", ">>", ">>>"};
    // One function serves both forms: `a | b` and `a |= b` each come out as js_bitwise("|", a, b).
    // An operator outside the list gives no result, which callers take as a sign to go on.
    auto const name = op_without_equals(op);
    if (std::find(std::begin(kOperators), std::end(kOperators), name) == std::end(kOperators))
        return std::nullopt;
    return "js_bitwise(\"" + std::string(name) + "\", " + a + ", " + b + ")";
}

// Returns the text that stores a value in an undeclared Postman global, and notes the name in
// assigned_postman_globals. `value` is already lowered text. A compound operator first reads the
// old value: x += 2 becomes pm_global_set("x", js_add(pm_global_get("x"), 2)).
std::string pm_global_assign(LowerContext& ctx, std::string_view name, js::Op op, std::string const& value) {
    ctx.assigned_postman_globals.emplace(name);
    auto g = "pm_global_get(" + rhai_string_literal(name) + ")";
    std::string w;
    switch (op) {
        case js::Op::assign: w = value; break;
        case js::Op::add_assign: w = "js_add(" + g + ", " + value + ")"; break;
        case js::Op::divide_assign: w = "js_div(" + g + ", " + value + ")"; break;
        case js::Op::remainder_assign: w = "js_mod(" + g + ", " + value + ")"; break;
        case js::Op::logical_or_assign:
            // The three logical forms read the global once into __t, and `value` stands only in
            // the branch that needs it, so its effects do not happen when the old value decides.
            w = "({ let __t = " + g + "; if truthy(__t) { __t } else { " + value + " } })";
            break;
        case js::Op::logical_and_assign:
            w = "({ let __t = " + g + "; if truthy(__t) { " + value + " } else { __t } })";
            break;
        case js::Op::coalesce_assign:
            w = "({ let __t = " + g + "; if !js_nullish(__t) { __t } else { " + value + " } })";
            break;
        default:
            if (auto bits = bitwise_text(op, g, value))
                w = std::move(*bits);
            else
                w = "(" + g + " " + std::string(op_without_equals(op)) + " " + value + ")";
            break;
    }
    return "pm_global_set(" + rhai_string_literal(name) + ", " + w + ")";
}

}  // namespace domain::script::translate
