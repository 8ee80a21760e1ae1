/*
 * Turns a tree-sitter parse tree into the typed tree of ast.h, allocating from the arena.
 * Conversion starts at program and descends through statement lists, statements, functions,
 * classes and patterns, which hand their operands to expression. They share one child buffer,
 * buf_, to which a level appends its children with collect and which it reads through an index
 * range. Trouble travels by two separate routes: error adds a message to the error list, while
 * fail sets dropped_, which makes the nearest enclosing listed_statement leave its statement out.
 * functions_ counts the function bodies around the current node and decides whether a `return` is
 * accepted.
 */
#include "platform/js/convert.h"

#include <fmt/format.h>

#include "platform/js/tree_children.h"

namespace platform::js {

namespace {

constexpr std::string_view return_outside_function = "`return` outside a function";
constexpr std::string_view nesting_too_deep = "nesting deeper than 1000 levels";

}  // namespace

Converter::Converter(Grammar const& g, Arena& arena, std::string_view source,
                     std::vector<SyntaxError>& errors)
    : g_(g), f_(g.field), arena_(arena), source_(source), errors_(errors) {
    buf_.reserve(256);
}

// Appends the children of `node` to the end of buf_ and returns where they lie. The range holds
// indexes, not pointers, because converting a child collects its own children into the same
// buffer, which may then grow and move. For the same reason callers copy a Child out before they
// recurse.
Converter::Range Converter::collect(TSNode node) {
    auto begin = static_cast<std::uint32_t>(buf_.size());
    velmor_tree_children(
        node,
        [](void* context, TSNode c, TSSymbol symbol, TSFieldId field) {
            auto& self = *static_cast<Converter*>(context);
            Sym s = sym_of(self.g_, symbol);
            if (s == Sym::comment || s == Sym::html_comment || s == Sym::hash_bang_line) return;
            self.buf_.push_back({c, s, field});
        },
        this);
    return {begin, static_cast<std::uint32_t>(buf_.size())};
}

// Gives the first child under the field, or a null node when there is none; callers for which the
// part is optional test for that with ts_node_is_null.
TSNode Converter::field(Range r, TSFieldId id) const {
    for (auto i = r.begin; i < r.end; ++i)
        if (buf_[i].field == id) return buf_[i].node;
    return TSNode{};
}

TSNode Converter::first_named(Range r) const {
    for (auto i = r.begin; i < r.end; ++i)
        if (ts_node_is_named(buf_[i].node)) return buf_[i].node;
    return TSNode{};
}

// Only unnamed nodes, the keywords and punctuation of the grammar, are compared, so an identifier
// spelled like the keyword does not match.
bool Converter::has_token(Range r, std::string_view t) const {
    for (auto i = r.begin; i < r.end; ++i)
        if (!ts_node_is_named(buf_[i].node) && text(buf_[i].node) == t) return true;
    return false;
}

// The view borrows from the source text. Offsets that do not fit the source give an empty view,
// where substr alone would throw for a start past the end.
std::string_view Converter::text(TSNode node) const {
    auto s = ts_node_start_byte(node);
    auto e = ts_node_end_byte(node);
    if (s > e || e > source_.size()) return {};
    return source_.substr(s, e - s);
}

Span Converter::span(TSNode node) const { return {ts_node_start_byte(node), ts_node_end_byte(node)}; }

void Converter::error(TSNode node, std::string_view what) {
    auto p = ts_node_start_point(node);
    errors_.push_back({fmt::format("{} at line {}, column {}", what, p.row + 1, p.column + 1), span(node)});
}

// The null literal is only a placeholder that lets the caller fill a required child and carry on.
// The flag is what counts: it gets the whole enclosing statement dropped, placeholder included. No
// message is recorded here.
Node* Converter::fail(TSNode node) {
    dropped_ = true;
    return make<Node>(Kind::null_literal, node);
}

// Wide, deep input can reach the limit at many siblings, so only the first one adds a message; all
// of them are still dropped.
Node* Converter::too_deep(TSNode node) {
    if (!reported_depth_) error(node, nesting_too_deep);
    reported_depth_ = true;
    return fail(node);
}

Block* Converter::program(TSNode root) {
    auto* p = make<Block>(Kind::program, root);
    // A root that is not a program, as when the parser could make nothing of the text, yields a
    // program with an empty body instead of null.
    if (sym_of(g_, root) != Sym::program) return p;
    Frame fr{*this, collect(root)};
    SmallList<Node*> body;
    statement_list(fr.r, body, false, 0);
    p->body = arena_.copy_list(body);
    return p;
}

// With `only_field` set, the children under field `id` are taken; otherwise the named ones are. A
// switch case needs the former: in `case 1: a;` the `1` is a named child too and would become a
// statement of the body.
void Converter::statement_list(Range r, SmallList<Node*>& out, bool only_field, TSFieldId id) {
    for (auto i = r.begin; i < r.end; ++i) {
        Child c = at(i);
        if (only_field ? c.field != id : !ts_node_is_named(c.node)) continue;
        if (Node* s = listed_statement(c.node)) out.push_back(s);
    }
}

// A statement of a list; null when it has an error, so that its neighbours
// survive in the partial tree.
Node* Converter::listed_statement(TSNode node) {
    Sym s = sym_of(g_, node);
    if (s == Sym::error) return nullptr;
    // A block with an error inside is still entered, since its own list can drop just the faulty
    // statements and keep the rest. Any other statement that contains an error is dropped whole.
    if (ts_node_has_error(node) && s != Sym::statement_block) return nullptr;
    // The flag is cleared for this statement and put back afterwards, so a failure stops at the
    // innermost list. If one statement in a function's body fails, that body loses it, but the
    // statement holding the function is kept.
    bool saved = dropped_;
    dropped_ = false;
    Node* out = statement(node);
    bool bad = dropped_;
    dropped_ = saved;
    return bad ? nullptr : out;
}

Block* Converter::block(TSNode node, Kind kind) {
    auto* b = make<Block>(kind, node);
    Depth d(*this);
    if (d.too_deep()) {
        // The return type is Block, so the placeholder node cannot be handed back. too_deep is
        // called for its message and flag, and the empty block goes to a caller whose statement
        // will be dropped.
        too_deep(node);
        return b;
    }
    Frame fr{*this, collect(node)};
    SmallList<Node*> body;
    statement_list(fr.r, body, false, 0);
    b->body = arena_.copy_list(body);
    return b;
}

// Takes the expression out of the parentheses that the syntax of `if`, `while` and `switch`
// demands, so no node stands for them. Only the outer pair goes: for `if ((a))`, `(a)` is passed
// to expression.
Node* Converter::head(TSNode paren) {
    if (sym_of(g_, paren) != Sym::parenthesized_expression) return expression(paren);
    Frame fr{*this, collect(paren)};
    TSNode inner = first_named(fr.r);
    if (ts_node_is_null(inner)) return fail(paren);
    return expression(inner);
}

// Works in two switches. The first handles statements that need no children or whose converter
// collects them itself; the second serves the kinds that share the single collect between the two,
// so no node has its children gathered twice on this path.
Node* Converter::statement(TSNode node) {
    Depth d(*this);
    if (d.too_deep()) return too_deep(node);
    Sym s = sym_of(g_, node);
    switch (s) {
        case Sym::statement_block: return block(node);
        case Sym::empty_statement: return make<Node>(Kind::empty, node);
        case Sym::variable_declaration:
        case Sym::lexical_declaration: return declaration(node);
        case Sym::function_declaration:
        case Sym::generator_function_declaration: return function(node, Kind::function_declaration);
        case Sym::class_declaration: return class_node(node, Kind::class_declaration);
        case Sym::debugger_statement:
        case Sym::with_statement:
        case Sym::import_statement:
        case Sym::export_statement: {
            // Only which of the four statements it is gets recorded, along with its span; the
            // children are not converted.
            auto* o = make<OtherStatement>(Kind::other_statement, node);
            o->other_kind = s == Sym::debugger_statement ? OtherKind::debugger
                            : s == Sym::with_statement   ? OtherKind::with
                            : s == Sym::import_statement ? OtherKind::import_declaration
                                                         : OtherKind::export_declaration;
            return o;
        }
        default: break;
    }
    Frame fr{*this, collect(node)};
    Range r = fr.r;
    switch (s) {
        case Sym::expression_statement: {
            auto* e = make<ExpressionStatement>(Kind::expression_statement, node);
            TSNode inner = first_named(r);
            e->expression = ts_node_is_null(inner) ? fail(node) : expression(inner);
            return e;
        }
        case Sym::if_statement: {
            auto* i = make<Conditional>(Kind::if_statement, node);
            i->test = head(field(r, f_.condition));
            i->consequent = statement(field(r, f_.consequence));
            // The alternative is a clause node around the statement, so it is opened first. In
            // `else if (b) c;` the statement inside is another if, which becomes the alternate and
            // so chains.
            TSNode alt = field(r, f_.alternative);
            if (!ts_node_is_null(alt)) {
                Frame ef{*this, collect(alt)};
                TSNode inner = first_named(ef.r);
                i->alternate = ts_node_is_null(inner) ? fail(alt) : statement(inner);
            }
            return i;
        }
        case Sym::while_statement:
        case Sym::do_statement: {
            auto* l = make<Loop>(s == Sym::while_statement ? Kind::while_statement : Kind::do_while_statement,
                                 node);
            // The two parts are converted in the order they stand in the source, which keeps their
            // messages in that order too.
            if (s == Sym::do_statement) {
                l->body = statement(field(r, f_.body));
                l->test = head(field(r, f_.condition));
            } else {
                l->test = head(field(r, f_.condition));
                l->body = statement(field(r, f_.body));
            }
            return l;
        }
        case Sym::for_statement: return for_statement(node, r);
        case Sym::for_in_statement: return for_in_statement(node, r);
        case Sym::labeled_statement: {
            auto* l = make<Labeled>(Kind::labeled_statement, node);
            l->label = identifier(field(r, f_.label), Kind::identifier);
            l->body = statement(field(r, f_.body));
            return l;
        }
        case Sym::break_statement:
        case Sym::continue_statement: {
            auto* j = make<Jump>(s == Sym::break_statement ? Kind::break_statement : Kind::continue_statement,
                                 node);
            TSNode label = field(r, f_.label);
            if (!ts_node_is_null(label)) j->label = identifier(label, Kind::identifier);
            return j;
        }
        case Sym::switch_statement: return switch_statement(node, r);
        case Sym::try_statement: return try_statement(node, r);
        case Sym::return_statement:
        case Sym::throw_statement: {
            auto* a = make<Argument>(
                s == Sym::return_statement ? Kind::return_statement : Kind::throw_statement, node);
            TSNode inner = first_named(r);
            if (!ts_node_is_null(inner)) a->argument = expression(inner);
            // This records a message but keeps the statement, whereas a `throw` without an operand
            // is dropped. A bare `return` is valid, so its missing argument is no failure.
            if (s == Sym::return_statement && functions_ == 0) error(node, return_outside_function);
            if (s == Sym::throw_statement && !a->argument) return fail(node);
            return a;
        }
        default: break;
    }
    error(node, fmt::format("unexpected `{}`", ts_node_type(node)));
    return fail(node);
}

VariableDeclaration* Converter::declaration(TSNode node) {
    auto* v = make<VariableDeclaration>(Kind::variable_declaration, node);
    Frame fr{*this, collect(node)};
    Range r = fr.r;
    v->var_kind = VarKind::var_kind;
    // `var` has a grammar node of its own. In a lexical declaration, a kind other than `const` is
    // taken as `let`.
    if (sym_of(g_, node) == Sym::lexical_declaration)
        v->var_kind = text(field(r, f_.kind)) == "const" ? VarKind::const_kind : VarKind::let_kind;
    SmallList<VariableDeclarator*> list;
    for (auto i = r.begin; i < r.end; ++i) {
        Child c = at(i);
        if (c.sym != Sym::variable_declarator) continue;
        auto* d = make<VariableDeclarator>(Kind::variable_declarator, c.node);
        Frame df{*this, collect(c.node)};
        d->id = pattern(field(df.r, f_.name), true);
        TSNode value = field(df.r, f_.value);
        if (!ts_node_is_null(value)) d->init = expression(value);
        list.push_back(d);
    }
    v->declarations = arena_.copy_list(list);
    return v;
}

Node* Converter::for_statement(TSNode node, Range r) {
    auto* f = make<For>(Kind::for_statement, node);
    for (auto i = r.begin; i < r.end; ++i) {
        Child c = at(i);
        if (!ts_node_is_named(c.node) || c.sym == Sym::empty_statement) continue;
        if (c.field == f_.initializer) {
            // Both declaration nodes have to be told apart from expressions here: `let i = 0` goes
            // to declaration, while `i = 0` is an ordinary expression.
            f->init = (c.sym == Sym::variable_declaration || c.sym == Sym::lexical_declaration)
                          ? declaration(c.node)
                          : expression(c.node);
        } else if (c.field == f_.condition) {
            f->test = expression(c.node);
        } else if (c.field == f_.increment) {
            f->update = expression(c.node);
        } else if (c.field == f_.body) {
            f->body = statement(c.node);
        }
    }
    if (!f->body) return fail(node);
    return f;
}

Node* Converter::for_in_statement(TSNode node, Range r) {
    TSNode op = field(r, f_.operator_);
    auto* f = make<ForIn>(text(op) == "of" ? Kind::for_of_statement : Kind::for_in_statement, node);
    f->is_await = has_token(r, "await");
    TSNode kind = field(r, f_.kind);
    TSNode left = field(r, f_.left);
    // Without a keyword, as in `for (x of xs)`, the left side assigns to something that exists
    // already, so the pattern is converted as a target and not as a binding.
    if (ts_node_is_null(kind)) {
        f->left = pattern(left, false);
    } else {
        // The grammar has no declaration node here, only a keyword beside a pattern, so a
        // declaration with one declarator is put together by hand. Its end is not known yet and is
        // set below. In `for (const x of xs)` the declaration covers bytes 5 to 12 and the
        // declarator 11 to 12.
        auto* v = make<VariableDeclaration>(Kind::variable_declaration, Span{ts_node_start_byte(kind), 0});
        auto kt = text(kind);
        v->var_kind = kt == "const" ? VarKind::const_kind
                      : kt == "let" ? VarKind::let_kind
                                    : VarKind::var_kind;
        auto* d = make<VariableDeclarator>(Kind::variable_declarator, left);
        d->id = pattern(left, true);
        // This is the old form `for (var i = 0 in o)`. The declarator began with the span of the
        // name alone and has to be stretched over the value before the declaration copies its end.
        TSNode value = field(r, f_.value);
        if (!ts_node_is_null(value)) {
            d->init = expression(value);
            d->span.end = ts_node_end_byte(value);
        }
        v->span.end = d->span.end;
        // The span points at the local `d`, but copy_list stores the pointer in the arena, so the
        // list outlives this call.
        v->declarations = arena_.copy_list(std::span<VariableDeclarator* const>(&d, 1));
        f->left = v;
    }
    f->right = expression(field(r, f_.right));
    f->body = statement(field(r, f_.body));
    return f;
}

Node* Converter::switch_statement(TSNode node, Range r) {
    auto* s = make<Switch>(Kind::switch_statement, node);
    s->discriminant = head(field(r, f_.value));
    TSNode body = field(r, f_.body);
    SmallList<SwitchCase*> cases;
    if (!ts_node_is_null(body)) {
        Frame bf{*this, collect(body)};
        for (auto i = bf.r.begin; i < bf.r.end; ++i) {
            Child c = at(i);
            if (c.sym != Sym::switch_case && c.sym != Sym::switch_default) continue;
            auto* sc = make<SwitchCase>(Kind::switch_case, c.node);
            Frame cf{*this, collect(c.node)};
            // `default` has no test, and the null it leaves is how the tree marks that case.
            if (c.sym == Sym::switch_case) sc->test = expression(field(cf.r, f_.value));
            SmallList<Node*> list;
            statement_list(cf.r, list, true, f_.body);
            sc->consequent = arena_.copy_list(list);
            cases.push_back(sc);
        }
    }
    s->cases = arena_.copy_list(cases);
    return s;
}

void Converter::add_params(TSNode list, SmallList<Node*>& params) {
    Frame pf{*this, collect(list)};
    for (auto i = pf.r.begin; i < pf.r.end; ++i) {
        Child c = at(i);
        if (ts_node_is_named(c.node)) params.push_back(pattern(c.node, true));
    }
}

Node* Converter::try_statement(TSNode node, Range r) {
    auto* t = make<Try>(Kind::try_statement, node);
    t->block = block(field(r, f_.body));
    TSNode handler = field(r, f_.handler);
    if (!ts_node_is_null(handler)) {
        auto* h = make<CatchClause>(Kind::catch_clause, handler);
        Frame hf{*this, collect(handler)};
        TSNode param = field(hf.r, f_.parameter);
        // `catch { }` without a parameter is valid and leaves param unset.
        if (!ts_node_is_null(param)) h->param = pattern(param, true);
        h->body = block(field(hf.r, f_.body));
        t->handler = h;
    }
    TSNode fin = field(r, f_.finalizer);
    if (!ts_node_is_null(fin)) {
        // As with `else`, the finalizer field holds a clause node, and the block is a field of
        // that clause.
        Frame ff{*this, collect(fin)};
        t->finalizer = block(field(ff.r, f_.body));
    }
    return t;
}

// Serves declarations, function expressions and arrows alike. At the depth limit it returns a
// function whose body was never filled in; too_deep has set dropped_ by then, so the statement
// around it is left out of its list.
Function* Converter::function(TSNode node, Kind kind) {
    auto* fn = make<Function>(kind, node);
    Depth d(*this);
    if (d.too_deep()) {
        too_deep(node);
        return fn;
    }
    Frame fr{*this, collect(node)};
    Range r = fr.r;
    Sym s = sym_of(g_, node);
    fn->is_generator = s == Sym::generator_function || s == Sym::generator_function_declaration;
    // `async` is a keyword here only as an unnamed token; a parameter called
    // async is a named identifier.
    fn->is_async = has_token(r, "async");
    TSNode name = field(r, f_.name);
    if (!ts_node_is_null(name)) fn->id = identifier(name, Kind::binding_identifier);
    SmallList<Node*> params;
    // An arrow such as `x => x` has one bare name under a field of its own instead of a parameter
    // list, and that name can only be a plain binding.
    TSNode single = field(r, f_.parameter);
    if (!ts_node_is_null(single)) {
        params.push_back(identifier(single, Kind::binding_identifier));
    } else {
        TSNode list = field(r, f_.parameters);
        if (!ts_node_is_null(list)) add_params(list, params);
    }
    fn->params = arena_.copy_list(params);
    TSNode body = field(r, f_.body);
    if (ts_node_is_null(body)) {
        fn->body = fail(node);
        return fn;
    }
    // The count goes up around the body alone, after the parameters, and must come down on the
    // same path; left raised, it would let a `return` at the top level pass. It is a count rather
    // than a flag because functions nest.
    ++functions_;
    if (sym_of(g_, body) == Sym::statement_block) {
        fn->body = block(body);
    } else {
        fn->body = expression(body);
        fn->expression = true;
    }
    --functions_;
    return fn;
}

Class* Converter::class_node(TSNode node, Kind kind) {
    auto* cl = make<Class>(kind, node);
    Depth d(*this);
    if (d.too_deep()) {
        too_deep(node);
        return cl;
    }
    Frame fr{*this, collect(node)};
    Range r = fr.r;
    TSNode name = field(r, f_.name);
    if (!ts_node_is_null(name)) cl->id = identifier(name, Kind::binding_identifier);
    SmallList<Node*> members;
    // The superclass and the members are recognised by symbol, not by field. Braces and semicolons
    // in the class body are unnamed children, so the inner loop passes over them.
    for (auto i = r.begin; i < r.end; ++i) {
        Child c = at(i);
        if (c.sym == Sym::class_heritage) {
            Frame hf{*this, collect(c.node)};
            TSNode inner = first_named(hf.r);
            cl->super_class = ts_node_is_null(inner) ? fail(c.node) : expression(inner);
        } else if (c.sym == Sym::class_body) {
            Frame bf{*this, collect(c.node)};
            for (auto j = bf.r.begin; j < bf.r.end; ++j) {
                Child m = at(j);
                if (ts_node_is_named(m.node)) members.push_back(class_member(m.node));
            }
        }
    }
    cl->body = arena_.copy_list(members);
    return cl;
}

// `a` and `[a]` both give an identifier as key, and only `computed` tells them apart. It is
// cleared first, so the caller's flag is set on every path. String and number keys take the
// default branch and become ordinary expressions.
Node* Converter::property_key(TSNode node, bool& computed) {
    computed = false;
    switch (sym_of(g_, node)) {
        case Sym::property_identifier:
        case Sym::identifier: return identifier(node, Kind::identifier);
        case Sym::private_property_identifier: return identifier(node, Kind::private_name);
        case Sym::computed_property_name: {
            computed = true;
            Frame fr{*this, collect(node)};
            TSNode inner = first_named(fr.r);
            return ts_node_is_null(inner) ? fail(node) : expression(inner);
        }
        default: return expression(node);
    }
}

// Builds the function behind a method from children its caller has already collected, hence the
// range parameter. The name stays with the method, so the function gets no id and its span starts
// at the parameter list: for `foo(a) {}` that is the `(`, three bytes in.
Function* Converter::method_function(TSNode node, Range r, bool is_async, bool is_generator) {
    auto* fn = make<Function>(Kind::function_expression, node);
    fn->is_async = is_async;
    fn->is_generator = is_generator;
    SmallList<Node*> params;
    TSNode list = field(r, f_.parameters);
    if (!ts_node_is_null(list)) {
        fn->span.start = ts_node_start_byte(list);
        add_params(list, params);
    }
    fn->params = arena_.copy_list(params);
    TSNode body = field(r, f_.body);
    if (ts_node_is_null(body)) {
        fn->body = fail(node);
        return fn;
    }
    ++functions_;
    fn->body = block(body);
    --functions_;
    return fn;
}

Node* Converter::class_member(TSNode node) {
    Depth d(*this);
    if (d.too_deep()) return too_deep(node);
    Sym s = sym_of(g_, node);
    Frame fr{*this, collect(node)};
    Range r = fr.r;
    if (s == Sym::class_static_block) {
        // A static block is no function body, but `return` is refused there too.
        unsigned saved = functions_;
        functions_ = 0;
        auto* b = block(field(r, f_.body), Kind::static_block);
        functions_ = saved;
        // block gave the node the span of the braces only; this widens it to take in the `static`
        // keyword.
        b->span = span(node);
        return b;
    }
    bool is_static = false;
    bool is_async = false;
    bool is_generator = false;
    MethodKind method_kind = MethodKind::method;
    // Modifiers arrive as unnamed tokens, in any number: `static async *run() {}` sets all three
    // flags and leaves the kind a plain method. Named children are passed over, so a key or value
    // is never read as a modifier.
    for (auto i = r.begin; i < r.end; ++i) {
        Child c = at(i);
        if (ts_node_is_named(c.node)) continue;
        auto t = text(c.node);
        if (t.starts_with("static")) {
            is_static = true;
            // `static get` followed by a line end comes as one token.
            if (t.size() > 6) method_kind = MethodKind::get;
        } else if (t == "async") {
            is_async = true;
        } else if (t == "get") {
            method_kind = MethodKind::get;
        } else if (t == "set") {
            method_kind = MethodKind::set;
        } else if (t == "*") {
            is_generator = true;
        }
    }
    if (s == Sym::field_definition) {
        auto* p = make<PropertyDefinition>(Kind::property_definition, node);
        p->is_static = is_static;
        p->key = property_key(field(r, f_.property), p->computed);
        TSNode value = field(r, f_.value);
        if (!ts_node_is_null(value)) {
            // Field initialisers run like methods: `return` is no more allowed.
            unsigned saved = functions_;
            functions_ = 0;
            p->value = expression(value);
            functions_ = saved;
        }
        return p;
    }
    if (s != Sym::method_definition) {
        error(node, fmt::format("unexpected `{}`", ts_node_type(node)));
        return fail(node);
    }
    auto* m = make<MethodDefinition>(Kind::method_definition, node);
    m->is_static = is_static;
    TSNode name = field(r, f_.name);
    m->key = property_key(name, m->computed);
    // Only a plain instance method can be the constructor, and the quoted key `'constructor'`
    // counts as well. `static constructor() {}` and `['constructor']() {}` remain ordinary
    // methods, as does `#constructor`, whose key is a private name.
    if (!m->computed && !is_static && method_kind == MethodKind::method) {
        bool named_constructor = false;
        if (m->key->kind == Kind::identifier)
            named_constructor = as<Identifier>(*m->key).name == "constructor";
        if (m->key->kind == Kind::string_literal)
            named_constructor = as<StringLiteral>(*m->key).value == "constructor";
        if (named_constructor) method_kind = MethodKind::constructor;
    }
    m->method_kind = method_kind;
    m->value = method_function(node, r, is_async, is_generator);
    return m;
}

// `binding` is passed down unchanged through nested patterns. True means the names are being
// declared, as in `let [a] = b`; false means they are assigned to, as in `[a] = b`, and gives
// plain identifiers.
Node* Converter::pattern(TSNode node, bool binding) {
    Depth d(*this);
    if (d.too_deep()) return too_deep(node);
    switch (sym_of(g_, node)) {
        case Sym::identifier:
        case Sym::undefined:
        case Sym::shorthand_property_identifier_pattern:
            return identifier(node, binding ? Kind::binding_identifier : Kind::identifier);
        case Sym::object_pattern: return object_pattern(node, binding);
        case Sym::array_pattern: return array_pattern(node, binding);
        case Sym::assignment_pattern:
        case Sym::object_assignment_pattern: {
            auto* a = make<AssignmentPattern>(Kind::assignment_pattern, node);
            Frame fr{*this, collect(node)};
            a->left = pattern(field(fr.r, f_.left), binding);
            // The default value is an ordinary expression whether or not the pattern around it
            // declares names.
            a->right = expression(field(fr.r, f_.right));
            return a;
        }
        case Sym::rest_pattern: {
            auto* a = make<Argument>(Kind::rest_element, node);
            Frame fr{*this, collect(node)};
            TSNode inner = first_named(fr.r);
            a->argument = ts_node_is_null(inner) ? fail(node) : pattern(inner, binding);
            return a;
        }
        // Assignment targets need not be names: in `[a.b] = c` the element is a member expression.
        default: return expression(node);
    }
}

Node* Converter::object_pattern(TSNode node, bool binding) {
    auto* o = make<ObjectPattern>(Kind::object_pattern, node);
    Frame fr{*this, collect(node)};
    SmallList<BindingProperty*> props;
    for (auto i = fr.r.begin; i < fr.r.end; ++i) {
        Child c = at(i);
        switch (c.sym) {
            case Sym::rest_pattern: o->rest = pattern(c.node, binding); break;
            case Sym::pair_pattern: {
                auto* p = make<BindingProperty>(Kind::binding_property, c.node);
                Frame pf{*this, collect(c.node)};
                p->key = property_key(field(pf.r, f_.key), p->computed);
                p->value = pattern(field(pf.r, f_.value), binding);
                props.push_back(p);
                break;
            }
            case Sym::shorthand_property_identifier_pattern: {
                auto* p = make<BindingProperty>(Kind::binding_property, c.node);
                // In `{a}` one source node plays two roles, the property read and the name that
                // receives it, so two nodes with the same text are made.
                p->key = identifier(c.node, Kind::identifier);
                p->value = identifier(c.node, binding ? Kind::binding_identifier : Kind::identifier);
                p->shorthand = true;
                props.push_back(p);
                break;
            }
            case Sym::object_assignment_pattern: {
                auto* p = make<BindingProperty>(Kind::binding_property, c.node);
                Frame pf{*this, collect(c.node)};
                TSNode left = field(pf.r, f_.left);
                p->shorthand = sym_of(g_, left) == Sym::shorthand_property_identifier_pattern;
                p->key = p->shorthand ? identifier(left, Kind::identifier) : fail(left);
                // The whole `a = 1` of `{a = 1}` is converted again as the value, giving an
                // assignment pattern, while the key above is just `a`. A left side that is not a
                // shorthand name has no key to offer and fails.
                p->value = pattern(c.node, binding);
                props.push_back(p);
                break;
            }
            default:
                // The returned placeholder is ignored on purpose; the call is there to set
                // dropped_, since a pattern with a part left out would bind different names.
                if (ts_node_is_named(c.node)) fail(c.node);
                break;
        }
    }
    o->properties = arena_.copy_list(props);
    return o;
}

Node* Converter::array_pattern(TSNode node, bool binding) {
    auto* a = make<ArrayNode>(Kind::array_pattern, node);
    Frame fr{*this, collect(node)};
    SmallList<Node*> elements;
    comma_elements(fr.r, elements, [&](Child const& c) {
        // The rest element is kept out of the list: `[a, ...b]` gives one element, `a`, and a rest
        // holding `b`.
        if (c.sym == Sym::rest_pattern)
            a->rest = pattern(c.node, binding);
        else
            elements.push_back(pattern(c.node, binding));
    });
    a->elements = arena_.copy_list(elements);
    return a;
}

}  // namespace platform::js
