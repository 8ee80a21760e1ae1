/*
 * Turns tokens into expression nodes by recursive descent, with precedence climbing for the infix
 * operators. Control runs from `expr` through `binary` and `unary` to `primary`, and `postfix`
 * then wraps the result in property, method and index nodes. A null node means the parse failed,
 * and callers hand it straight up. Names are resolved as they are read, against the chain of
 * function scopes in `scope_`, so a closure's captures grow while its body is parsed. Depth, the
 * count of calls that declare variables, and the lists of undeclared names are parser state shared
 * by these methods.
 */
#include <algorithm>
#include <cstdio>

#include "platform/rhai/parser_impl.h"

namespace platform::rhai::detail {

namespace {

// One infix operator. Only `Binary` entries use `op` as a real operator. For `In` and `Range` it
// tells two spellings apart, with `Ne` marking `!in` and `..=`, and for the logical and coalescing
// kinds `Eq` is just a filler.
struct OpInfo {
    std::string_view sym;
    // A higher number binds tighter: in `a + b * c`, 180 beats 150, so the product becomes the
    // right operand of the sum.
    int prec;
    NodeKind kind;
    BinOp op;
    // Set for right-associative operators, whose right operand may contain the same operator
    // again.
    bool right;
};

// The gaps matter: `unary` parses the end of a prefix range with a minimum of 141, just above the
// 140 of `..`, so moving the range level means changing that number as well.
constexpr OpInfo kOps[] = {
    {"||", 30, NodeKind::Or, BinOp::Eq, false},         {"|", 30, NodeKind::Binary, BinOp::BitOr, false},
    {"^", 30, NodeKind::Binary, BinOp::BitXor, false},  {"&&", 60, NodeKind::And, BinOp::Eq, false},
    {"&", 60, NodeKind::Binary, BinOp::BitAnd, false},  {"==", 90, NodeKind::Binary, BinOp::Eq, false},
    {"!=", 90, NodeKind::Binary, BinOp::Ne, false},     {"in", 110, NodeKind::In, BinOp::Eq, false},
    {"!in", 110, NodeKind::In, BinOp::Ne, false},       {"<", 130, NodeKind::Binary, BinOp::Lt, false},
    {"<=", 130, NodeKind::Binary, BinOp::Le, false},    {">", 130, NodeKind::Binary, BinOp::Gt, false},
    {">=", 130, NodeKind::Binary, BinOp::Ge, false},    {"??", 135, NodeKind::Coalesce, BinOp::Eq, false},
    {"..", 140, NodeKind::Range, BinOp::Eq, false},     {"..=", 140, NodeKind::Range, BinOp::Ne, false},
    {"+", 150, NodeKind::Binary, BinOp::Add, false},    {"-", 150, NodeKind::Binary, BinOp::Sub, false},
    {"*", 180, NodeKind::Binary, BinOp::Mul, false},    {"/", 180, NodeKind::Binary, BinOp::Div, false},
    {"%", 180, NodeKind::Binary, BinOp::Mod, false},    {"**", 190, NodeKind::Binary, BinOp::Pow, true},
    {"<<", 210, NodeKind::Binary, BinOp::Shl, false},   {">>", 210, NodeKind::Binary, BinOp::Shr, false},
    {">>>", 210, NodeKind::Binary, BinOp::UShr, false},
};

// Gives the wording for an error when the node is a literal that cannot be a boolean. The empty
// text means there is no objection, which covers boolean literals as well as expressions whose
// kind is not known yet.
std::string literal_what(Node const* n) {
    if (n->kind == NodeKind::Array) return "an array";
    if (n->kind == NodeKind::MapLit) return "an object map";
    if (n->kind == NodeKind::Interp) return "a string";
    if (n->kind != NodeKind::Literal) return {};
    switch (n->value.kind()) {
        case Kind::Int: return "a number";
        case Kind::Float: return "a floating-point number";
        case Kind::Char: return "a character";
        case Kind::String: return "a string";
        case Kind::Unit: return "()";
        default: return {};
    }
}

// A 64-bit hash used to build closure names. The multiplication is unsigned, so it wraps on
// overflow with a defined result.
uint64_t fnv(std::string_view s, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

Node* Parser::expr() { return binary(0); }

// False means the error has already been recorded through `fail`, so the caller only has to return
// null. Variables, calls and the like pass, since their kind is not known from the syntax.
bool Parser::check_bool_literal(Node const* n) {
    std::string what = literal_what(n);
    if (what.empty()) return true;
    fail("Expecting a boolean expression, not " + what, n->pos);
    return false;
}

Node* Parser::condition(std::string_view) {
    // A brace has to be refused before `expr` sees it: `primary` accepts a block as an expression,
    // so `if { ... }` would otherwise take its body as the condition.
    if (is_sym("{")) return fail("Expecting a boolean expression", peek().pos);
    Node* c = expr();
    if (!c || !check_bool_literal(c)) return nullptr;
    return c;
}

// A literal indexed by a literal of the wrong kind fails as it is parsed;
// the empty text when the index may be right.
std::string Parser::literal_index_error(Node const* lhs, Node const* idx) {
    // `&&`, `||` and interpolated texts have a known kind too.
    Kind index_kind;
    // Only an index whose kind is certain from the syntax is judged. For `a[i]` the index is a
    // variable, so the result is empty and no error is raised here.
    if (idx->kind == NodeKind::Literal)
        index_kind = idx->value.kind();
    else if (idx->kind == NodeKind::And || idx->kind == NodeKind::Or)
        index_kind = Kind::Bool;
    else if (idx->kind == NodeKind::Interp)
        index_kind = Kind::String;
    else
        return {};
    // The indexed side gets the same treatment: a variable or call as the target gives up the
    // check.
    Kind target;
    if (lhs->kind == NodeKind::Array)
        target = Kind::Array;
    else if (lhs->kind == NodeKind::MapLit)
        target = Kind::Map;
    else if (lhs->kind == NodeKind::Literal)
        target = lhs->value.kind();
    else
        return {};
    std::string_view what;
    switch (index_kind) {
        case Kind::Int: what = "a number"; break;
        case Kind::Float: what = "a float"; break;
        case Kind::Char: what = "a character"; break;
        case Kind::Unit: what = "()"; break;
        case Kind::Bool: what = "a boolean"; break;
        case Kind::String: what = "a string"; break;
        default: return {};
    }
    // `#{a: 1}[0]` ends here with "Object map expects string index, not a number", while `#{a:
    // 1}["a"]` passes whether or not the key exists.
    if (target == Kind::Map) {
        if (index_kind == Kind::String) return {};
        return "Object map expects string index, not " + std::string(what);
    }
    // An integer target is indexed as a bit-field, so `5[0]` passes and `5[true]` fails. The value
    // of the index is not looked at, so a number out of range still parses.
    if (target == Kind::Array || target == Kind::String || target == Kind::Int) {
        if (index_kind == Kind::Int) return {};
        if (index_kind == Kind::String)
            return "Array, string or bit-field expects numeric index, not a string";
        return "Array, string or bit-field expects integer index, not " + std::string(what);
    }
    return {};
}

// An open range end: the tokens that may follow `a..` or a bare `..`.
bool Parser::range_may_end_here() {
    // A token missing from this list makes the parser look for an end value instead. `[1..]` is
    // open because `]` follows, but `{` is not listed, so a range directly before a brace tries to
    // read the brace as its end.
    return is_sym("]") || is_sym(")") || is_sym("}") || is_sym(",") || is_sym(";") || is_sym("=>");
}

// Precedence climbing: reads one operand, then keeps folding in operators of at least `min_prec`,
// with the tree so far as the left side. An operator that binds looser is left unread for the
// caller further up.
Node* Parser::binary(int min_prec) {
    Node* lhs = unary();
    if (!lhs) return nullptr;
    while (true) {
        Token const& t = peek();
        // `in` arrives as an identifier, unlike the other operators, so it is let through by its
        // text. Any other identifier ends the expression.
        if (t.kind != Tok::Symbol && !(t.kind == Tok::Ident && t.text == "in")) break;
        OpInfo const* info = nullptr;
        for (auto const& o : kOps)
            if (o.sym == t.text) info = &o;
        if (!info || info->prec < min_prec) break;
        Position p = t.pos;
        next();
        // Entered and left once per operator, so a long chain such as `a + b + c + d` does not add
        // up in depth, whereas `a ** b ** c` nests because its right operand recurses.
        if (!enter(p)) return nullptr;
        Node* rhs = nullptr;
        // An open end is stored as the literal INT64_MAX, so `3..` has the same shape as a range
        // with both ends written.
        if (info->kind == NodeKind::Range && range_may_end_here()) {
            rhs = node(NodeKind::Literal, p);
            rhs->value = Value::integer(INT64_MAX);
        } else {
            // Asking for one level more makes an operator left-associative: in `a - b - c` the
            // right side is read with 151 and stops at the second minus, giving `(a - b) - c`.
            // Keeping the level does the opposite, so `2 ** 3 ** 2` reads as `2 ** (3 ** 2)`.
            rhs = binary(info->right ? info->prec : info->prec + 1);
        }
        leave();
        if (!rhs) return nullptr;
        // Both sides are checked only after the right one is parsed, so for `1 && )` the syntax
        // error is the one reported, not the number on the left.
        if ((info->kind == NodeKind::And || info->kind == NodeKind::Or) &&
            (!check_bool_literal(lhs) || !check_bool_literal(rhs)))
            return nullptr;
        Node* n = node(info->kind, p);
        n->a = lhs;
        n->b = rhs;
        n->op = static_cast<uint8_t>(info->op);
        if (info->kind == NodeKind::In && info->op == BinOp::Ne) n->flags |= kNegated;
        if (info->kind == NodeKind::Range && info->op == BinOp::Ne) n->flags |= kInclusive;
        lhs = n;
    }
    return lhs;
}

// Parses prefix operators, prefix ranges and plain operands. `binary` uses it for its operands, so
// a sign binds tighter than any infix operator and `-a ** 2` squares the negated value.
Node* Parser::unary() {
    Token const& t = peek();
    Position p = t.pos;
    if (!enter(p)) return nullptr;
    Node* result = nullptr;
    if (t.kind == Tok::Symbol && (t.text == "-" || t.text == "+" || t.text == "!")) {
        char op = t.text[0];
        next();
        Token const& num = peek();
        // The number must touch the minus, in the same line and the next column. Then `-5.abs()`
        // calls the method on -5, while `- 5.abs()` takes the branch below and negates the result
        // of the call.
        if (op == '-' && (num.kind == Tok::Int || num.kind == Tok::Float) && num.pos.line == p.line &&
            num.pos.column == p.column + 1) {
            // A minus right before a number is part of the literal, so i64::MIN can be written.
            next();
            Node* lit = node(NodeKind::Literal, p);
            // Subtracting in unsigned arithmetic avoids signed overflow, which would be undefined
            // if the token already held INT64_MIN. For 5 it gives 0 - 5, which converts back to
            // -5.
            if (num.kind == Tok::Int)
                lit->value = Value::integer(static_cast<int64_t>(0ull - static_cast<uint64_t>(num.i)));
            else if (num.text == "9223372036854775808")
                lit->value = Value::integer(INT64_MIN);
            else
                lit->value = Value::floating(-num.f);
            result = postfix(lit);
        } else {
            // The operand goes through `postfix` before the sign applies, so `!a.b` negates the
            // property and not `a`. Recursing also allows stacked signs such as `!!a`.
            Node* operand = unary();
            if (!operand) return nullptr;
            result = node(NodeKind::Unary, p);
            // Here `op` holds the character itself, '-', '+' or '!', not a `BinOp` value as in
            // binary nodes.
            result->op = static_cast<uint8_t>(op);
            result->a = operand;
        }
    } else if (t.kind == Tok::Symbol && (t.text == ".." || t.text == "..=")) {
        bool incl = t.text == "..=";
        next();
        Node* to = nullptr;
        if (range_may_end_here()) {
            to = node(NodeKind::Literal, p);
            to->value = Value::integer(INT64_MAX);
        } else {
            // 141 lets sums and tighter operators into the end value but not another range, so
            // `..n + 1` runs from 0 to `n + 1`. It must stay one above the level of `..` in the
            // operator table.
            to = binary(141);
        }
        if (!to) return nullptr;
        result = node(NodeKind::Range, p);
        if (incl) result->flags |= kInclusive;
        // A prefix range gets a literal 0 as its start, so `..5` builds the same node as `0..5`.
        result->a = node(NodeKind::Literal, p);
        result->a->value = Value::integer(0);
        result->b = to;
    } else {
        Node* prim = primary();
        if (!prim) return nullptr;
        result = postfix(prim);
    }
    leave();
    return result;
}

// Wraps `lhs` in one node per suffix, working left to right, so `a.b[1].c()` ends with the method
// call outermost. A null `lhs` comes back as null, and the first token that is not a suffix stays
// unread.
Node* Parser::postfix(Node* lhs) {
    while (lhs) {
        Token const& t = peek();
        if (t.kind != Tok::Symbol) break;
        bool safe = t.text == "?." || t.text == "?[";
        if (t.text == "." || t.text == "?.") {
            Position dot = t.pos;
            next();
            Token const& name = peek();
            if (name.kind != Tok::Ident) {
                if (name.kind == Tok::Error) return unexpected();
                return fail("Expecting name of a property", name.pos);
            }
            std::string prop = name.text;
            Position np = name.pos;
            next();
            // Looks two tokens ahead for `a.f!(...)`. The caller-scope form is accepted by
            // `identifier_expr` for plain calls only.
            if (is_sym("!") && is_sym("(", 1))
                return fail("method-call style does not support running within the caller's scope", np);
            if (is_sym("(")) {
                if (prop == "Fn" || prop == "eval")
                    return fail("'" + prop + "' should not be called in method style. Try " + prop + "(...);",
                                np);
                // Four reserved names are exempt because they are built-in methods. The exemption
                // holds only before a `(`: as a plain property, `a.call` goes to the other branch
                // and fails if the name is reserved.
                if (is_keyword(prop) || (is_reserved(prop) && prop != "call" && prop != "curry" &&
                                         prop != "is_shared" && prop != "type_of"))
                    return fail("'" + prop + "' is a reserved keyword", np);
                Node* m = node(NodeKind::MethodCall, np);
                m->name = prop;
                // Must list the same names as the exemption above. `op` then carries the method's
                // id and `kSpecialName` says that it does, so the name need not be compared again.
                static constexpr std::pair<std::string_view, MethodName> kOwn[] = {
                    {"call", MethodName::Call},
                    {"curry", MethodName::Curry},
                    {"is_shared", MethodName::IsShared},
                    {"type_of", MethodName::TypeOf}};
                for (auto [own, id] : kOwn)
                    if (prop == own) {
                        m->flags |= kSpecialName;
                        m->op = static_cast<uint8_t>(id);
                    }
                // The receiver sits in `a` and not in `list`, so the argument list holds only what
                // was written between the parentheses.
                m->a = lhs;
                if (safe) m->flags |= kSafe;
                if (!call_args(m, prop)) return nullptr;
                lhs = m;
            } else {
                if (is_keyword(prop) || is_reserved(prop))
                    return fail("'" + prop + "' is a reserved keyword", np);
                Node* pn = node(NodeKind::Prop, np);
                (void)dot;
                pn->name = prop;
                pn->a = lhs;
                if (safe) pn->flags |= kSafe;
                lhs = pn;
            }
            continue;
        }
        if (t.text == "[" || t.text == "?[") {
            Position p = t.pos;
            next();
            // Guards nesting such as `a[a[a[0]]]`, where each index recurses through `expr`.
            if (!enter(p)) return nullptr;
            Node* idx = expr();
            leave();
            if (!idx) return nullptr;
            if (!expect_sym("]", "for a matching [ in this index expression")) return nullptr;
            // Runs once `]` is consumed, so a malformed index reports its syntax error before a
            // wrong kind is considered.
            if (auto wrong = literal_index_error(lhs, idx); !wrong.empty()) {
                // Reported where the index starts: at the left operand of `&&` and `||`.
                Node const* start = idx;
                // The node for `&&` is positioned at its operator, so the leftmost operand has to
                // be found by following `a`. For `[1][x && y]` the error points at `x`.
                while ((start->kind == NodeKind::And || start->kind == NodeKind::Or) && start->a)
                    start = start->a;
                return fail(wrong, start->pos);
            }
            Node* n = node(NodeKind::Index, idx->pos);
            n->a = lhs;
            n->b = idx;
            if (safe) n->flags |= kSafe;
            lhs = n;
            continue;
        }
        break;
    }
    return lhs;
}

// Expects the `(` as the current token and fills `call->list` in source order. The loop tests for
// `)` again after a comma, so a trailing comma as in `f(a, )` is accepted; an empty slot as in
// `f(, a)` is not.
Node* Parser::call_args(Node* call, std::string const& fname) {
    next();  // '('
    // Compared at the end to learn whether parsing the arguments met an `eval` or a caller-scope
    // call.
    size_t pushers = pushers_;
    while (!is_sym(")")) {
        if (peek().kind == Tok::End)
            return fail("Expecting ')' to close the arguments list of this function call '" + fname + "'",
                        peek().pos);
        if (!enter(peek().pos)) return nullptr;
        Node* a = expr();
        leave();
        if (!a) return nullptr;
        call->list.push_back(a);
        if (is_sym(")")) break;
        if (peek().kind == Tok::End)
            return fail("Expecting ')' to close the arguments list of this function call '" + fname + "'",
                        peek().pos);
        if (!is_sym(",")) {
            if (peek().kind == Tok::Error) return unexpected();
            return fail("Expecting ',' to separate the arguments to function call '" + fname + "'",
                        peek().pos);
        }
        next();
    }
    next();
    // `identifier_expr` raises `pushers_` before it calls this method, so a call is not counted
    // against itself but is counted against those around it. In `f(eval("x"))` the inner call
    // keeps `flat_args` true and `f` gets false.
    call->flat_args = pushers_ == pushers;
    return call;
}

// The opening bracket has been consumed by `primary`. As with call arguments, a comma may stand
// before the closing bracket.
Node* Parser::array_literal(Position p) {
    Node* n = node(NodeKind::Array, p);
    while (!is_sym("]")) {
        if (peek().kind == Tok::End) return fail("Expecting ']' to end this array literal", peek().pos);
        Node* e = expr();
        if (!e) return nullptr;
        n->list.push_back(e);
        // Tested after each item, so an oversized literal stops at the first item too many: with a
        // limit of 3, the fourth one fails. Zero switches the check off.
        if (limits_.max_array_size && n->list.size() > limits_.max_array_size)
            return fail("Size of array literal exceeds the maximum limit (" +
                            std::to_string(limits_.max_array_size) + ")",
                        p);
        if (is_sym("]")) break;
        if (!is_sym(",")) {
            if (peek().kind == Tok::Error) return unexpected();
            return fail("Expecting ',' to separate the items of this array literal", peek().pos);
        }
        next();
    }
    next();
    return n;
}

// Fills `keys` and `list` in step, so that `keys[i]` names the value in `list[i]`. `literal_value`
// depends on that pairing.
Node* Parser::map_literal(Position p) {
    Node* n = node(NodeKind::MapLit, p);
    while (!is_sym("}")) {
        Token const& k = peek();
        if (k.kind == Tok::End) return fail("Expecting '}' to end this object map literal", k.pos);
        std::string key;
        // How many tokens the key spans, so that they can be skipped together once the key has
        // been accepted.
        size_t key_tokens = 1;
        if (k.kind == Tok::InterpBegin) {
            // A back-tick string is a key when nothing is interpolated in it.
            if (peek(1).kind == Tok::InterpEnd) {
                // An empty back-tick string has no text token between its two markers, so the key
                // stays empty.
                key_tokens = 2;
            } else if (peek(1).kind == Tok::String && peek(2).kind == Tok::InterpEnd) {
                key = peek(1).text;
                key_tokens = 3;
            } else {
                return fail("Expecting name of a property", k.pos);
            }
        } else if (k.kind != Tok::Ident && k.kind != Tok::String) {
            if (k.kind == Tok::Error) return unexpected();
            return fail("Expecting name of a property", k.pos);
        } else {
            // Reserved words are refused only as bare names; the quoted form `"if": 1` is
            // accepted.
            if (k.kind == Tok::Ident && (is_keyword(k.text) || is_reserved(k.text)))
                return fail("'" + k.text + "' is a reserved keyword", k.pos);
            key = k.text;
        }
        // Compared with the keys already stored and done before the value is parsed, so the error
        // points at the second key.
        if (std::find(n->keys.begin(), n->keys.end(), key) != n->keys.end())
            return fail("Duplicated property for object map literal: " + key, k.pos);
        for (size_t i = 0; i < key_tokens; ++i) next();
        if (!expect_sym(":", "to follow the property '" + key + "' in this object map literal"))
            return nullptr;
        Node* v = expr();
        if (!v) return nullptr;
        n->keys.push_back(key);
        n->list.push_back(v);
        if (limits_.max_map_size && n->list.size() > limits_.max_map_size)
            return fail("Number of properties in object map literal exceeds the maximum limit (" +
                            std::to_string(limits_.max_map_size) + ")",
                        p);
        if (is_sym("}")) break;
        if (!is_sym(",")) {
            if (peek().kind == Tok::Error) return unexpected();
            return fail("Expecting ',' to separate the items of this object map literal", peek().pos);
        }
        next();
    }
    next();
    return n;
}

// Collects the text pieces and `${...}` blocks of a back-tick string in order, up to the end
// marker. `InterpBegin` has already been consumed.
Node* Parser::interpolated(Position p) {
    Node* n = node(NodeKind::Interp, p);
    bool any_block = false;
    while (true) {
        Token const& t = peek();
        if (t.kind == Tok::InterpEnd) {
            next();
            break;
        }
        if (t.kind == Tok::String) {
            // Empty pieces, such as one between two adjacent blocks, add nothing to the result and
            // are dropped.
            if (!t.text.empty()) {
                Node* s = node(NodeKind::Literal, t.pos);
                s->value = Value::string(t.text);
                n->list.push_back(s);
            }
            next();
            continue;
        }
        if (t.kind == Tok::InterpOpen) {
            Position bp = t.pos;
            next();
            if (!enter(bp)) return nullptr;
            Node* b = statement_list_until("${", bp, false);
            leave();
            if (!b) return nullptr;
            // The statement list leaves the closing marker as the current token, so it has to be
            // skipped here before the next piece is read.
            next();  // InterpClose
            n->list.push_back(b);
            any_block = true;
            continue;
        }
        return unexpected();
    }
    // Without blocks the string becomes an ordinary literal, so checks that look for a string
    // literal, such as the one for `is_def_var`, treat it like a quoted string. Reading `text()`
    // from each part is valid because only string literals can be in the list in this case.
    if (!any_block) {
        Node* s = node(NodeKind::Literal, p);
        std::string all;
        for (Node* part : n->list) all += part->value.text();
        s->value = Value::string(std::move(all));
        return s;
    }
    return n;
}

// Parses the parameters and body into a new `FnDef` and returns a node pointing to it. While the
// body is parsed `scope_` points at the closure's own scope, linked to the enclosing one so that
// `resolve_in` can find variables to capture.
Node* Parser::closure(Position p) {
    auto def = std::make_shared<FnDef>();
    def->anonymous = true;
    def->program = prog_.get();
    // The lexer delivers `||` as one symbol, so an empty parameter list needs its own case.
    if (is_sym("||")) {
        next();
    } else {
        next();  // '|'
        while (!is_sym("|")) {
            Token const& pt = peek();
            if (pt.kind != Tok::Ident) {
                if (pt.kind == Tok::End)
                    return fail("Expecting '|' to close the parameters list of anonymous function or closure",
                                pt.pos);
                return fail("Expecting name of a variable", pt.pos);
            }
            if (reserved_name(pt.text, pt.pos)) return nullptr;
            if (std::find(def->params.begin(), def->params.end(), pt.text) != def->params.end())
                return fail("Duplicated parameter " + pt.text + " for function anonymous function", pt.pos);
            def->params.push_back(pt.text);
            next();
            if (is_sym("|")) break;
            if (!expect_sym(",", "to separate the parameters of anonymous function")) return nullptr;
        }
        next();
    }
    // The counter moves only when a limit is set, because the left side of `&&` is evaluated
    // first. Do not read it as the number of functions in an unlimited parse.
    if (limits_.max_functions && ++fn_count_ > limits_.max_functions)
        return fail("Number of functions defined exceeds maximum limit", p);
    FnScope fs;
    fs.closure = true;
    fs.parent = scope_;
    fs.def = def.get();
    // Parameters take the first slots in order: in `|a, b|`, `a` is slot 0 and `b` is slot 1.
    for (auto& prm : def->params) fs.locals.push_back({prm, false});
    FnScope* saved = scope_;
    scope_ = &fs;
    size_t saved_depth = depth_;
    // The body starts with a fresh depth, so a closure deep inside an expression does not inherit
    // the nesting around it.
    depth_ = 0;
    Node* body = statement();
    depth_ = saved_depth;
    // `fs` lives on this stack frame, so the old scope must be back in place before any return,
    // including the failure just below.
    scope_ = saved;
    if (!body) return nullptr;
    if (body->kind == NodeKind::Block) {
        def->body = body;
    } else {
        // A body that is a single expression is wrapped, so `def->body` is a block in both cases.
        def->body = node(NodeKind::Block, body->pos);
        def->body->list.push_back(body);
    }
    // Can be read only now, since resolving names in the body, and in closures nested within it,
    // appends to `captures`.
    def->ncaptures = def->captures.size();
    char buf[24];
    // Hashes text of the form `line:column#counter`. The counter is taken after the body is
    // parsed, so in `|a| |b| a + b` the inner closure gets the lower number and is also registered
    // first.
    uint64_t h =
        fnv(std::to_string(p.line) + ":" + std::to_string(p.column) + "#" + std::to_string(anon_counter_++));
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    def->name = std::string("anon$") + buf;
    prog_->lib->add(def.get());
    // This shared pointer keeps the definition alive after the method returns. The closure node
    // holds just the raw pointer, so the program must outlive any use of its tree.
    prog_->fns.push_back(def);
    Node* n = node(NodeKind::Closure, p);
    n->fn = def.get();
    return n;
}

// Finds where `name` lives as seen from scope `s`. On the way it may add captures to the enclosing
// closures, one link per level. False means a named function was reached without finding it, and
// then no capture is added.
bool Parser::resolve_in(FnScope* s, std::string const& name, CaptureSource& out) {
    if (!s) return false;
    // Searches backwards so that the latest declaration wins: after `let x = 1; let x = 2;` a
    // reading of `x` gets the second slot.
    for (size_t i = s->locals.size(); i-- > 0;) {
        if (s->locals[i].name == name) {
            out = {CaptureSource::Slot, static_cast<int32_t>(i), name};
            return true;
        }
    }
    if (s->closure) {
        auto& caps = s->def->captures;
        for (size_t k = 0; k < caps.size(); ++k) {
            if (caps[k].name == name) {
                out = {CaptureSource::Capture, static_cast<int32_t>(k), name};
                return true;
            }
        }
        CaptureSource up;
        // `up` says where the parent scope finds the value, and the index returned refers to this
        // closure's own list. With `x` in a top-level slot, `|a| |b| a + x` gives the outer
        // closure a capture of that slot, and the inner one captures `a` from slot 0 and `x` from
        // the outer closure's capture 0.
        if (!resolve_in(s->parent, name, up)) return false;
        caps.push_back(up);
        out = {CaptureSource::Capture, static_cast<int32_t>(caps.size() - 1), name};
        return true;
    }
    // The top scope accepts any name: one that is not found is noted as undeclared and treated as
    // global. A closure then captures it with the source `Global`.
    if (s->top) {
        // `eval` text inside a closure sees what the closure captured.
        auto const& caps = limits_.outer_captures;
        for (size_t k = caps.size(); k-- > 0;)
            if (caps[k] == name) {
                out = {CaptureSource::Capture, static_cast<int32_t>(k), name};
                return true;
            }
        undeclared_.emplace_back(name, resolving_at_);
        out = {CaptureSource::Global, 0, name};
        return true;
    }
    return false;
}

// Turns a bare name into a slot, capture or global node. The position is stored in `resolving_at_`
// first, because `resolve_in` needs it when it records an undeclared name several scopes up.
Node* Parser::resolve(std::string const& name, Position p) {
    CaptureSource src;
    resolving_at_ = p;
    if (resolve_in(scope_, name, src)) {
        if (src.from == CaptureSource::Slot) {
            Node* n = node(NodeKind::Var, p);
            n->slot = src.index;
            n->name = name;
            return n;
        }
        if (src.from == CaptureSource::Capture) {
            Node* n = node(NodeKind::Capture, p);
            n->slot = src.index;
            n->name = name;
            return n;
        }
        Node* n = node(NodeKind::GlobalVar, p);
        n->name = name;
        unresolved_.push_back(n);
        return n;
    }
    // Inside a function: no outer scope is visible at run time.
    undeclared_.emplace_back(name, p);
    Node* n = node(NodeKind::GlobalVar, p);
    n->name = name;
    // Marks a name read inside a function that found no variable, as distinct from one at the top
    // level, where `op` is left as it was. `global::NAME` uses 2.
    n->op = 1;
    unresolved_.push_back(n);
    return n;
}

// Builds a value from a node made up entirely of literals, descending into arrays and maps. One
// part that is not literal makes the whole fail and leaves `out` unchanged: `[1, -2]` works, but
// `[1, +2]` does not, because the plus yields a unary node.
bool Parser::literal_value(Node const* n, Value& out) {
    switch (n->kind) {
        case NodeKind::Literal: out = n->value; return true;
        case NodeKind::Array: {
            std::vector<Value> items;
            for (Node const* e : n->list) {
                Value v;
                if (!literal_value(e, v)) return false;
                items.push_back(std::move(v));
            }
            out = Value::array(std::move(items));
            return true;
        }
        case NodeKind::MapLit: {
            Map m;
            for (size_t i = 0; i < n->list.size(); ++i) {
                Value v;
                if (!literal_value(n->list[i], v)) return false;
                m.set(n->keys[i], std::move(v));
            }
            out = Value::map(std::move(m));
            return true;
        }
        default: return false;
    }
}

// The result says whether `w` is one of these keywords, not whether parsing worked. A true result
// with a null `out` is a failed parse, and the caller must not go on to try the word as something
// else.
bool Parser::block_keyword(std::string const& w, Position p, Node*& out) {
    if (w == "if")
        out = if_expr();
    else if (w == "switch")
        out = switch_expr();
    else if (w == "while") {
        // `while_expr` is entered with its keyword already consumed; the other parsers here are
        // called with the keyword still current.
        next();
        out = while_expr(false, p);
    } else if (w == "loop")
        out = loop_expr(p);
    else if (w == "do")
        out = do_expr();
    else if (w == "for")
        out = for_loop();
    else if (w == "try")
        out = try_statement();
    else
        return false;
    return true;
}

// Handles whatever can start with a word: boolean literals, control flow, calls, paths and
// variables. The order of the tests matters: calls and `::` come before the reserved-word check,
// so a reserved name can be called even though it cannot be read as a variable.
Node* Parser::identifier_expr(Token const& tok) {
    // Copied so that the text and position remain valid while the parser moves on; `w` refers into
    // this copy.
    Token t = tok;
    Position p = t.pos;
    std::string const& w = t.text;
    if (w == "true" || w == "false") {
        next();
        Node* n = node(NodeKind::Literal, p);
        n->value = Value::boolean(w == "true");
        return n;
    }
    if (Node* n = nullptr; block_keyword(w, p, n)) return n;
    if (w == "this") {
        next();
        if (scope_->top) return fail("'this' can only be used in functions", p);
        return node(NodeKind::This, p);
    }
    if (w == "break" || w == "continue") {
        next();
        // The loop count belongs to the function scope, so a closure written inside a loop cannot
        // break out of that loop.
        if (scope_->loops == 0) return fail("Break statement should only be used inside a loop", p);
        Node* n = node(w == "break" ? NodeKind::Break : NodeKind::Continue, p);
        // A value is read unless a token that ends the expression follows, so `break;` has none
        // and `break x + 1` carries the sum. `continue` does not take one.
        if (w == "break" && !(is_sym(";") || is_sym("}") || is_sym(",") || is_sym(")") || is_sym("]") ||
                              peek().kind == Tok::End || peek().kind == Tok::InterpClose)) {
            n->a = expr();
            if (!n->a) return nullptr;
        }
        return n;
    }
    if (w == "return" || w == "throw") {
        next();
        Node* n = node(w == "return" ? NodeKind::Return : NodeKind::Throw, p);
        if (!(is_sym(";") || is_sym("}") || is_sym(",") || is_sym(")") || is_sym("]") ||
              peek().kind == Tok::End || peek().kind == Tok::InterpClose)) {
            n->a = expr();
            if (!n->a) return nullptr;
        } else if (w == "throw") {
            // A bare `throw` passes on the current error, and the flag tells it apart from a throw
            // with a value.
            n->flags |= kRethrow;
        }
        return n;
    }
    if (w == "fn" || w == "private")
        return fail(
            "Function definitions must be at global level and cannot be inside a block or another function",
            p);
    // The `name!(...)` form runs the function in the caller's scope. Two tokens of lookahead are
    // needed so that a `!` not followed by a parenthesis is left alone.
    bool bang = is_sym("!", 1) && is_sym("(", 2) && !is_keyword(w);
    if (is_sym("(", 1) || bang) {
        if (is_keyword(w)) return unexpected();
        next();
        if (bang) next();
        Node* call = node(NodeKind::Call, p);
        call->name = w;
        // Both run code that declares variables in the calling frame.
        if (w == "eval" || bang) ++pushers_;
        if (w == "eval") {
            ++evals_;
            // Recorded before the arguments are parsed, since blocks inside them may move the
            // mark.
            call->slot2 = static_cast<int32_t>(block_mark_);
        }
        static constexpr std::string_view kSpecial[] = {
            "type_of", "Fn", "call", "curry", "is_def_fn", "is_def_var", "is_shared", "exit", "eval"};
        for (auto sp : kSpecial)
            if (w == sp) call->flags |= kSpecialName;
        // Must come before the local names are collected below, so that the list reflects the
        // scope as it stands after the arguments. Each key's index is its slot: after `const A =
        // 1; let b = 2;` they are `!A` and `b`.
        if (!call_args(call, w)) return nullptr;
        // `eval` text runs in this frame: it needs the names of its slots.
        // A caller-scope call names this frame's slots, like `eval`.
        if (bang) call->op = 1;
        // So does `is_def_var` with a name known only when it runs.
        if (w == "eval" || w == "is_def_var" || bang)
            for (auto const& l : scope_->locals) call->keys.push_back((l.constant ? "!" : "") + l.name);
        // Script variables live in slots, so whether one is defined is known here.
        if (w == "is_def_var" && call->list.size() == 1 && call->list[0]->kind == NodeKind::Literal &&
            call->list[0]->value.kind() == Kind::String) {
            std::string const& name = call->list[0]->value.text();
            for (auto const& l : scope_->locals) {
                if (l.name != name) continue;
                // Only a positive answer is settled here, and it replaces the call. A name that is
                // not among the locals stays a runtime call, since it may be defined by then.
                Node* yes = node(NodeKind::Literal, p);
                yes->value = Value::boolean(true);
                return yes;
            }
        }
        return call;
    }
    if (w == "global" && is_sym("::", 1) && peek(2).kind == Tok::Ident) {
        // A top-level constant, read from wherever the script is.
        Node* n = node(NodeKind::GlobalVar, peek(2).pos);
        n->name = peek(2).text;
        n->op = 2;
        global_refs_.push_back(n);
        next();
        next();
        next();
        return n;
    }
    if (is_sym("::", 1) && !is_keyword(w)) return qualified(p);
    if (is_keyword(w)) return unexpected();
    if (is_reserved(w)) return fail("'" + w + "' is a reserved keyword", p);
    next();
    return resolve(w, p);
}

// Parses one operand without its suffixes, which `unary` adds through `postfix`. Node values are
// copied out of the token before `next` is called.
Node* Parser::primary() {
    Token const& t = peek();
    Position p = t.pos;
    switch (t.kind) {
        case Tok::Int: {
            Node* n = node(NodeKind::Literal, p);
            n->value = Value::integer(t.i);
            next();
            return n;
        }
        case Tok::Float: {
            Node* n = node(NodeKind::Literal, p);
            n->value = Value::floating(t.f);
            next();
            return n;
        }
        case Tok::Char: {
            Node* n = node(NodeKind::Literal, p);
            n->value = Value::character(t.c);
            next();
            return n;
        }
        case Tok::String: {
            Node* n = node(NodeKind::Literal, p);
            n->value = Value::string(t.text);
            next();
            return n;
        }
        case Tok::InterpBegin: next(); return interpolated(p);
        case Tok::Ident: return identifier_expr(t);
        case Tok::Underscore: return fail("Unexpected '_'", p);
        case Tok::Symbol: break;
        default: return unexpected();
    }
    if (t.text == "(") {
        next();
        if (is_sym(")")) {
            // Unit is written `()`; a parenthesis with a space inside is empty.
            Token const& close = peek();
            // Both parentheses must touch: `()` is accepted and `( )` is an error.
            if (close.pos.line != p.line || close.pos.column != p.column + 1) return unexpected();
            next();
            return node(NodeKind::Literal, p);
        }
        Node* e = expr();
        if (!e) return nullptr;
        if (!expect_sym(")", "for a matching ( in this expression")) return nullptr;
        // The inner node is returned as it is, with no trace of the parentheses, so checks on
        // literals see through them: `(1) && x` fails just as `1 && x` does.
        return e;
    }
    if (t.text == "[") {
        next();
        return array_literal(p);
    }
    if (t.text == "#{") {
        next();
        return map_literal(p);
    }
    if (t.text == "{") return block();
    // A bar where an operand is expected opens a closure. One that follows an operand is taken as
    // an operator by the loop in `binary`, so the two uses do not clash.
    if (t.text == "|" || t.text == "||") return closure(p);
    return unexpected();
}

}  // namespace platform::rhai::detail
