// Parsing of `import`, `export` and `a::b::name` paths.
#include <algorithm>

#include "platform/rhai/parser_impl.h"

namespace platform::rhai::detail {

// Turns import and export statements and `a::b::name` paths into nodes, reading tokens with `peek`
// and stepping with `next`. A null node means the parse has failed and has to be passed up. Import
// records its alias in `modules_`, and under strict variables `qualified` looks there for the
// first path segment, so an import must be parsed before the paths that use it. Export adds pairs
// of slot and public name to the program.
Node* Parser::import_statement() {
    Position p = peek().pos;
    next();  // 'import'
    Node* n = node(NodeKind::Import, p);
    n->a = expr();
    if (!n->a) return nullptr;
    if (is_kw("as")) {
        next();
        Token const& t = peek();
        if (t.kind != Tok::Ident || is_keyword(t.text)) {
            if (t.kind == Tok::Error) return unexpected();
            return fail("Expecting name of a module", t.pos);
        }
        if (reserved_name(t.text, t.pos)) return nullptr;
        n->name = t.text;
        modules_.push_back(n->name);
        next();
    }
    return n;
}

Node* Parser::export_statement() {
    Position p = peek().pos;
    // Exported slots are indexes into the top body's locals, so a nested block, a function body or
    // eval text is turned away before any token is consumed.
    if (!scope_->top || depth_ > 0 || limits_.for_eval)
        return fail("Export statement can only appear at global level", p);
    next();  // 'export'
    if (is_kw("let") || is_kw("const")) {
        bool constant = is_kw("const");
        next();
        Node* n = let_statement(constant);
        if (!n) return nullptr;
        prog_->exports.push_back({n->slot, n->name});
        return n;
    }
    Token const& t = peek();
    if (t.kind != Tok::Ident || is_keyword(t.text)) {
        if (t.kind == Tok::Error) return unexpected();
        return fail("Expecting name of a variable", t.pos);
    }
    std::string name = t.text;
    Position np = t.pos;
    next();
    std::string alias = name;
    if (is_kw("as")) {
        next();
        Token const& a = peek();
        if (a.kind != Tok::Ident || is_keyword(a.text)) {
            if (a.kind == Tok::Error) return unexpected();
            return fail("Expecting name of a variable", a.pos);
        }
        alias = a.text;
        next();
    }
    int32_t slot = -1;
    // Searches from the newest local back, so a shadowing declaration wins: with locals x, y, x
    // the name x gives slot 2, not 0.
    for (size_t i = scope_->locals.size(); i-- > 0;)
        if (scope_->locals[i].name == name) {
            slot = static_cast<int32_t>(i);
            break;
        }
    if (slot < 0) return fail("Variable not found: " + name, np);
    prog_->exports.push_back({slot, alias});
    // The export is already recorded in the program, so the statement itself leaves just a literal
    // node.
    Node* n = node(NodeKind::Literal, p);
    return n;
}

// `a::b::name` or `a::b::name(args)`: the current token is `a`.
Node* Parser::qualified(Position p) {
    std::vector<std::string> parts{peek().text};
    next();
    while (is_sym("::")) {
        next();
        Token const& t = peek();
        if (t.kind != Tok::Ident || is_keyword(t.text)) return unexpected();
        parts.push_back(t.text);
        next();
    }
    // For `a::b::name` the parts are a, b, name; the last becomes the name and a, b stay as the
    // path. The caller must have seen a `::`, since `parts[0]` is read below.
    std::string name = std::move(parts.back());
    parts.pop_back();
    if (limits_.strict_variables && std::find(modules_.begin(), modules_.end(), parts[0]) == modules_.end())
        return fail("Undefined module: " + parts[0], p);
    if (is_sym("!") && is_sym("(", 1)) return fail("'!' cannot be used to call module functions", peek().pos);
    bool is_call = is_sym("(");
    Node* n = node(is_call ? NodeKind::ModCall : NodeKind::ModVar, p);
    n->keys = std::move(parts);
    n->name = name;
    if (is_call && !call_args(n, name)) return nullptr;
    return n;
}

}  // namespace platform::rhai::detail
