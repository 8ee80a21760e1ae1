/*
 * Renders a syntax tree as indented text, one line per node, for reading or comparing.
 * Printer::node writes a line from the role, the kind name and the attributes, then children()
 * calls back into node() one level deeper, so the output is in depth-first order. Two switches
 * over the kind do the work: one for what goes on the node's own line, one for what goes below it.
 * All text gathers in a single string that take() hands over at the end.
 */
#include "platform/js/print.h"

#include <fmt/format.h>

namespace platform::js {

namespace {

// Appends to out instead of returning a string. Escaping line breaks keeps a node on one line
// whatever its text holds, and escaping quotes and backslashes keeps the end of the value clear.
// Other bytes, UTF-8 included, pass through unchanged.
void quote(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default: out += c;
        }
    }
    out += '"';
}

// Good for one tree: out_ is never cleared, so a second call of node() at depth 0 would append to
// the first result. The recursion goes as deep as the tree, which is one of the things max_nesting
// is there to bound.
class Printer {
public:
    explicit Printer(PrintOptions o) : options_(o) {}

    // Writes the whole line before going to the children, so a parent stands above its subtree. At
    // depth 2 with the role id, the line starts with four spaces and `id: `.
    void node(Node const* n, std::string_view role, int depth) {
        out_.append(static_cast<std::size_t>(depth) * 2, ' ');
        if (!role.empty()) {
            out_ += role;
            out_ += ": ";
        }
        // Has to come before the kind is read. Null entries get here from lists, where the gap
        // itself matters: in `[a, , b]` the middle line keeps b in third place.
        if (!n) {
            out_ += "hole\n";
            return;
        }
        out_ += kind_name(n->kind);
        attributes(*n);
        // Comes last on the line, so turning spans on adds to the line ends and leaves the rest of
        // the output the same.
        if (options_.spans) out_ += fmt::format(" @{}..{}", n->span.start, n->span.end);
        out_ += '\n';
        children(*n, depth + 1);
    }

    // Moves the text out, so it is to be called once, after the last node().
    std::string take() { return std::move(out_); }

private:
    // Puts the space in front, so attributes can follow the kind name in any number without a
    // trailing blank.
    void word(std::string_view w) {
        out_ += ' ';
        out_ += w;
    }
    // A flag that is off leaves no trace; its absence in the output means false.
    void flag(bool on, std::string_view w) {
        if (on) word(w);
    }

    // The kind decides which struct as<> reads the node as, so kinds may share a case just when
    // they share that struct. Stays on the current line: children go in children().
    void attributes(Node const& n) {
        switch (n.kind) {
            case Kind::identifier:
            case Kind::binding_identifier:
            case Kind::private_name: word(as<Identifier>(n).name); break;
            case Kind::boolean_literal: word(as<BooleanLiteral>(n).value ? "true" : "false"); break;
            case Kind::numeric_literal: word(fmt::format("{}", as<NumericLiteral>(n).value)); break;
            // The n suffix, as in JavaScript source, tells a bigint 5 from the number 5 beside the
            // kind name.
            case Kind::bigint_literal: word(fmt::format("{}n", as<BigIntLiteral>(n).value)); break;
            case Kind::string_literal:
                // The space is added by hand because quote() writes straight into out_, where
                // word() would need a finished string.
                out_ += ' ';
                quote(out_, as<StringLiteral>(n).value);
                break;
            case Kind::template_element: {
                auto const& t = as<TemplateElement>(n);
                out_ += " raw=";
                quote(out_, t.raw);
                // JavaScript allows an invalid escape in a tagged template, which leaves the piece
                // with raw text but no cooked value. The separate word keeps that apart from a
                // cooked value that is empty, printed as "".
                if (t.cooked) {
                    out_ += " cooked=";
                    quote(out_, *t.cooked);
                } else {
                    word("no-cooked");
                }
                break;
            }
            case Kind::regexp_literal: {
                auto const& r = as<RegExpLiteral>(n);
                word(fmt::format("/{}/{}", r.pattern, r.flags));
                break;
            }
            case Kind::variable_declaration: {
                auto k = as<VariableDeclaration>(n).var_kind;
                // The last branch takes whatever is neither var nor let, so a further VarKind
                // would print as const until it is given its own test.
                word(k == VarKind::var_kind ? "var" : k == VarKind::let_kind ? "let" : "const");
                break;
            }
            case Kind::function_declaration:
            case Kind::function_expression:
            case Kind::arrow_function: {
                auto const& f = as<Function>(n);
                flag(f.is_async, "async");
                flag(f.is_generator, "generator");
                flag(f.expression, "expression");
                break;
            }
            case Kind::method_definition: {
                auto const& m = as<MethodDefinition>(n);
                // Indexed by the enum's number, so the order must follow the enumerators of
                // method_kind. Reordering them would print wrong words, and a fifth one without a
                // name here would read past the array.
                constexpr char const* names[] = {"constructor", "method", "get", "set"};
                word(names[static_cast<int>(m.method_kind)]);
                flag(m.is_static, "static");
                flag(m.computed, "computed");
                break;
            }
            case Kind::property_definition: {
                auto const& p = as<PropertyDefinition>(n);
                flag(p.is_static, "static");
                flag(p.computed, "computed");
                break;
            }
            case Kind::property: {
                auto const& p = as<Property>(n);
                // Tied to the order of property_kind in the same way. Methods and shorthands are
                // flags beside this word, not further entries.
                constexpr char const* names[] = {"init", "get", "set"};
                word(names[static_cast<int>(p.property_kind)]);
                flag(p.computed, "computed");
                flag(p.shorthand, "shorthand");
                flag(p.method, "method");
                break;
            }
            case Kind::binding_property: {
                auto const& p = as<BindingProperty>(n);
                flag(p.computed, "computed");
                flag(p.shorthand, "shorthand");
                break;
            }
            case Kind::static_member:
            case Kind::computed_member:
            case Kind::private_field: flag(as<Member>(n).optional, "optional"); break;
            case Kind::call: flag(as<Call>(n).optional, "optional"); break;
            case Kind::for_in_statement:
            case Kind::for_of_statement: flag(as<ForIn>(n).is_await, "await"); break;
            case Kind::yield_expression: flag(as<Yield>(n).delegate, "delegate"); break;
            case Kind::unary: word(op_text(as<Unary>(n).op)); break;
            case Kind::update: {
                // Update nodes share the Unary struct. The side of the operator is spelled out
                // because `i++` and `++i` have the same operator and operand and would otherwise
                // print alike.
                auto const& u = as<Unary>(n);
                word(op_text(u.op));
                word(u.prefix ? "prefix" : "postfix");
                break;
            }
            // These four kinds share the Binary struct, and the operator is what tells nodes of
            // one kind apart; the operands follow as children.
            case Kind::binary:
            case Kind::logical:
            case Kind::private_in:
            case Kind::assignment: word(op_text(as<Binary>(n).op)); break;
            case Kind::other_statement: {
                // Follows the order of other_kind. Such a statement has no case in children(), so
                // this word is all that is shown of its content.
                constexpr char const* names[] = {"debugger", "with", "import", "export"};
                word(names[static_cast<int>(as<OtherStatement>(n).other_kind)]);
                break;
            }
            case Kind::meta_property: {
                auto const& m = as<MetaProperty>(n);
                // Joins both names on the node's line, as in `new.target`. Both pointers are
                // followed without a check, so a meta property must have both parts set.
                word(fmt::format("{}.{}", m.meta->name, m.property->name));
                break;
            }
            // The remaining kinds are told by their name alone.
            default: break;
        }
    }

    // For children that may be absent: null prints nothing, where node() would print a hole. The
    // role labels show which child is missing.
    void one(Node const* n, std::string_view role, int depth) {
        if (n) node(n, role, depth);
    }
    template <class List>
    void list(List const& items, int depth) {
        // Calls node() directly so that null entries print as holes and later items keep their
        // position.
        for (auto const* item : items) node(item, {}, depth);
    }

    // Here d is already the depth of the children; node() has added the 1. The order of the calls
    // is the order of the output, so changing it changes the printed form of existing trees.
    void children(Node const& n, int d) {
        switch (n.kind) {
            case Kind::program:
            case Kind::block:
            case Kind::static_block: list(as<Block>(n).body, d); break;
            case Kind::expression_statement: one(as<ExpressionStatement>(n).expression, {}, d); break;
            case Kind::variable_declaration: list(as<VariableDeclaration>(n).declarations, d); break;
            case Kind::variable_declarator: {
                auto const& v = as<VariableDeclarator>(n);
                one(v.id, "id", d);
                one(v.init, "init", d);
                break;
            }
            case Kind::function_declaration:
            case Kind::function_expression:
            case Kind::arrow_function: {
                auto const& f = as<Function>(n);
                one(f.id, "id", d);
                // Parameters need the role label because they sit between the name and the body,
                // with nothing else to mark where they begin and end.
                for (auto const* p : f.params) node(p, "param", d);
                one(f.body, "body", d);
                break;
            }
            case Kind::class_declaration:
            case Kind::class_expression: {
                auto const& c = as<Class>(n);
                // An anonymous class has no id line and one without a heritage clause no super
                // line; the members follow without a role.
                one(c.id, "id", d);
                one(c.super_class, "super", d);
                list(c.body, d);
                break;
            }
            case Kind::method_definition: {
                auto const& m = as<MethodDefinition>(n);
                one(m.key, "key", d);
                one(m.value, "value", d);
                break;
            }
            case Kind::property_definition: {
                auto const& p = as<PropertyDefinition>(n);
                one(p.key, "key", d);
                one(p.value, "value", d);
                break;
            }
            case Kind::if_statement:
            case Kind::conditional: {
                // An if statement and a `?:` expression have the same three parts. The kind name
                // on the parent line tells them apart, and an if without else has no else line.
                auto const& c = as<Conditional>(n);
                one(c.test, "test", d);
                one(c.consequent, "then", d);
                one(c.alternate, "else", d);
                break;
            }
            case Kind::while_statement:
            case Kind::do_while_statement: {
                // The test comes first for do-while as well, although the source has it after the
                // body.
                auto const& l = as<Loop>(n);
                one(l.test, "test", d);
                one(l.body, "body", d);
                break;
            }
            case Kind::for_statement: {
                // Any of the three header parts may be absent, so the labels matter: `for (;;i++)`
                // prints update and body, and nothing suggests that `i++` is the test.
                auto const& f = as<For>(n);
                one(f.init, "init", d);
                one(f.test, "test", d);
                one(f.update, "update", d);
                one(f.body, "body", d);
                break;
            }
            case Kind::for_in_statement:
            case Kind::for_of_statement: {
                auto const& f = as<ForIn>(n);
                one(f.left, "left", d);
                one(f.right, "right", d);
                one(f.body, "body", d);
                break;
            }
            case Kind::labeled_statement: {
                auto const& l = as<Labeled>(n);
                one(l.label, "label", d);
                one(l.body, "body", d);
                break;
            }
            case Kind::break_statement:
            case Kind::continue_statement: one(as<Jump>(n).label, "label", d); break;
            case Kind::switch_statement: {
                auto const& s = as<Switch>(n);
                one(s.discriminant, "discriminant", d);
                list(s.cases, d);
                break;
            }
            case Kind::switch_case: {
                // The default clause of a switch has no test, so it is recognized by the missing
                // test line.
                auto const& c = as<SwitchCase>(n);
                one(c.test, "test", d);
                list(c.consequent, d);
                break;
            }
            case Kind::try_statement: {
                // The labels tell try-catch from try-finally, where the parts present are
                // otherwise plain children.
                auto const& t = as<Try>(n);
                one(t.block, "block", d);
                one(t.handler, "handler", d);
                one(t.finalizer, "finalizer", d);
                break;
            }
            case Kind::catch_clause: {
                // `catch {}` without a binding gives no param line.
                auto const& c = as<CatchClause>(n);
                one(c.param, "param", d);
                one(c.body, "body", d);
                break;
            }
            case Kind::return_statement:
            case Kind::throw_statement:
            case Kind::spread_element:
            case Kind::rest_element:
            case Kind::await_expression:
            case Kind::chain:
            // These kinds share the Argument struct and have at most one child, which needs no
            // label. A bare `return;` prints its own line and nothing below.
            case Kind::parenthesized: one(as<Argument>(n).argument, {}, d); break;
            case Kind::template_literal: {
                auto const& t = as<TemplateLiteral>(n);
                // Text pieces and expressions alternate, starting and ending with text, as a
                // template has one more piece than it has expressions. For `a${x}b` the lines are
                // a, x, b.
                for (std::size_t i = 0; i < t.quasis.size(); ++i) {
                    node(t.quasis[i], {}, d);
                    // The check is needed for the last piece, which has no expression after it.
                    if (i < t.expressions.size()) node(t.expressions[i], {}, d);
                }
                break;
            }
            case Kind::array_expression:
            case Kind::array_pattern: {
                auto const& a = as<ArrayNode>(n);
                // Elements may be null for skipped places, which list() shows as holes. The rest
                // target is stored apart from them and comes last, where JavaScript requires it.
                list(a.elements, d);
                one(a.rest, "rest", d);
                break;
            }
            case Kind::object_expression: list(as<ObjectExpression>(n).properties, d); break;
            case Kind::property: {
                auto const& p = as<Property>(n);
                one(p.key, "key", d);
                one(p.value, "value", d);
                break;
            }
            case Kind::static_member:
            case Kind::computed_member:
            case Kind::private_field: {
                auto const& m = as<Member>(n);
                one(m.object, "object", d);
                one(m.property, "property", d);
                break;
            }
            case Kind::call:
            case Kind::new_expression: {
                // The callee is labelled and the arguments are not, so in `f(a)` the first line
                // below the call cannot be taken for an argument.
                auto const& c = as<Call>(n);
                one(c.callee, "callee", d);
                list(c.arguments, d);
                break;
            }
            case Kind::import_expression: {
                auto const& i = as<ImportExpression>(n);
                one(i.source, "source", d);
                one(i.options, "options", d);
                break;
            }
            case Kind::yield_expression: one(as<Yield>(n).argument, {}, d); break;
            case Kind::unary:
            case Kind::update: one(as<Unary>(n).argument, {}, d); break;
            case Kind::binary:
            case Kind::logical:
            case Kind::private_in:
            case Kind::assignment: {
                auto const& b = as<Binary>(n);
                one(b.left, "left", d);
                one(b.right, "right", d);
                break;
            }
            case Kind::sequence: list(as<Sequence>(n).expressions, d); break;
            case Kind::tagged_template: {
                auto const& t = as<TaggedTemplate>(n);
                one(t.tag, "tag", d);
                one(t.quasi, "quasi", d);
                break;
            }
            case Kind::object_pattern: {
                auto const& o = as<ObjectPattern>(n);
                // As with arrays, the rest target is a separate field and is printed after the
                // properties.
                list(o.properties, d);
                one(o.rest, "rest", d);
                break;
            }
            case Kind::binding_property: {
                // Key and value are both printed even for a shorthand, which is marked by a flag
                // on the parent line.
                auto const& p = as<BindingProperty>(n);
                one(p.key, "key", d);
                one(p.value, "value", d);
                break;
            }
            case Kind::assignment_pattern: {
                // The left side is the target of the binding and the right side its default, as in
                // `{a = 1}`.
                auto const& a = as<AssignmentPattern>(n);
                one(a.left, "left", d);
                one(a.right, "right", d);
                break;
            }
            // Leaves such as identifiers and literals end here. A new kind with children needs its
            // own case above: without one its subtree would be left out silently, and because of
            // this default the compiler does not warn about it by its usual switch check.
            default: break;
        }
    }

    PrintOptions options_;
    std::string out_;
};

}  // namespace

// Taking a reference means there is always a root to print. It gets no role and no indentation,
// and the result ends with a newline.
std::string print_tree(Node const& n, PrintOptions options) {
    Printer p(options);
    p.node(&n, {}, 0);
    return p.take();
}

}  // namespace platform::js
