// Classes as data: one `js_class` call with a map of the name, parent,
// constructor, field initialiser, prototype methods and static members,
// which the class runtime gives JavaScript semantics.
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"

namespace domain::script::translate {

namespace {

// Compares the spelling only. lower_class also asks `is_declared`, so a script's own class called
// `TypeError` is still lowered as an ordinary parent expression.
bool is_builtin_error(std::string_view name) {
    return name == "Error" || name == "TypeError" || name == "RangeError" || name == "SyntaxError" ||
           name == "ReferenceError" || name == "EvalError" || name == "URIError";
}

// A method's key, or none when the method is left out (with a warning for
// a computed key other than `Symbol.iterator`).
std::optional<std::string> method_key(LowerContext& ctx, js::MethodDefinition const& m) {
    // The prefix keeps a private member apart from a public one of the same spelling, since both
    // end up as string keys of one map.
    if (m.key->kind == js::Kind::private_name)
        return "__js_priv_" + std::string(js::as<js::Identifier>(*m.key).name);
    if (m.computed) {
        auto path = member_names(m.key);
        if (path.size() == 2 && path[0] == "Symbol" && path[1] == "iterator")
            return std::string("__js_iterator");
        ctx.warn("unsupported class member: " + ctx.snippet(m.span), m.span);
        return std::nullopt;
    }
    return static_key_name(m.key, false);
}

}  // namespace

// Builds the text in two rounds: methods and static values are lowered while the body is walked,
// instance fields afterwards under a `this` frame of their own. A class without parent,
// constructor or fields has `()` in those entries.
std::string lower_class(LowerContext& ctx, js::Class const& cls, std::string_view binding_name) {
    std::string parent = "()";
    if (cls.super_class) {
        auto const& s = *cls.super_class;
        // `class A extends TypeError` passes the parent as the string "TypeError", because a
        // built-in error has no class map of its own to refer to.
        if (s.kind == js::Kind::identifier && is_builtin_error(js::as<js::Identifier>(s).name) &&
            !ctx.is_declared(js::as<js::Identifier>(s).name))
            parent = quote(js::as<js::Identifier>(s).name);
        else
            parent = lower_expression(ctx, s);
    }
    // The class's own name wins here, but the stack below gets the binding name: for `class B {}`
    // bound to `A`, "__js_name" is "B" and the top of the stack is "A".
    std::string name = cls.id ? std::string(cls.id->name) : std::string(binding_name);
    ctx.class_name_stack.emplace_back(binding_name);
    std::string ctor = "()";
    std::vector<std::pair<std::string, js::Node const*>> fields;
    std::vector<std::string> proto;
    std::vector<std::string> statics;
    for (auto const* element : cls.body) {
        if (element->kind == js::Kind::method_definition) {
            auto const& m = js::as<js::MethodDefinition>(*element);
            auto key = method_key(ctx, m);
            if (!key) continue;
            // Lowered only once the key is known, so a method that is left out adds neither text
            // nor warnings from its body.
            auto f = lower_function(ctx, *m.value);
            std::string entry;
            switch (m.method_kind) {
                // This `continue` belongs to the `for` loop, not the switch: it skips the push
                // below, so the constructor is in neither the prototype nor the static entries.
                case js::MethodKind::constructor: ctor = f; continue;
                // Accessors get prefixed keys, so `get x`, `set x` and a method `x` are three
                // separate entries and none overwrites another.
                case js::MethodKind::get: entry = quote("__js_get_" + *key) + ": " + f; break;
                case js::MethodKind::set: entry = quote("__js_set_" + *key) + ": " + f; break;
                default: entry = quote(*key) + ": " + f; break;
            }
            (m.is_static ? statics : proto).push_back(std::move(entry));
        } else if (element->kind == js::Kind::property_definition) {
            auto const& p = js::as<js::PropertyDefinition>(*element);
            std::optional<std::string> key;
            if (p.key->kind == js::Kind::private_name)
                key = "__js_priv_" + std::string(js::as<js::Identifier>(*p.key).name);
            else
                key = static_key_name(p.key, p.computed);
            if (!key) continue;
            if (p.is_static)
                statics.push_back(quote(*key) + ": " +
                                  (p.value ? lower_expression(ctx, *p.value) : std::string("()")));
            else
                fields.emplace_back(*key, p.value);
        } else {
            ctx.warn("unsupported class member: " + ctx.snippet(element->span), element->span);
        }
    }
    std::string initialiser = "()";
    if (!fields.empty()) {
        // The initialiser is a closure of its own, so a `this` in a field value must be counted
        // here and not in the frame of the function around the class.
        ctx.this_frames.push_back({});
        std::string lines;
        for (auto const& [key, value] : fields) {
            if (!lines.empty()) lines += ' ';
            // Fields are assigned in source order, so a later value can read an earlier field.
            // `count = 0` gives `this.count = 0;`, and a field without a value is set to `()`.
            lines += "this" + property_access(key) + " = " +
                     (value ? lower_expression(ctx, *value) : std::string("()")) + ";";
        }
        // Must be read before the pop, which destroys the frame.
        bool uses_this = ctx.this_frames.back().uses_this;
        ctx.this_frames.pop_back();
        initialiser = "|| { " + std::string(uses_this ? "let __this = this; " : "") + lines + " }";
    }
    ctx.class_name_stack.pop_back();
    // `class A { static n = 1 }` becomes a map with "__js_name": "A", four `__js_` entries and
    // then "n": 1. Static members sit beside the `__js_` entries, while methods are nested in
    // "__js_proto".
    std::string text = "js_class(#{ \"__js_name\": " + quote(name) + ", \"__js_parent\": " + parent +
                       ", \"__js_ctor\": " + ctor + ", \"__js_fields\": " + initialiser +
                       ", \"__js_proto\": #{ ";
    for (std::size_t i = 0; i < proto.size(); ++i) {
        if (i) text += ", ";
        text += proto[i];
    }
    text += " }";
    for (auto const& s : statics) text += ", " + s;
    return text + " })";
}

}  // namespace domain::script::translate
