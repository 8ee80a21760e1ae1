// Destructuring flattened into simple bindings and assignments through
// temporaries, loop items, and assignment targets written as Rhai places.
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"

namespace domain::script::translate {

namespace {

// The key text of a pattern property: a fresh variable for a computed key
// (its line written through `emit`), else the quoted static name.
template <class Emit>
std::optional<std::string> property_key(LowerContext& ctx, js::BindingProperty const& p, Emit&& emit) {
    // A computed key is stored in a variable because its text is used twice: once to read the
    // property and again in the key list that the rest element removes. Pasting the expression
    // itself would evaluate it twice. A private name, or a key with no static name, gives nullopt,
    // and both callers then skip the property.
    if (p.computed) {
        if (p.key->kind == js::Kind::private_name) return std::nullopt;
        auto k = ctx.fresh_name("key");
        emit("let " + k + " = js_string(" + lower_expression(ctx, *p.key) + ");");
        return k;
    }
    auto name = static_key_name(p.key, false);
    if (!name) return std::nullopt;
    return quote(*name);
}

// Wraps the source in one js_delete call per key, innermost first: source t with keys "a" and "b"
// gives js_delete(js_delete(t, "a"), "b"). With no keys the source text comes back unchanged.
std::string without_keys(std::string source, std::vector<std::string> const& used) {
    for (auto const& key : used) source = "js_delete(" + source + ", " + key + ")";
    return source;
}

}  // namespace

bool is_assignable_place(LowerContext const& ctx, js::Node const& target) {
    js::Node const* root = &target;
    for (;;) {
        if (root->kind == js::Kind::parenthesized)
            root = js::as<js::Argument>(*root).argument;
        else if (root->kind == js::Kind::static_member || root->kind == js::Kind::computed_member ||
                 root->kind == js::Kind::private_field)
            root = js::as<js::Member>(*root).object;
        else
            break;
    }
    switch (root->kind) {
        case js::Kind::identifier:
        case js::Kind::binding_identifier: return true;
        // Outside functions `this` is written as a value.
        case js::Kind::this_expression: return !ctx.this_frames.empty();
        default: return false;
    }
}

// Writes the target as a chain that starts at its root. A root that is neither a name nor `this`
// is lowered as an ordinary expression, so this function does not itself reject targets that
// cannot be assigned; is_assignable_place does that.
std::string place_text(LowerContext& ctx, js::Node const& target) {
    // The members from the root outwards, without recursing through chains
    // that can be 1000 links long.
    std::vector<js::Member const*> members;
    js::Node const* root = &target;
    for (;;) {
        if (root->kind == js::Kind::parenthesized) {
            root = js::as<js::Argument>(*root).argument;
        } else if (root->kind == js::Kind::static_member || root->kind == js::Kind::computed_member ||
                   root->kind == js::Kind::private_field) {
            members.push_back(&js::as<js::Member>(*root));
            root = js::as<js::Member>(*root).object;
        } else {
            break;
        }
    }
    std::string text;
    switch (root->kind) {
        case js::Kind::identifier:
        case js::Kind::binding_identifier: text = rhai_identifier(js::as<js::Identifier>(*root).name); break;
        case js::Kind::this_expression: text = this_text(ctx); break;
        default: text = lower_expression(ctx, *root); break;
    }
    // The walk collected the outermost member first, so the text is built in reverse. For a.b[i]
    // the list holds [i] and then .b, and the output grows from a to a.b to the indexed form.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        auto const& m = **it;
        // The property of a computed member can be any expression, so it is read as an Identifier
        // only for the other two kinds. A private field gets the __js_priv_ prefix, which keeps it
        // apart from an ordinary property with the same name.
        auto name = m.kind == js::Kind::computed_member ? std::string_view{}
                                                        : js::as<js::Identifier>(*m.property).name;
        if (m.kind == js::Kind::computed_member)
            text = index_text(text, *m.property, lower_argument(ctx, *m.property));
        else if (m.kind == js::Kind::private_field)
            text += ".__js_priv_" + std::string(name);
        else
            text += property_access(property_key_name(name));
    }
    return text;
}

// Appends to `out` the lines that bind each name in the pattern, recursing with the text that
// reads each part. A missing source means a declaration without an initializer. `already` holds
// names that exist before this declaration and so must be assigned, not introduced again with
// `let`.
void destructure_binding(LowerContext& ctx, js::Node const& pattern, std::optional<std::string> source,
                         NameSet const& already, std::string& out) {
    // Recursion follows the nesting of the pattern, so a deep one ends in an unsupported statement
    // instead of exhausting the stack.
    if (ctx.stack_low()) {
        lower_unsupported_statement(ctx, out, pattern.span, "statement");
        return;
    }
    switch (pattern.kind) {
        case js::Kind::binding_identifier:
        case js::Kind::identifier: {
            auto name = js::as<js::Identifier>(pattern).name;
            ctx.declare_name(name);
            auto m = rhai_identifier(name);
            // Redeclaring an existing name without an initializer writes nothing, so the name
            // keeps its value. A new name without one starts as ().
            if (already.contains(name)) {
                if (source) ctx.emit(out, {m, " = ", *source, ";"});
            } else {
                ctx.emit(out, {"let ", m, " = ", source ? std::string_view(*source) : std::string_view("()"),
                               ";"});
            }
            break;
        }
        case js::Kind::assignment_pattern: {
            auto const& a = js::as<js::AssignmentPattern>(pattern);
            auto d = lower_expression(ctx, *a.right);
            // For the pattern {a = 1} with source obj, the inner source is js_index(obj, "a"), and
            // the line becomes let a = (if js_index(obj, "a") != () { js_index(obj, "a") } else {
            // 1 }). With no source the default is used directly.
            std::string next =
                source ? "(if " + *source + " != () { " + *source + " } else { " + d + " })" : d;
            // The source appears twice, so nested defaults would double it at every level.
            if (next.size() > text_cap(pattern.span)) next = unsupported_expression_at(ctx, pattern.span);
            destructure_binding(ctx, *a.left, std::move(next), already, out);
            break;
        }
        case js::Kind::object_pattern: {
            auto const& o = js::as<js::ObjectPattern>(pattern);
            std::string object = source.value_or("()");
            // A temporary is needed once the source is read more than once, since each property
            // and the rest element paste its text again. A single property without rest reads the
            // source in place.
            if (o.rest || o.properties.size() > 1) {
                auto t = ctx.fresh_name("destruct");
                ctx.emit(out, {"let ", t, " = ", object, ";"});
                object = t;
            }
            std::vector<std::string> used;
            for (auto const* p : o.properties) {
                auto key = property_key(ctx, *p, [&](std::string const& line) { ctx.emit(out, line); });
                if (!key) continue;
                destructure_binding(ctx, *p->value, "js_index(" + object + ", " + *key + ")", already, out);
                used.push_back(*key);
            }
            // The rest element must come after the loop, because it copies the source without the
            // keys gathered there. The computed keys in that list are the variables already
            // emitted, so they are not evaluated again.
            if (o.rest)
                destructure_binding(ctx, *js::as<js::Argument>(*o.rest).argument, without_keys(object, used),
                                    already, out);
            break;
        }
        case js::Kind::array_pattern: {
            auto const& a = js::as<js::ArrayNode>(pattern);
            std::string array = source.value_or("()");
            if (a.rest || a.elements.size() > 1) {
                auto t = ctx.fresh_name("array_destruct");
                ctx.emit(out, {"let ", t, " = ", array, ";"});
                array = t;
            }
            for (std::size_t i = 0; i < a.elements.size(); ++i) {
                // A null element is a hole. It emits nothing but still takes up an index: in [a, ,
                // b] the name b reads js_at(..., 2).
                if (!a.elements[i]) continue;
                destructure_binding(ctx, *a.elements[i], "js_at(" + array + ", " + std::to_string(i) + ")",
                                    already, out);
            }
            // The rest starts right after the listed elements, holes included: [a, b, ...r] slices
            // from 2. The end argument () leaves the slice open.
            if (a.rest)
                destructure_binding(ctx, *js::as<js::Argument>(*a.rest).argument,
                                    "js_array_slice(js_array_from(" + array + "), " +
                                        std::to_string(a.elements.size()) + ", ())",
                                    already, out);
            break;
        }
        default: lower_unsupported_statement(ctx, out, pattern.span, "statement"); break;
    }
}

// The counterpart of destructure_binding for targets that already exist: it appends statements to
// a list and introduces only temporaries with `let`. Patterns recurse with a fresh temporary as
// the source, and any other target ends in one js_set call, one assignment or an unsupported
// marker. The source text is pasted once for each part that is read.
void destructure_assignment(LowerContext& ctx, js::Node const& target, std::string const& source,
                            std::vector<std::string>& statements) {
    if (ctx.stack_low()) {
        statements.push_back(unsupported_expression_at(ctx, target.span) + ";");
        return;
    }
    if (target.kind == js::Kind::object_pattern) {
        auto const& o = js::as<js::ObjectPattern>(target);
        std::vector<std::string> used;
        for (auto const* p : o.properties) {
            auto const* value = p->value;
            js::Node const* fallback = nullptr;
            if (value->kind == js::Kind::assignment_pattern) {
                fallback = js::as<js::AssignmentPattern>(*value).right;
                value = js::as<js::AssignmentPattern>(*value).left;
            }
            // In shorthand the key and the target are the same identifier, so {a} from o becomes a
            // = js_index(o, "a"); with no temporary. The default has been unwrapped above, which
            // is why the value can be read as an Identifier here.
            if (p->shorthand) {
                auto name = js::as<js::Identifier>(*value).name;
                std::string v = "js_index(" + source + ", " + quote(name) + ")";
                // The block reads the property once into __v and keeps that name local, so several
                // defaults in one pattern do not clash.
                if (fallback)
                    v = "({ let __v = " + v + "; if __v != () { __v } else { " +
                        lower_expression(ctx, *fallback) + " } })";
                statements.push_back(rhai_identifier(name) + " = " + v + ";");
                used.push_back(quote(name));
                continue;
            }
            auto key = property_key(ctx, *p, [&](std::string const& line) { statements.push_back(line); });
            if (!key) continue;
            auto item = ctx.fresh_name("item");
            // The value is stored before its default is tested, so the property is read once and
            // the default runs only when the value is (). For {a: x = 5} from o, the temporary
            // takes js_index(o, "a"), becomes 5 if that is (), and is then assigned to x.
            statements.push_back("let " + item + " = js_index(" + source + ", " + *key + ");");
            if (fallback)
                statements.push_back("if " + item + " == () { " + item + " = " +
                                     lower_expression(ctx, *fallback) + "; }");
            destructure_assignment(ctx, *value, item, statements);
            used.push_back(*key);
        }
        if (o.rest) {
            auto n = ctx.fresh_name("rest");
            statements.push_back("let " + n + " = " + without_keys(source, used) + ";");
            destructure_assignment(ctx, *js::as<js::Argument>(*o.rest).argument, n, statements);
        }
        return;
    }
    if (target.kind == js::Kind::array_pattern) {
        auto const& a = js::as<js::ArrayNode>(target);
        for (std::size_t i = 0; i < a.elements.size(); ++i) {
            auto const* element = a.elements[i];
            if (!element) continue;
            auto e = "js_at(" + source + ", " + std::to_string(i) + ")";
            auto item = ctx.fresh_name("item");
            if (element->kind == js::Kind::assignment_pattern) {
                auto const& d = js::as<js::AssignmentPattern>(*element);
                // This single list entry holds two statements, the `let` and the `if`, so an entry
                // is not always one statement.
                statements.push_back("let " + item + " = " + e + "; if " + item + " == () { " + item + " = " +
                                     lower_expression(ctx, *d.right) + "; }");
                destructure_assignment(ctx, *d.left, item, statements);
            } else {
                statements.push_back("let " + item + " = " + e + ";");
                destructure_assignment(ctx, *element, item, statements);
            }
        }
        if (a.rest) {
            auto n = ctx.fresh_name("rest");
            statements.push_back("let " + n + " = js_array_slice(js_array_from(" + source + "), " +
                                 std::to_string(a.elements.size()) + ", ());");
            destructure_assignment(ctx, *js::as<js::Argument>(*a.rest).argument, n, statements);
        }
        return;
    }
    if (target.kind == js::Kind::assignment_pattern) {
        // A default at the top of a loop head or nested target.
        auto const& d = js::as<js::AssignmentPattern>(target);
        auto item = ctx.fresh_name("item");
        statements.push_back("let " + item + " = " + source + "; if " + item + " == () { " + item + " = " +
                             lower_expression(ctx, *d.right) + "; }");
        destructure_assignment(ctx, *d.left, item, statements);
        return;
    }
    // This test must come before the plain place check. A member such as a.b also passes that
    // check, and would then be written as a direct assignment that bypasses js_set.
    if (auto acc = accessor_target(ctx, target)) {
        statements.push_back(acc->first + ".js_set(" + acc->second + ", " + source + ");");
        return;
    }
    if (!is_assignable_place(ctx, target)) {
        statements.push_back(unsupported_expression_at(ctx, target.span) + ";");
        return;
    }
    statements.push_back(place_text(ctx, target) + " = " + source + ";");
}

// Returns the variable the loop header declares and the prelude lines that must run at the start
// of each pass, before the body. The prelude stays empty when the header can bind the name
// directly.
LoopItem bind_loop_item(LowerContext& ctx, js::Node const& left, bool await) {
    LoopItem out;
    auto item = ctx.fresh_name("item");
    std::string value = await ? "js_await(" + item + ")" : item;
    if (left.kind == js::Kind::variable_declaration) {
        auto const& decl = js::as<js::VariableDeclaration>(left);
        if (decl.declarations.empty()) {
            out.variable = item;
            return out;
        }
        auto const& id = *decl.declarations[0]->id;
        // An awaited item cannot be bound in the header, because the raw item has to pass through
        // js_await first: x then gets the prelude let x = js_await(item), with the header holding
        // the temporary. Patterns take the same route. The empty name set makes each bound name a
        // new `let` on every pass.
        if (await || id.kind != js::Kind::binding_identifier) {
            std::string scratch;
            destructure_binding(ctx, id, value, NameSet{}, scratch);
            out.prelude = nonempty_trimmed_lines(scratch);
            out.variable = item;
            return out;
        }
        auto name = js::as<js::Identifier>(id).name;
        ctx.declare_name(name);
        out.variable = rhai_identifier(name);
        return out;
    }
    // The loop head names an existing target, so the prelude assigns to it: looping with a plain x
    // gives x = item; on each pass.
    destructure_assignment(ctx, left, value, out.prelude);
    out.variable = item;
    return out;
}

}  // namespace domain::script::translate
