// Internal state of the Rhai parser, shared by its statement and expression
// halves (parser.cpp, parser_expr.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/rhai/lexer.h"
#include "platform/rhai/parser.h"

namespace platform::rhai::detail {

bool is_keyword(std::string_view s);
bool is_reserved(std::string_view s);
std::string quote_like(std::string const& s);

struct Local {
    std::string name;
    bool constant = false;
};

// One function body being parsed: its block-scoped locals and, for a
// closure, what it captures from the enclosing bodies.
struct FnScope {
    std::vector<Local> locals;
    FnScope* parent = nullptr;
    bool top = false;
    bool closure = false;
    FnDef* def = nullptr;
    int loops = 0;
};

class Parser {
public:
    Parser(std::string_view text, ParseLimits const& limits);
    expected<std::shared_ptr<Program>, ParseError> run();
    // After `run`: the names read without a declaration, script functions
    // among them.
    std::vector<std::pair<std::string, Position>> const& undeclared() const { return undeclared_; }

    // ---- infrastructure (parser.cpp) ----
    Token const& peek(size_t k = 0) const;
    Token const& next();
    bool is_sym(std::string_view s, size_t k = 0) const;
    bool is_kw(std::string_view s, size_t k = 0) const;
    bool eat_sym(std::string_view s);
    bool expect_sym(std::string_view s, std::string_view description);
    Node* fail(std::string msg, Position p);
    Node* fail_here(std::string msg) { return fail(std::move(msg), peek().pos); }
    Node* unexpected();
    Node* node(NodeKind k, Position p);
    bool enter(Position p);
    void leave() {
        --depth_;
        --total_depth_;
    }
    bool reserved_name(std::string const& name, Position p);

    // ---- statements (parser.cpp) ----
    Node* statement_list_until(std::string_view close, Position open, bool top);
    Node* statement();
    Node* block();
    Node* let_statement(bool constant);
    Node* fn_definition(bool is_private);
    Node* for_loop();
    Node* try_statement();
    Node* import_statement();
    Node* export_statement();
    Node* switch_expr();
    Node* if_expr();
    // The statements that are also expressions (`if`, `switch`, loops, `try`):
    // parses one into `out` if `w` starts one.
    bool block_keyword(std::string const& w, Position p, Node*& out);
    Node* while_expr(bool until, Position p);
    Node* loop_expr(Position p);
    Node* do_expr();
    bool self_terminated(Node const* n) const;

    // ---- expressions (parser_expr.cpp) ----
    Node* expr();
    bool range_may_end_here();
    std::string literal_index_error(Node const* lhs, Node const* idx);
    Node* binary(int min_prec);
    Node* unary();
    Node* postfix(Node* lhs);
    Node* primary();
    Node* identifier_expr(Token const& t);
    Node* call_args(Node* call, std::string const& fname);
    Node* array_literal(Position p);
    Node* map_literal(Position p);
    Node* interpolated(Position p);
    Node* closure(Position p);
    Node* qualified(Position p);
    Node* condition(std::string_view what);
    Node* resolve(std::string const& name, Position p);
    bool resolve_in(FnScope* s, std::string const& name, CaptureSource& out);
    bool check_bool_literal(Node const* n);
    bool literal_value(Node const* n, Value& out);

    std::vector<Token> toks_;
    size_t at_ = 0;
    ParseLimits limits_;
    std::shared_ptr<Program> prog_;
    FnScope* scope_ = nullptr;
    size_t depth_ = 0;
    size_t total_depth_ = 0;  // never reset, so nesting of any kind stays bounded
    size_t fn_count_ = 0;
    bool failed_ = false;
    ParseError error_;
    std::vector<Node*> unresolved_;
    // Names that resolved to nothing declared, for strict-variables mode.
    std::vector<std::pair<std::string, Position>> undeclared_;
    Position resolving_at_;
    // `global::X` references, and the slots of top-level constants by name.
    std::vector<Node*> global_refs_;
    std::unordered_map<std::string, std::vector<int32_t>> top_consts_;
    // Aliases of the modules imported in the blocks being parsed, for
    // strict-variables mode.
    std::vector<std::string> modules_;
    uint64_t anon_counter_ = 0;
    // Nodes made so far that push variable slots when they run.
    size_t pushers_ = 0;
    // Where the innermost block's locals start, for `eval` calls.
    size_t block_mark_ = 0;
    // `eval` calls parsed so far: a block holding one keeps its own scope.
    size_t evals_ = 0;
};

}  // namespace platform::rhai::detail
