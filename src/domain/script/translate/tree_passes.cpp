/*
 * Rewrites script text in three independent ways: names standing for `pm` paths are replaced by
 * those paths, old response globals become `res` calls, and request header additions become
 * `req.setHeader` calls. The three entry functions at the end share one scheme: parse the text,
 * walk the tree with a pass object that records edits as source offsets, then splice the edits
 * into a copy of the text. The tree is only read, so the output is new text that has to be parsed
 * again before the next rewrite. Statement traversal is shared through templates, and a pass
 * supplies just the hooks where it differs. Text that does not parse comes back unchanged.
 */
#include "domain/script/translate/tree_passes.h"

#include <algorithm>
#include <set>

#include "domain/script/translate/queries.h"
#include "platform/js/parse.h"

namespace domain::script::translate {

namespace {

using js::as;
using js::Kind;
using js::Node;

// Spans are half-open byte offsets into the source. A null node or a span that does not fit the
// source gives an empty view instead of an out-of-range substr, and HeaderPass::text_of relies on
// that.
std::string_view source_of(std::string_view source, Node const* node) {
    if (!node || node->span.end > source.size() || node->span.start > node->span.end) return {};
    return source.substr(node->span.start, node->span.end - node->span.start);
}

// The statements every pass enters, in the same way; a pass supplies its
// expressions, the head of a `for`, `catch` clauses and function
// declarations. `Scope` is what the pass carries down (names in force).
struct NoScope {};

// Declared ahead because walk_statements and walk_statement call each other.
template <class Pass, class Scope>
void walk_statement(Pass& pass, Node const* s, Scope const& scope);

template <class Pass, class Scope>
void walk_statements(Pass& pass, js::NodeList list, Scope const& scope) {
    for (auto const* s : list) walk_statement(pass, s, scope);
}

// Null is accepted, so callers hand over optional parts such as a missing `else` or `finally`
// unchecked. A statement kind without a case is not entered, and its text stays as written.
template <class Pass, class Scope>
void walk_statement(Pass& pass, Node const* s, Scope const& scope) {
    if (!s) return;
    switch (s->kind) {
        case Kind::block: walk_statements(pass, as<js::Block>(*s).body, scope); break;
        case Kind::expression_statement:
            pass.expression(as<js::ExpressionStatement>(*s).expression, scope);
            break;
        case Kind::if_statement: {
            auto const& c = as<js::Conditional>(*s);
            pass.expression(c.test, scope);
            walk_statement(pass, c.consequent, scope);
            walk_statement(pass, c.alternate, scope);
            break;
        }
        case Kind::for_statement: {
            auto const& f = as<js::For>(*s);
            pass.for_head(f, scope);
            walk_statement(pass, f.body, scope);
            break;
        }
        case Kind::for_in_statement:
        case Kind::for_of_statement: {
            auto const& f = as<js::ForIn>(*s);
            // Only the iterated expression and the body are visited; the loop variable on the left
            // is a target, not a use.
            pass.expression(f.right, scope);
            walk_statement(pass, f.body, scope);
            break;
        }
        case Kind::while_statement: {
            auto const& l = as<js::Loop>(*s);
            pass.expression(l.test, scope);
            walk_statement(pass, l.body, scope);
            break;
        }
        case Kind::do_while_statement: {
            auto const& l = as<js::Loop>(*s);
            walk_statement(pass, l.body, scope);
            pass.expression(l.test, scope);
            break;
        }
        case Kind::return_statement: pass.expression(as<js::Argument>(*s).argument, scope); break;
        case Kind::try_statement: {
            auto const& t = as<js::Try>(*s);
            walk_statement(pass, t.block, scope);
            if (t.handler) pass.catch_clause(*t.handler, scope);
            walk_statement(pass, t.finalizer, scope);
            break;
        }
        case Kind::variable_declaration:
            // The declared name or pattern is not passed on, only the initialiser, so a
            // declaration's own name is never replaced by an edit. A declarator without an
            // initialiser hands over null, which the passes' expression functions accept.
            for (auto const* d : as<js::VariableDeclaration>(*s).declarations)
                pass.expression(d->init, scope);
            break;
        case Kind::function_declaration: pass.function_declaration(s, scope); break;
        default: break;
    }
}

// The operands of the operators every pass looks through alike; a pass
// handles its own kinds first and leaves the rest here.
template <class Pass, class Scope>
void walk_operands(Pass& pass, Node const* e, Scope const& scope) {
    // Reads e without a null check: the passes test for null before they delegate here. Operands
    // go back through pass.expression, so the pass's own cases apply again at each level.
    switch (e->kind) {
        // The assignment target is left alone. With `env` as an alias, `x = env` has its right
        // side rewritten, while `env = x` is not touched.
        case Kind::assignment: pass.expression(as<js::Binary>(*e).right, scope); break;
        case Kind::binary:
        case Kind::logical: {
            auto const& b = as<js::Binary>(*e);
            pass.expression(b.left, scope);
            pass.expression(b.right, scope);
            break;
        }
        case Kind::computed_member: {
            auto const& m = as<js::Member>(*e);
            pass.expression(m.object, scope);
            // The index in `a[env]` is an expression and may hold a reference, so it is visited.
            // The name after the dot in `a.env` is only a property name, which is why
            // static_member below visits the object alone.
            pass.expression(m.property, scope);
            break;
        }
        case Kind::call: {
            auto const& c = as<js::Call>(*e);
            pass.expression(c.callee, scope);
            for (auto const* a : c.arguments) pass.expression(a, scope);
            break;
        }
        case Kind::conditional: {
            auto const& c = as<js::Conditional>(*e);
            pass.expression(c.test, scope);
            pass.expression(c.consequent, scope);
            pass.expression(c.alternate, scope);
            break;
        }
        case Kind::parenthesized: pass.expression(as<js::Argument>(*e).argument, scope); break;
        case Kind::unary: pass.expression(as<js::Unary>(*e).argument, scope); break;
        case Kind::static_member: pass.expression(as<js::Member>(*e).object, scope); break;
        default: break;
    }
}

// ---- alias pass ----

struct AliasPass {
    // Works in two phases that must run in this order: the collect functions fill map and
    // declarations until nothing new turns up, then the walk through statements and expression
    // records edits from them. Rewriting earlier would miss aliases declared further down.
    std::string_view source;
    // Local name to full path, such as `env` to `pm.environment`. There is one map for the whole
    // script, without scopes; a later declaration of the same name overwrites the path.
    AliasMap map;
    // Spans of the declarations that stay exactly as written. inside_declaration compares
    // references against them.
    std::vector<js::Span> declarations;
    std::vector<SourceEdit> edits;

    // Collection: declarations, and the functions handed to calls.
    void collect_statements(js::NodeList list) {
        for (auto const* s : list) collect_statement(s);
    }

    // Handles `const env = pm.environment` as well as destructuring. An initialiser that
    // alias_path cannot resolve adds no alias, but it is still searched for callbacks with
    // declarations of their own.
    void collect_declaration(js::VariableDeclaration const& d) {
        bool produced = false;
        for (auto const* decl : d.declarations) {
            if (!decl->init) continue;
            auto path = alias_path(decl->init, map);
            if (path) {
                if (decl->id->kind == Kind::binding_identifier || decl->id->kind == Kind::identifier) {
                    map[std::string(as<js::Identifier>(*decl->id).name)] = *path;
                    produced = true;
                } else if (decl->id->kind == Kind::object_pattern) {
                    for (auto const* p : as<js::ObjectPattern>(*decl->id).properties) {
                        // A computed key has no name known from the text, and a value that is not
                        // a plain name (a nested pattern, for example) does not bind one path to
                        // one name. Both are passed over.
                        if (p->computed || !p->key || !p->value) continue;
                        if (p->key->kind != Kind::identifier && p->key->kind != Kind::binding_identifier)
                            continue;
                        if (p->value->kind != Kind::binding_identifier && p->value->kind != Kind::identifier)
                            continue;
                        // The key extends the path and the value is the local name: `const {
                        // environment: env } = pm` maps `env` to `pm.environment`.
                        map[std::string(as<js::Identifier>(*p->value).name)] =
                            *path + "." + std::string(as<js::Identifier>(*p->key).name);
                        produced = true;
                    }
                }
            }
            collect_calls(decl->init);
        }
        // Only a declaration with a single declarator is kept verbatim. In `const a =
        // pm.environment, b = a.get` the span is not recorded, so the walk turns the second
        // initialiser into `pm.environment.get`.
        if (produced && d.declarations.size() == 1) {
            // Collection runs in several rounds and meets the same declaration each time;
            // comparing spans keeps the list free of duplicates.
            bool known = std::any_of(declarations.begin(), declarations.end(), [&](js::Span s) {
                return s.start == d.span.start && s.end == d.span.end;
            });
            if (!known) declarations.push_back(d.span);
        }
    }

    void collect_function_body(Node const* fn) {
        auto const& f = as<js::Function>(*fn);
        if (f.body && f.body->kind == Kind::block) collect_statements(as<js::Block>(*f.body).body);
    }

    // Finds callbacks such as the one in `pm.test("ok", () => { const r = pm.response; })`, so
    // that `r` becomes an alias too. Arguments that are calls themselves are searched recursively,
    // while the callee is not.
    void collect_calls(Node const* e) {
        if (!e || e->kind != Kind::call) return;
        for (auto const* arg : as<js::Call>(*e).arguments) {
            if (!arg) continue;
            if (arg->kind == Kind::function_expression || arg->kind == Kind::arrow_function)
                collect_function_body(arg);
            else
                collect_calls(arg);
        }
    }

    void collect_statement(Node const* s) {
        if (!s) return;
        switch (s->kind) {
            case Kind::block: collect_statements(as<js::Block>(*s).body); break;
            case Kind::expression_statement: collect_calls(as<js::ExpressionStatement>(*s).expression); break;
            case Kind::if_statement: {
                auto const& c = as<js::Conditional>(*s);
                collect_statement(c.consequent);
                collect_statement(c.alternate);
                break;
            }
            case Kind::for_statement: {
                auto const& f = as<js::For>(*s);
                if (f.init && f.init->kind == Kind::variable_declaration)
                    collect_declaration(as<js::VariableDeclaration>(*f.init));
                collect_statement(f.body);
                break;
            }
            case Kind::for_in_statement:
            case Kind::for_of_statement: {
                auto const& f = as<js::ForIn>(*s);
                // A loop variable normally has no initialiser, so collect_declaration skips it and
                // no alias arises from it.
                if (f.left && f.left->kind == Kind::variable_declaration)
                    collect_declaration(as<js::VariableDeclaration>(*f.left));
                collect_statement(f.body);
                break;
            }
            case Kind::while_statement:
            case Kind::do_while_statement: collect_statement(as<js::Loop>(*s).body); break;
            case Kind::return_statement: collect_calls(as<js::Argument>(*s).argument); break;
            case Kind::try_statement: {
                auto const& t = as<js::Try>(*s);
                collect_statement(t.block);
                if (t.handler) collect_statement(t.handler->body);
                collect_statement(t.finalizer);
                break;
            }
            case Kind::variable_declaration: collect_declaration(as<js::VariableDeclaration>(*s)); break;
            default: break;
        }
    }

    // Rewrite: every reached reference to an alias, outside its declaration.
    bool inside_declaration(Node const* n) const {
        // Full containment is tested, so a reference in the initialiser of a recorded declaration
        // keeps its spelling: with `const b = a;` the `a` stays, while later uses of `b` get the
        // whole path.
        return std::any_of(declarations.begin(), declarations.end(),
                           [&](js::Span s) { return n->span.start >= s.start && n->span.end <= s.end; });
    }

    // With `env` mapped to `pm.environment`, `env.get(k)` becomes `pm.environment.get(k)`. In a
    // shorthand property the name is key and value at once, so replacing it by the path alone
    // would produce `{ pm.environment }`, which is not valid syntax.
    void rewrite_reference(Node const* id, bool shorthand) {
        auto name = as<js::Identifier>(*id).name;
        auto it = map.find(name);
        if (it == map.end() || inside_declaration(id)) return;
        // `{ env }` keeps its key.
        edits.push_back(
            {id->span.start, id->span.end, shorthand ? std::string(name) + ": " + it->second : it->second});
    }

    void statements(js::NodeList list) { walk_statements(*this, list, NoScope{}); }

    void expression(Node const* e, NoScope) { expression(e); }
    void for_head(js::For const& f, NoScope) {
        if (f.init && f.init->kind == Kind::variable_declaration)
            for (auto const* d : as<js::VariableDeclaration>(*f.init).declarations) expression(d->init);
        expression(f.test);
    }
    void catch_clause(js::CatchClause const& c, NoScope) { statements(c.body->body); }
    // Function declarations are left out here just as collect_statement leaves them out. Since
    // alias declarations remain in the text, an alias used inside one still has its variable.
    void function_declaration(Node const*, NoScope) {}

    void function_body(Node const* fn, bool expression_bodies) {
        auto const& f = as<js::Function>(*fn);
        if (!f.body) return;
        if (f.body->kind == Kind::block)
            statements(as<js::Block>(*f.body).body);
        else if (expression_bodies)
            expression(f.body);
    }

    void expression(Node const* e) {
        if (!e) return;
        switch (e->kind) {
            case Kind::identifier: rewrite_reference(e, false); break;
            case Kind::template_literal:
                for (auto const* x : as<js::TemplateLiteral>(*e).expressions) expression(x);
                break;
            case Kind::array_expression:
                for (auto const* x : as<js::ArrayNode>(*e).elements) expression(x);
                break;
            case Kind::spread_element: expression(as<js::Argument>(*e).argument); break;
            case Kind::object_expression:
                for (auto const* p : as<js::ObjectExpression>(*e).properties) {
                    if (!p) continue;
                    if (p->kind == Kind::spread_element) {
                        expression(as<js::Argument>(*p).argument);
                    } else if (p->kind == Kind::property) {
                        auto const& prop = as<js::Property>(*p);
                        // Shorthand needs its own edit because the key has to be written out. With
                        // `{ e: env }` the key is already there, and only the value is visited.
                        if (prop.shorthand && prop.value && prop.value->kind == Kind::identifier)
                            rewrite_reference(prop.value, true);
                        else
                            expression(prop.value);
                    }
                }
                break;
            case Kind::sequence:
                for (auto const* x : as<js::Sequence>(*e).expressions) expression(x);
                break;
            case Kind::function_expression:
            case Kind::arrow_function: function_body(e, false); break;
            default: walk_operands(*this, e, NoScope{}); break;
        }
    }
};

// ---- legacy-globals pass ----

using Names = std::set<std::string, std::less<>>;

// A pattern may bind several names, as `{ a, b }` does. They are copied into owned strings, so the
// set does not depend on the parsed text.
void add_names(Node const* pattern, Names& names) {
    std::vector<std::string_view> found;
    binding_names(pattern, found);
    for (auto n : found) names.emplace(n);
}

// The names a statement list declares at its own level: blocks, loop bodies,
// branches and try parts are looked into, functions and loop heads are not.
void declared_names(js::NodeList list, Names& names);

// A name found here counts as the script's own and hides the legacy global of that name.
// Block-level names count for the entire list: after `if (x) { let responseBody = 1; }`, uses of
// `responseBody` outside the block are left as written too. A nested function contributes only its
// name; function_scope collects what its body declares.
void declared_names(Node const* s, Names& names) {
    if (!s) return;
    switch (s->kind) {
        case Kind::variable_declaration:
            for (auto const* d : as<js::VariableDeclaration>(*s).declarations) add_names(d->id, names);
            break;
        case Kind::function_declaration:
            if (auto const* id = as<js::Function>(*s).id) names.emplace(id->name);
            break;
        case Kind::block: declared_names(as<js::Block>(*s).body, names); break;
        case Kind::if_statement: {
            auto const& c = as<js::Conditional>(*s);
            declared_names(c.consequent, names);
            declared_names(c.alternate, names);
            break;
        }
        case Kind::for_statement: declared_names(as<js::For>(*s).body, names); break;
        case Kind::for_in_statement:
        case Kind::for_of_statement: declared_names(as<js::ForIn>(*s).body, names); break;
        case Kind::while_statement:
        case Kind::do_while_statement: declared_names(as<js::Loop>(*s).body, names); break;
        case Kind::labeled_statement: declared_names(as<js::Labeled>(*s).body, names); break;
        case Kind::try_statement: {
            auto const& t = as<js::Try>(*s);
            declared_names(t.block, names);
            if (t.handler) {
                // The catch parameter is also counted for the entire list, not just for its
                // clause.
                add_names(t.handler->param, names);
                declared_names(t.handler->body, names);
            }
            declared_names(t.finalizer, names);
            break;
        }
        default: break;
    }
}

void declared_names(js::NodeList list, Names& names) {
    for (auto const* s : list) declared_names(s, names);
}

// Replaces the old globals only where the script has not declared the same name. The set of
// declared names travels down as the walk's scope, and functions and catch clauses extend a copy,
// so their names do not leak to the code around them.
struct LegacyPass {
    std::string_view source;
    std::vector<SourceEdit> edits;

    void replace(Node const* n, std::string text) {
        edits.push_back({n->span.start, n->span.end, std::move(text)});
    }

    void statements(js::NodeList list, Names const& names) { walk_statements(*this, list, names); }

    // What the shared statement walk asks of this pass.
    void for_head(js::For const& f, Names const& names) { expression(f.test, names); }
    // Only the parameter is added. What the clause's body declares is already in names, because
    // declared_names looks into handlers when it collects the enclosing list.
    void catch_clause(js::CatchClause const& c, Names const& names) {
        Names inner = names;
        add_names(c.param, inner);
        walk_statement(*this, c.body, inner);
    }
    void function_declaration(Node const* s, Names const& names) { function_scope(s, names); }

    // The inner set starts from the outer one, so a name declared around a function stays hidden
    // inside it. Functions without a block body are not entered.
    void function_scope(Node const* fn, Names const& outer) {
        auto const& f = as<js::Function>(*fn);
        if (!f.body || f.body->kind != Kind::block) return;
        Names names = outer;
        // A function's own name is visible in its body; arrow functions have none.
        if (f.id && fn->kind != Kind::arrow_function) names.emplace(f.id->name);
        for (auto const* p : f.params) add_names(p, names);
        auto body = as<js::Block>(*f.body).body;
        // Has to come before the walk: a `var` or function declared at the bottom of the body
        // already hides the global at the top.
        declared_names(body, names);
        statements(body, names);
    }

    // True only for the bare identifier, not for a longer expression containing it, and false for
    // null.
    static bool is_free(Node const* n, std::string_view name, Names const& names) {
        return n && n->kind == Kind::identifier && as<js::Identifier>(*n).name == name &&
               !names.contains(name);
    }

    void expression(Node const* e, Names const& names) {
        if (!e) return;
        switch (e->kind) {
            case Kind::identifier: {
                auto name = as<js::Identifier>(*e).name;
                // `responseCode` has no replacement of its own here. Just its `code` and `name`
                // properties are handled, in the static_member case below.
                if (names.contains(name)) break;
                if (name == "responseBody")
                    replace(e, "res.getBody()");
                else if (name == "responseHeaders")
                    replace(e, "res.getHeaders()");
                else if (name == "responseTime")
                    replace(e, "res.getResponseTime()");
                break;
            }
            case Kind::template_literal:
                for (auto const* x : as<js::TemplateLiteral>(*e).expressions) expression(x, names);
                break;
            case Kind::array_expression:
                for (auto const* x : as<js::ArrayNode>(*e).elements) expression(x, names);
                break;
            case Kind::spread_element: expression(as<js::Argument>(*e).argument, names); break;
            case Kind::object_expression:
                for (auto const* p : as<js::ObjectExpression>(*e).properties) {
                    if (!p) continue;
                    if (p->kind == Kind::spread_element)
                        expression(as<js::Argument>(*p).argument, names);
                    else if (p->kind == Kind::property && !as<js::Property>(*p).shorthand)
                        expression(as<js::Property>(*p).value, names);
                }
                break;
            case Kind::call: {
                auto const& c = as<js::Call>(*e);
                // The whole call is replaced, and the break keeps the argument from being edited
                // as well. In `JSON.parse(responseBody)` the call spans 0 to 24 and the argument
                // 11 to 23; applying both would lengthen the text to 25 first, and replacing 0 to
                // 24 would then leave a stray `)` behind.
                if (callee_path(c.callee) == "JSON.parse" && c.arguments.size() == 1 &&
                    is_free(c.arguments[0], "responseBody", names)) {
                    replace(e, "res.getBody()");
                    break;
                }
                walk_operands(*this, e, names);
                break;
            }
            case Kind::sequence:
                for (auto const* x : as<js::Sequence>(*e).expressions) expression(x, names);
                break;
            case Kind::static_member: {
                auto const& m = as<js::Member>(*e);
                // `responseCode.code` becomes `res.getStatus()` and `responseCode.name` becomes
                // `res.statusText`. Other properties fall through to the ordinary walk and stay as
                // written.
                if (is_free(m.object, "responseCode", names) && m.property->kind == Kind::identifier) {
                    auto property = as<js::Identifier>(*m.property).name;
                    if (property == "code") {
                        replace(e, "res.getStatus()");
                        break;
                    }
                    if (property == "name") {
                        replace(e, "res.statusText");
                        break;
                    }
                }
                walk_operands(*this, e, names);
                break;
            }
            case Kind::function_expression:
            case Kind::arrow_function: function_scope(e, names); break;
            default: walk_operands(*this, e, names); break;
        }
    }
};

// ---- header-mutations pass ----

struct HeaderPass {
    // The text that node spans point into; text_of copies argument source from it verbatim.
    std::string_view source;
    std::vector<SourceEdit> edits;

    // Never returns an empty string. A node without usable text becomes `()`, which keeps its
    // position in the argument list.
    std::string text_of(Node const* n) const {
        auto t = source_of(source, n);
        return t.empty() ? std::string("()") : std::string(t);
    }

    // Accepts two call shapes. `pm.request.headers.add({ key: "A", value: v })` gives
    // `req.setHeader("A", v)`, and separate arguments are copied in order, so `upsert("A", v)`
    // gives the same.
    std::string set_header(js::Call const& c) const {
        if (c.arguments.size() == 1 && c.arguments[0] && c.arguments[0]->kind == Kind::object_expression) {
            std::optional<std::string> key, value;
            for (auto const* p : as<js::ObjectExpression>(*c.arguments[0]).properties) {
                if (!p || p->kind != Kind::property) continue;
                auto const& prop = as<js::Property>(*p);
                // Computed names, methods and accessors do not pair a known name with a plain
                // value expression, so they cannot supply the key or the value.
                if (prop.computed || prop.method || prop.property_kind != js::PropertyKind::init) continue;
                std::optional<std::string_view> name;
                // Both `key:` and `"key":` are recognised. If a name occurs twice the last one
                // wins, as it does in a JavaScript object.
                if (prop.key->kind == Kind::identifier) name = as<js::Identifier>(*prop.key).name;
                if (prop.key->kind == Kind::string_literal) name = as<js::StringLiteral>(*prop.key).value;
                if (name == "key") key = text_of(prop.value);
                if (name == "value") value = text_of(prop.value);
            }
            // Both parts are required. With one missing, the object itself is passed on as the
            // single argument by the code below.
            if (key && value) return "req.setHeader(" + *key + ", " + *value + ")";
        }
        std::string args;
        for (auto const* a : c.arguments) {
            // An empty args means the first argument, which holds because text_of never yields an
            // empty piece.
            if (!args.empty()) args += ", ";
            args += text_of(a);
        }
        return "req.setHeader(" + args + ")";
    }

    void statements(js::NodeList list) { walk_statements(*this, list, NoScope{}); }

    void expression(Node const* e, NoScope) { expression(e); }
    void for_head(js::For const&, NoScope) {}
    void catch_clause(js::CatchClause const& c, NoScope) { statements(c.body->body); }
    // No names are tracked in this pass, so function declarations are entered like other
    // functions. An arrow with an expression body is entered as well, which covers `() =>
    // pm.request.headers.add(h)`.
    void function_declaration(Node const* s, NoScope) { function_body(s); }

    void function_body(Node const* fn) {
        auto const& f = as<js::Function>(*fn);
        if (!f.body) return;
        if (f.body->kind == Kind::block)
            statements(as<js::Block>(*f.body).body);
        else if (fn->kind == Kind::arrow_function)
            expression(f.body);
    }

    void expression(Node const* e) {
        if (!e) return;
        switch (e->kind) {
            case Kind::array_expression:
                for (auto const* x : as<js::ArrayNode>(*e).elements)
                    if (x && x->kind != Kind::spread_element) expression(x);
                break;
            case Kind::object_expression:
                for (auto const* p : as<js::ObjectExpression>(*e).properties) {
                    if (!p) continue;
                    if (p->kind == Kind::spread_element)
                        expression(as<js::Argument>(*p).argument);
                    else if (p->kind == Kind::property)
                        expression(as<js::Property>(*p).value);
                }
                break;
            case Kind::call: {
                auto const& c = as<js::Call>(*e);
                auto path = callee_path(c.callee);
                if (path == "pm.request.headers.add" || path == "pm.request.headers.upsert") {
                    // The arguments are copied, not walked, so no edit arises inside this call's
                    // span. apply_source_edits depends on edits not overlapping.
                    edits.push_back({e->span.start, e->span.end, set_header(c)});
                    break;
                }
                walk_operands(*this, e, NoScope{});
                break;
            }
            case Kind::function_expression:
            case Kind::arrow_function: function_body(e); break;
            default: walk_operands(*this, e, NoScope{}); break;
        }
    }
};

}  // namespace

// Applies edits from the back so that offsets further left stay valid while the length changes. In
// `env.get(env)` the edit at 8 to 11 goes first, and 0 to 3 still marks the first `env`. Edits
// must not overlap. An empty range or one reaching past the end of the current text is ignored, so
// pure insertions are not possible.
std::string apply_source_edits(std::string_view text, std::vector<SourceEdit> edits) {
    std::stable_sort(edits.begin(), edits.end(),
                     [](auto const& a, auto const& b) { return a.start > b.start; });
    std::string out(text);
    for (auto const& e : edits)
        if (e.start < e.end && e.end <= out.size()) out.replace(e.start, e.end - e.start, e.text);
    return out;
}

// Resolves plain names and dotted members only. With `env` mapped to `pm.environment`, `(env).get`
// yields `pm.environment.get`. Calls and index expressions give nothing, so `const j =
// pm.response.json()` makes no alias and the call is not repeated at each use of `j`.
std::optional<std::string> alias_path(js::Node const* e, AliasMap const& map) {
    e = unparenthesized(e);
    if (!e) return std::nullopt;
    if (e->kind == Kind::identifier) {
        auto name = as<js::Identifier>(*e).name;
        if (name == "pm") return std::string("pm");
        if (auto it = map.find(name); it != map.end()) return it->second;
        return std::nullopt;
    }
    if (e->kind == Kind::static_member) {
        auto const& m = as<js::Member>(*e);
        // An optional step such as `pm?.environment` is refused, since the joined path could not
        // express the `?.`.
        if (m.optional || m.property->kind != Kind::identifier) return std::nullopt;
        auto object = alias_path(m.object, map);
        if (!object) return std::nullopt;
        return *object + "." + std::string(as<js::Identifier>(*m.property).name);
    }
    return std::nullopt;
}

// Spells out a dotted callee exactly as the script names it, without looking up aliases or
// unwrapping parentheses. After `const h = pm.request.headers`, `h.add(x)` therefore matches the
// header rewrite only once resolve_pm_aliases has put the path in place. An empty result compares
// unequal to the paths callers test for.
std::optional<std::string> callee_path(js::Node const* e) {
    if (!e) return std::nullopt;
    if (e->kind == Kind::identifier) return std::string(as<js::Identifier>(*e).name);
    if (e->kind == Kind::static_member) {
        auto const& m = as<js::Member>(*e);
        if (m.property->kind != Kind::identifier) return std::nullopt;
        auto object = callee_path(m.object);
        if (!object) return std::nullopt;
        return *object + "." + std::string(as<js::Identifier>(*m.property).name);
    }
    return std::nullopt;
}

std::string resolve_pm_aliases(std::string_view text) {
    auto module = js::parse_module(text);
    if (!module.ok() || !module.program) return std::string(text);
    AliasPass pass{module.source, {}, {}, {}};
    auto const body = module.program->body;
    // Again while it grows, so an alias may stand on one declared later.
    for (std::size_t round = 0; round <= body.size(); ++round) {
        // For `const g = env.get; const env = pm.environment;` the first round learns only `env`,
        // the second resolves `g` to `pm.environment.get`, and the third adds nothing and stops.
        // The limit of one round more than there are top-level statements bounds the loop in every
        // case.
        auto before = pass.map.size();
        pass.collect_statements(body);
        if (pass.map.size() == before) break;
    }
    if (pass.map.empty()) return std::string(text);
    pass.statements(body);
    return apply_source_edits(text, std::move(pass.edits));
}

std::string rewrite_legacy_globals(std::string_view text) {
    auto module = js::parse_module(text);
    if (!module.ok() || !module.program) return std::string(text);
    LegacyPass pass{module.source, {}};
    // Names declared at the top level are gathered before the walk, so a script that declares its
    // own `responseTime` keeps it throughout, even above the declaration.
    Names names;
    declared_names(module.program->body, names);
    pass.statements(module.program->body, names);
    return apply_source_edits(text, std::move(pass.edits));
}

std::string rewrite_header_mutations(std::string_view text) {
    auto module = js::parse_module(text);
    if (!module.ok() || !module.program) return std::string(text);
    HeaderPass pass{module.source, {}};
    pass.statements(module.program->body);
    return apply_source_edits(text, std::move(pass.edits));
}

}  // namespace domain::script::translate
