/*
 * Builds typed expression nodes from tree-sitter nodes, with expression as the recursive entry
 * point and expression_inner as the dispatcher on the node's symbol. Member and call chains go
 * through chain_top and chain_part instead, so that one wrapper can cover a whole optional chain.
 * Children sit in the shared stack buf_; a Frame pops them on scope exit, so frames must nest
 * strictly. Lists grow in a SmallList and are copied into the arena once complete. Escaped text is
 * decoded in the shared scratch_ and must be copied out before the next decode. Bad input goes
 * through fail, whose placeholder node lets callers carry on without null checks.
 */
#include <fmt/format.h>

#include "platform/js/convert.h"
#include "platform/js/cook.h"

namespace platform::js {

namespace {

constexpr std::string_view jsx_refused = "JSX is not supported";
constexpr std::string_view bad_string_escape = "invalid escape sequence in string";
constexpr std::string_view bad_template_escape = "invalid escape sequence in template";

// One spelling can stand for different operators, so each table covers one syntactic position: `-`
// is Op::subtract in binary_ops but Op::minus in unary_ops. The caller picks the table from the
// node's symbol.
struct OpName {
    std::string_view text;
    Op op;
};

constexpr OpName binary_ops[] = {
    {"==", Op::equal},
    {"!=", Op::not_equal},
    {"===", Op::strict_equal},
    {"!==", Op::strict_not_equal},
    {"<", Op::less},
    {"<=", Op::less_equal},
    {">", Op::greater},
    {">=", Op::greater_equal},
    {"<<", Op::shift_left},
    {">>", Op::shift_right},
    {">>>", Op::shift_right_unsigned},
    {"+", Op::add},
    {"-", Op::subtract},
    {"*", Op::multiply},
    {"/", Op::divide},
    {"%", Op::remainder},
    {"**", Op::exponent},
    {"|", Op::bitwise_or},
    {"^", Op::bitwise_xor},
    {"&", Op::bitwise_and},
    {"in", Op::in},
    {"instanceof", Op::instance_of},
    {"||", Op::logical_or},
    {"&&", Op::logical_and},
    {"??", Op::coalesce},
};

// Serves both unary and update expressions, which is why `++` and `--` sit beside the true unary
// operators.
constexpr OpName unary_ops[] = {
    {"-", Op::minus},          {"+", Op::plus},         {"!", Op::logical_not},
    {"~", Op::bitwise_not},    {"typeof", Op::type_of}, {"void", Op::void_op},
    {"delete", Op::delete_op}, {"++", Op::increment},   {"--", Op::decrement},
};

constexpr OpName assign_ops[] = {
    {"=", Op::assign},
    {"+=", Op::add_assign},
    {"-=", Op::subtract_assign},
    {"*=", Op::multiply_assign},
    {"/=", Op::divide_assign},
    {"%=", Op::remainder_assign},
    {"**=", Op::exponent_assign},
    {"<<=", Op::shift_left_assign},
    {">>=", Op::shift_right_assign},
    {">>>=", Op::shift_right_unsigned_assign},
    {"|=", Op::bitwise_or_assign},
    {"^=", Op::bitwise_xor_assign},
    {"&=", Op::bitwise_and_assign},
    {"||=", Op::logical_or_assign},
    {"&&=", Op::logical_and_assign},
    {"?\?=", Op::coalesce_assign},
};

// Compares whole spellings, so the order of entries doesn't matter: `>` can't match `>>`. Text
// that is in no entry gives nullopt, which the callers turn into a failed node.
template <std::size_t N>
std::optional<Op> find_op(OpName const (&table)[N], std::string_view text) {
    for (auto const& e : table)
        if (e.text == text) return e.op;
    return std::nullopt;
}

// Must list the same symbols that expression_inner sends to chain_top. One sent there but missing
// here would bounce between chain_part and expression until the depth limit stopped it.
bool is_chain_link(Sym s) {
    return s == Sym::member_expression || s == Sym::subscript_expression || s == Sym::call_expression;
}

}  // namespace

// Reverse lookup over all three tables. Binary and unary minus are distinct Op values that both
// come back as `-`, so the result alone doesn't identify the operator. An Op in no table gives
// `?`.
std::string_view op_text(Op op) {
    for (auto const& e : binary_ops)
        if (e.op == op) return e.text;
    for (auto const& e : unary_ops)
        if (e.op == op) return e.text;
    for (auto const& e : assign_ops)
        if (e.op == op) return e.text;
    return "?";
}

// Always returns an Identifier, even after a failure, because callers store it in typed fields;
// the failure is recorded through fail, whose own return value is ignored here.
Identifier* Converter::identifier(TSNode node, Kind kind) {
    auto* id = make<Identifier>(kind, node);
    if (ts_node_is_null(node)) {
        fail(node);
        return id;
    }
    auto name = text(node);
    // The kind already says the name is private, so `#x` is stored as `x`.
    if (kind == Kind::private_name && name.starts_with('#')) name.remove_prefix(1);
    if (name.find('\\') != std::string_view::npos) {
        scratch_.clear();
        if (!cook_text(name, false, scratch_)) {
            error(node, fmt::format("invalid identifier `{}`", name));
            fail(node);
        }
        // The copy is needed because the next literal or name with an escape overwrites scratch_.
        name = arena_.copy_text(scratch_);
    }
    id->name = name;
    return id;
}

// Each nested expression counts one level; the level equal to max_nesting is still converted and
// the next one is refused, which bounds the recursion. A null node, such as an absent field, fails
// here, so callers may pass the result of field or first_named unchecked. Callers like sequence
// read the result's kind at once, so no path may return nullptr.
Node* Converter::expression(TSNode node) {
    Depth d(*this);
    if (d.too_deep()) return too_deep(node);
    if (ts_node_is_null(node)) return fail(node);
    return expression_inner(node);
}

// Works in two passes over the symbol. The first switch takes leaves and nodes whose helper
// collects its own children; the second takes nodes whose children are collected once here and
// shared through `r`. A case for a self-collecting helper belongs in the first switch, or its
// children would be gathered twice.
Node* Converter::expression_inner(TSNode node) {
    Sym s = sym_of(g_, node);
    switch (s) {
        case Sym::identifier:
        case Sym::undefined:
        case Sym::shorthand_property_identifier:
        case Sym::property_identifier: return identifier(node, Kind::identifier);
        case Sym::this_: return make<Node>(Kind::this_expression, node);
        case Sym::super: return make<Node>(Kind::super_expression, node);
        case Sym::null: return make<Node>(Kind::null_literal, node);
        case Sym::true_:
        case Sym::false_: {
            auto* b = make<BooleanLiteral>(Kind::boolean_literal, node);
            b->value = s == Sym::true_;
            return b;
        }
        case Sym::number: return number(node);
        case Sym::string: return string(node);
        case Sym::template_string: return template_literal(node, false);
        case Sym::array: return array(node);
        case Sym::object: return object(node);
        case Sym::function_expression:
        case Sym::generator_function: return function(node, Kind::function_expression);
        case Sym::arrow_function: return function(node, Kind::arrow_function);
        case Sym::class_: return class_node(node, Kind::class_expression);
        case Sym::member_expression:
        case Sym::subscript_expression:
        case Sym::call_expression: return chain_top(node);
        case Sym::sequence_expression: return sequence(node);
        case Sym::jsx_element:
        case Sym::jsx_self_closing_element: error(node, jsx_refused); return fail(node);
        default: break;
    }
    // The range holds indices, not pointers, so it stays valid when converting a child makes buf_
    // grow. References returned by at don't survive that.
    Frame fr{*this, collect(node)};
    Range r = fr.r;
    switch (s) {
        case Sym::parenthesized_expression:
        case Sym::await_expression:
        case Sym::spread_element: {
            auto kind = s == Sym::parenthesized_expression ? Kind::parenthesized
                        : s == Sym::await_expression       ? Kind::await_expression
                                                           : Kind::spread_element;
            auto* a = make<Argument>(kind, node);
            a->argument = expression(first_named(r));
            return a;
        }
        case Sym::regex: {
            auto* re = make<RegExpLiteral>(Kind::regexp_literal, node);
            re->pattern = text(field(r, f_.pattern));
            // Flags are optional: `/a/` has no such field, and re->flags then keeps its initial
            // value.
            TSNode flags = field(r, f_.flags);
            if (!ts_node_is_null(flags)) re->flags = text(flags);
            return re;
        }
        case Sym::new_expression: {
            auto* c = make<Call>(Kind::new_expression, node);
            c->callee = expression(field(r, f_.constructor));
            // `new Foo` without parentheses is legal and has no argument node, so the list stays
            // as make left it.
            TSNode args = field(r, f_.arguments);
            if (!ts_node_is_null(args)) c->arguments = arguments(args);
            return c;
        }
        case Sym::yield_expression: {
            auto* y = make<Yield>(Kind::yield_expression, node);
            y->delegate = has_token(r, "*");
            // A bare `yield` has no operand. It must be tested here, since expression would treat
            // the null node as a failure.
            TSNode arg = first_named(r);
            if (!ts_node_is_null(arg)) y->argument = expression(arg);
            return y;
        }
        case Sym::unary_expression:
        case Sym::update_expression: {
            auto* u = make<Unary>(s == Sym::unary_expression ? Kind::unary : Kind::update, node);
            TSNode op = field(r, f_.operator_);
            auto found = find_op(unary_ops, text(op));
            if (!found) return fail(node);
            u->op = *found;
            // In `++x` the operator and the node start at the same byte, so it is a prefix; in
            // `x++` the operator starts one byte later. Unary operators come out as prefix by the
            // same test.
            u->prefix = ts_node_start_byte(op) == ts_node_start_byte(node);
            u->argument = expression(field(r, f_.argument));
            return u;
        }
        case Sym::binary_expression: return binary(node, r);
        case Sym::ternary_expression: {
            auto* c = make<Conditional>(Kind::conditional, node);
            c->test = expression(field(r, f_.condition));
            c->consequent = expression(field(r, f_.consequence));
            c->alternate = expression(field(r, f_.alternative));
            return c;
        }
        case Sym::assignment_expression:
        case Sym::augmented_assignment_expression: {
            auto* b = make<Binary>(Kind::assignment, node);
            // Plain `=` is set directly; only the augmented form looks its operator up in the
            // table.
            b->op = Op::assign;
            if (s == Sym::augmented_assignment_expression) {
                auto found = find_op(assign_ops, text(field(r, f_.operator_)));
                if (!found) return fail(node);
                b->op = *found;
            }
            // The left side is a target, not a value, so it goes through pattern. Passing false
            // for binding marks it as an assignment rather than a declaration.
            b->left = pattern(field(r, f_.left), false);
            b->right = expression(field(r, f_.right));
            return b;
        }
        case Sym::meta_property: return meta_property(node, r);
        default: break;
    }
    // Reached by any symbol that neither switch handles, so grammar nodes without a conversion end
    // in an error rather than being skipped.
    error(node, fmt::format("unexpected `{}`", ts_node_type(node)));
    return fail(node);
}

Node* Converter::binary(TSNode node, Range r) {
    auto found = find_op(binary_ops, text(field(r, f_.operator_)));
    if (!found) return fail(node);
    Op op = *found;
    TSNode left = field(r, f_.left);
    Kind kind = Kind::binary;
    if (op == Op::logical_or || op == Op::logical_and || op == Op::coalesce) kind = Kind::logical;
    bool private_left = sym_of(g_, left) == Sym::private_property_identifier;
    if (private_left) kind = Kind::private_in;
    auto* b = make<Binary>(kind, node);
    b->op = op;
    // A private name isn't an expression by itself: expression has no case for it and would report
    // it as unexpected, so it is converted directly.
    b->left = private_left ? identifier(left, Kind::private_name) : expression(left);
    b->right = expression(field(r, f_.right));
    return b;
}

Node* Converter::meta_property(TSNode node, Range r) {
    auto* m = make<MetaProperty>(Kind::meta_property, node);
    // `new.target` has exactly three children, the two words and the dot between them. The words
    // are read by position, at offsets 0 and 2, so any other count must be refused first.
    if (r.end - r.begin != 3) return fail(node);
    m->meta = make<Identifier>(Kind::identifier, at(r.begin).node);
    m->meta->name = text(at(r.begin).node);
    m->property = make<Identifier>(Kind::identifier, at(r.begin + 2).node);
    m->property->name = text(at(r.begin + 2).node);
    return m;
}

Node* Converter::sequence(TSNode node) {
    auto* q = make<Sequence>(Kind::sequence, node);
    SmallList<Node*> items;
    // Nested sequences become one flat list; parentheses keep theirs apart.
    Frame fr{*this, collect(node)};
    for (auto i = fr.r.begin; i < fr.r.end; ++i) {
        // Copied because expression below may collect more children and move buf_.
        Child c = at(i);
        if (!ts_node_is_named(c.node)) continue;
        Node* e = expression(c.node);
        // One level of unpacking is enough, because the inner sequence was already flattened by
        // this same method. A tree nested as `a, (b, c)` by the grammar alone gives the list a, b,
        // c.
        if (e->kind == Kind::sequence) {
            for (Node* inner : as<Sequence>(*e).expressions) items.push_back(inner);
        } else {
            items.push_back(e);
        }
    }
    q->expressions = arena_.copy_list(items);
    return q;
}

// Wraps the chain once at its top if any link used `?.`. In `a?.b.c` the inner link sets the flag,
// and the single chain node covers `.c` too, which is the part skipped when `a` is null or
// undefined. A chain without `?.` is returned bare.
Node* Converter::chain_top(TSNode node) {
    bool optional = false;
    Node* e = chain_part(node, optional);
    if (!optional) return e;
    auto* c = make<Argument>(Kind::chain, node);
    c->argument = e;
    return c;
}

// One link of a member or call chain; links below it that are members or
// calls belong to the same chain, so they come here too.
Node* Converter::chain_part(TSNode node, bool& optional) {
    // Links recurse here without passing through expression, so a long `a.b.c.d` needs its own
    // depth count.
    Depth d(*this);
    if (d.too_deep()) return too_deep(node);
    Sym s = sym_of(g_, node);
    // The base of the chain leaves through expression, which starts any further chain with a flag
    // of its own. In `(a?.b).c` the parentheses are the base, so the optional chain ends inside
    // them and `.c` gets no wrapper.
    if (!is_chain_link(s)) return expression(node);
    Frame fr{*this, collect(node)};
    Range r = fr.r;
    bool here_optional = !ts_node_is_null(field(r, f_.optional_chain));
    if (s == Sym::call_expression) {
        TSNode callee = field(r, f_.function);
        TSNode args = field(r, f_.arguments);
        if (ts_node_is_null(args)) return fail(node);
        // Has to be tested before the callee is converted, because expression has no case for the
        // `import` keyword.
        if (sym_of(g_, callee) == Sym::import) {
            auto* im = make<ImportExpression>(Kind::import_expression, node);
            NodeList list = arguments(args);
            // The first argument is the module source, so an empty list or a leading spread leaves
            // nothing usable. The empty test must come first, as list[0] is read right after it.
            if (list.empty() || list[0]->kind == Kind::spread_element) return fail(node);
            im->source = list[0];
            if (list.size() > 1) im->options = list[1];
            return im;
        }
        // A template in the argument position is a tagged template, not a call with parentheses.
        // The true passed for tagged lets its quasis hold escapes that an untagged template would
        // reject.
        if (sym_of(g_, args) == Sym::template_string) {
            auto* t = make<TaggedTemplate>(Kind::tagged_template, node);
            t->tag = chain_part(callee, optional);
            t->quasi = template_literal(args, true);
            return t;
        }
        auto* c = make<Call>(Kind::call, node);
        // The callee shares the caller's flag, while the arguments start afresh through
        // expression. In `f(a?.b)` only the argument gets a chain wrapper, not the call.
        c->callee = chain_part(callee, optional);
        c->arguments = arguments(args);
        // The node records only its own `?.`; the shared flag gathers them over the whole chain
        // and is never reset by a later plain link.
        c->optional = here_optional;
        optional = optional || here_optional;
        return c;
    }
    TSNode object = field(r, f_.object);
    Kind kind = Kind::computed_member;
    TSNode property = field(r, f_.index);
    if (s == Sym::member_expression) {
        property = field(r, f_.property);
        // `a.#x` gives private_field and `a.x` static_member; the kind chosen here also decides
        // below whether the property is an expression or a name.
        kind = sym_of(g_, property) == Sym::private_property_identifier ? Kind::private_field
                                                                        : Kind::static_member;
    }
    auto* m = make<Member>(kind, node);
    m->object = chain_part(object, optional);
    m->optional = here_optional;
    optional = optional || here_optional;
    if (kind == Kind::computed_member)
        m->property = expression(property);
    else
        m->property =
            identifier(property, kind == Kind::private_field ? Kind::private_name : Kind::identifier);
    return m;
}

// Parentheses and commas are unnamed nodes and are skipped. A spread argument stays in the list as
// a spread_element node, which the import case in chain_part relies on to refuse it.
NodeList Converter::arguments(TSNode node) {
    Frame fr{*this, collect(node)};
    SmallList<Node*> list;
    for (auto i = fr.r.begin; i < fr.r.end; ++i) {
        Child c = at(i);
        if (ts_node_is_named(c.node)) list.push_back(expression(c.node));
    }
    return arena_.copy_list(list);
}

Node* Converter::number(TSNode node) {
    auto t = text(node);
    // No digit in any radix is `n`, so a trailing one always means a BigInt, even in `0x1Fn`.
    if (t.ends_with('n')) {
        auto digits = cook_bigint(t);
        if (!digits) {
            // The literal may be of any length, so the message quotes at most 40 characters.
            error(node, fmt::format("invalid number `{}`", t.substr(0, 40)));
            return fail(node);
        }
        auto* b = make<BigIntLiteral>(Kind::bigint_literal, node);
        b->value = arena_.copy_text(*digits);
        return b;
    }
    auto value = cook_number(t);
    if (!value) {
        error(node, fmt::format("invalid number `{}`", t.substr(0, 40)));
        return fail(node);
    }
    auto* n = make<NumericLiteral>(Kind::numeric_literal, node);
    n->value = *value;
    return n;
}

Node* Converter::string(TSNode node) {
    auto t = text(node);
    // Guards the subtraction below, which would wrap around for a text shorter than its two
    // quotes. For a four-character text such as `"ab"` it takes two characters from offset 1.
    if (t.size() < 2) return fail(node);
    auto raw = t.substr(1, t.size() - 2);
    auto* s = make<StringLiteral>(Kind::string_literal, node);
    if (raw.find('\\') == std::string_view::npos) {
        s->value = raw;
        return s;
    }
    scratch_.clear();
    if (!cook_text(raw, false, scratch_)) {
        error(node, bad_string_escape);
        return fail(node);
    }
    s->value = arena_.copy_text(scratch_);
    return s;
}

// Cuts the literal text out of the source by byte offset, between substitutions. With the template
// `a${x}b` starting at byte 0, the quasis are [1, 2) and [6, 7): `a` ends where the substitution
// starts, and `b` runs from its end to the closing backtick. There is always one more quasi than
// there are expressions, so adjacent substitutions yield an empty quasi between them.
TemplateLiteral* Converter::template_literal(TSNode node, bool tagged) {
    auto* t = make<TemplateLiteral>(Kind::template_literal, node);
    Frame fr{*this, collect(node)};
    SmallList<TemplateElement*> quasis;
    SmallList<Node*> expressions;
    auto end = ts_node_end_byte(node);
    std::uint32_t quasi_start = ts_node_start_byte(node) + 1;
    auto add_quasi = [&](std::uint32_t stop) {
        auto* q = make<TemplateElement>(Kind::template_element, Span{quasi_start, stop});
        // Both tests are needed: without the first the unsigned length would wrap, and together
        // they keep the start within the source, where substr would otherwise throw.
        auto raw = stop >= quasi_start && stop <= source_.size()
                       ? source_.substr(quasi_start, stop - quasi_start)
                       : std::string_view{};
        // A carriage return also rules out the shortcut, since JavaScript reads CR and CRLF in a
        // template as a single LF, even in the raw text.
        bool plain = raw.find_first_of("\\\r") == std::string_view::npos;
        if (plain) {
            q->raw = raw;
            q->cooked = raw;
        } else {
            scratch_.clear();
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] != '\r') {
                    scratch_ += raw[i];
                } else {
                    scratch_ += '\n';
                    // Skips the LF of a CRLF pair, so `\r\n` gives one newline and not two.
                    if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
                }
            }
            // The raw text must be copied before scratch_ is cleared and reused for the cooked
            // text.
            q->raw = arena_.copy_text(scratch_);
            scratch_.clear();
            if (cook_text(raw, true, scratch_)) {
                q->cooked = arena_.copy_text(scratch_);
            } else if (!tagged) {
                // Only untagged templates reject a bad escape. A tagged one keeps its raw text and
                // leaves cooked unset, because the tag function may still use the raw form.
                error(node, bad_template_escape);
                fail(node);
            }
        }
        quasis.push_back(q);
    };
    for (auto i = fr.r.begin; i < fr.r.end; ++i) {
        Child c = at(i);
        // Text fragments and escapes are skipped as children, since add_quasi reads them straight
        // from the source.
        if (c.sym != Sym::template_substitution) continue;
        add_quasi(ts_node_start_byte(c.node));
        Frame sf{*this, collect(c.node)};
        TSNode inner = first_named(sf.r);
        // An empty substitution still pushes a placeholder, which keeps the quasi and expression
        // counts in step.
        expressions.push_back(ts_node_is_null(inner) ? fail(c.node) : expression(inner));
        quasi_start = ts_node_end_byte(c.node);
    }
    // Drops the closing backtick. If the last substitution reaches the end of the node, the quasi
    // is empty instead of ending before it starts.
    add_quasi(end > quasi_start ? end - 1 : quasi_start);
    t->quasis = arena_.copy_list(quasis);
    t->expressions = arena_.copy_list(expressions);
    return t;
}

Node* Converter::array(TSNode node) {
    auto* a = make<ArrayNode>(Kind::array_expression, node);
    Frame fr{*this, collect(node)};
    SmallList<Node*> elements;
    // Holes become nullptr entries: `[a,,b]` gives a, nullptr, b. A trailing comma adds nothing,
    // so `[a,]` has one element.
    comma_elements(fr.r, elements, [&](Child const& c) { elements.push_back(expression(c.node)); });
    a->elements = arena_.copy_list(elements);
    return a;
}

Node* Converter::object(TSNode node) {
    auto* o = make<ObjectExpression>(Kind::object_expression, node);
    Frame fr{*this, collect(node)};
    SmallList<Node*> props;
    for (auto i = fr.r.begin; i < fr.r.end; ++i) {
        Child c = at(i);
        switch (c.sym) {
            case Sym::pair: {
                auto* p = make<Property>(Kind::property, c.node);
                Frame pf{*this, collect(c.node)};
                p->property_kind = PropertyKind::init;
                // property_key also sets p->computed, telling `[k]: v` from `k: v`.
                p->key = property_key(field(pf.r, f_.key), p->computed);
                p->value = expression(field(pf.r, f_.value));
                props.push_back(p);
                break;
            }
            case Sym::shorthand_property_identifier: {
                auto* p = make<Property>(Kind::property, c.node);
                p->property_kind = PropertyKind::init;
                // `{a}` is both a key and a variable read, so it gets two separate identifier
                // nodes over the same text.
                p->key = identifier(c.node, Kind::identifier);
                p->value = identifier(c.node, Kind::identifier);
                p->shorthand = true;
                props.push_back(p);
                break;
            }
            case Sym::method_definition: {
                // Shares the class member conversion and then moves the result into a Property.
                // The kind is checked before the cast because a failed member comes back as some
                // other node.
                Node* m = class_member(c.node);
                if (m->kind != Kind::method_definition) break;
                auto const& md = as<MethodDefinition>(*m);
                auto* p = make<Property>(Kind::property, c.node);
                p->property_kind = md.method_kind == MethodKind::get   ? PropertyKind::get
                                   : md.method_kind == MethodKind::set ? PropertyKind::set
                                                                       : PropertyKind::init;
                // Getters and setters are told apart by property_kind, so only a plain method such
                // as `{f() {}}` sets this flag.
                p->method = p->property_kind == PropertyKind::init;
                p->key = md.key;
                p->computed = md.computed;
                p->value = md.value;
                props.push_back(p);
                break;
            }
            case Sym::spread_element: props.push_back(expression(c.node)); break;
            default:
                // Braces and commas are unnamed and ignored; a named child of another kind fails
                // the enclosing statement.
                if (ts_node_is_named(c.node)) fail(c.node);
                break;
        }
    }
    o->properties = arena_.copy_list(props);
    return o;
}

}  // namespace platform::js
