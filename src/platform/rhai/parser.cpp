/*
 * Turns script text into a Program by recursive descent over a token list made up front, together
 * with the checks on names, limits and scopes that can be settled while parsing. Control starts in
 * `run`, which parses the top statement list, and each construct calls down into `statement`,
 * `block` and `expr`. Locals become slot numbers as they are declared, so the order of pushes and
 * resizes on `scope_->locals` decides which slot a name gets. The first failure is kept, and a
 * null node carries it back up through the callers. Names that may refer to something declared
 * further down are collected on the way and settled at the end of `run`.
 */
#include <algorithm>

#include "platform/rhai/parser_impl.h"

namespace platform::rhai {

namespace detail {

namespace {

constexpr std::string_view kKeywords[] = {
    "true",  "false", "let",     "const",  "if",       "else",  "switch", "do",    "while",
    "until", "loop",  "for",     "in",     "continue", "break", "return", "throw", "try",
    "catch", "fn",    "private", "import", "export",   "as",    "this",
};
// Words a script may not use as names although the grammar gives them no meaning of their own. The
// last ten, from `Fn` on, are also callable functions, and `is_reserved_fn_name` lets those
// through.
constexpr std::string_view kReserved[] = {
    "var",   "static", "shared",    "goto",      "match",      "case",    "public", "protected", "new",
    "use",   "with",   "is",        "module",    "package",    "super",   "thread", "spawn",     "go",
    "await", "async",  "sync",      "yield",     "default",    "void",    "null",   "nil",       "Fn",
    "call",  "curry",  "is_shared", "is_def_fn", "is_def_var", "type_of", "print",  "debug",     "eval",
};
// Ceiling on nesting that holds whatever the configured limits say, because every level of nesting
// is a level of recursion on the native stack.
constexpr size_t kHardDepth = 1024;

}  // namespace

bool is_keyword(std::string_view s) {
    return std::find(std::begin(kKeywords), std::end(kKeywords), s) != std::end(kKeywords);
}
bool is_reserved(std::string_view s) {
    return std::find(std::begin(kReserved), std::end(kReserved), s) != std::end(kReserved);
}

}  // namespace detail

// Tells whether a name is barred as a function name. Keywords are barred outright, reserved words
// unless they are one of the ten built-in functions: `if` and `spawn` give true, `call` and
// `print` give false, and so does an ordinary name such as `foo`.
bool is_reserved_fn_name(std::string_view s) {
    static constexpr std::string_view kFunctions[] = {
        "Fn", "call", "curry", "is_shared", "is_def_fn", "is_def_var", "type_of", "print", "debug", "eval"};
    if (detail::is_keyword(s)) return true;
    return detail::is_reserved(s) &&
           std::find(std::begin(kFunctions), std::end(kFunctions), s) == std::end(kFunctions);
}

namespace detail {

Parser::Parser(std::string_view text, ParseLimits const& limits)
    : toks_(tokenize(text, limits.max_string_size)), limits_(limits), prog_(std::make_shared<Program>()) {}

// Looks k tokens ahead without moving. The index is clamped to the last token, so looking past the
// end yields that token again; this needs a token list that is not empty, since `size() - 1` would
// wrap around.
Token const& Parser::peek(size_t k) const {
    size_t i = std::min(at_ + k, toks_.size() - 1);
    return toks_[i];
}

// Returns the current token and moves on, but stays put on the last token, so repeated calls at
// the end of input remain in range.
Token const& Parser::next() {
    Token const& t = toks_[at_];
    if (at_ + 1 < toks_.size()) ++at_;
    return t;
}

bool Parser::is_sym(std::string_view s, size_t k) const {
    Token const& t = peek(k);
    return t.kind == Tok::Symbol && t.text == s;
}

bool Parser::is_kw(std::string_view s, size_t k) const {
    Token const& t = peek(k);
    return t.kind == Tok::Ident && t.text == s;
}

bool Parser::eat_sym(std::string_view s) {
    if (!is_sym(s)) return false;
    next();
    return true;
}

// Records an error and returns null so that callers can write `return fail(...)`. Later calls
// leave the stored error alone, so what is reported is the first problem met and not a follow-on
// from unwinding.
Node* Parser::fail(std::string msg, Position p) {
    if (!failed_) {
        failed_ = true;
        error_ = ParseError{std::move(msg), p};
    }
    return nullptr;
}

// Reports the current token as misplaced without consuming it. A token of kind Error already
// carries the tokenizer's message in its text, and operators known from other languages get a hint
// of their own before the general message at the end.
Node* Parser::unexpected() {
    Token const& t = peek();
    switch (t.kind) {
        case Tok::Error: return fail(t.text, t.pos);
        case Tok::End: return fail("Script is incomplete", t.pos);
        case Tok::String: return fail("Unexpected '" + quote_like(t.text) + "'", t.pos);
        case Tok::InterpBegin: return fail("Unexpected '`'", t.pos);
        case Tok::InterpClose:
        case Tok::InterpEnd: return fail("Unexpected '}'", t.pos);
        default: break;
    }
    std::string const& s = t.text;
    if (s == "===")
        return fail("'===' is not a valid operator. This is not JavaScript! Should it be '=='?", t.pos);
    if (s == "!==")
        return fail("'!==' is not a valid operator. This is not JavaScript! Should it be '!='?", t.pos);
    if (s == "->") return fail("'->' is not a valid symbol. This is not C or C++!", t.pos);
    if (s == "<-") return fail("'<-' is not a valid symbol. This is not Go! Should it be '<='?", t.pos);
    if (s == ":=")
        return fail(
            "':=' is not a valid assignment operator. This is not Go or Pascal! Should it be simply '='?",
            t.pos);
    if (s == ":;") return fail("':;' is not a valid symbol. Should it be '::'?", t.pos);
    if (s == "::<") return fail("'::<>' is not a valid symbol. This is not Rust! Should it be '::'?", t.pos);
    if (s == "(*")
        return fail("'(* .. *)' is not a valid comment format. This is not Pascal! Should it be '/* .. */'?",
                    t.pos);
    if (s == "#" && is_sym("{", 1)) return fail("'#' is not a valid symbol. Should it be '#{'?", t.pos);
    if (s == "?" || s == "#" || s == "@" || s == "$" || s == "~" || s == "!." || s == "..." || s == "++" ||
        s == "--" || s == "<|" || s == "|>" || s == "*)")
        return fail("'" + s + "' is a reserved symbol", t.pos);
    if (t.kind == Tok::Ident && is_reserved(s) && !is_keyword(s))
        return fail("'" + s + "' is a reserved keyword", t.pos);
    return fail("Unexpected '" + s + "'", t.pos);
}

std::string quote_like(std::string const& s) { return "\"" + s + "\""; }

bool Parser::expect_sym(std::string_view s, std::string_view description) {
    if (eat_sym(s)) return true;
    // A tokenizer error at this spot is reported in place of the missing symbol, since it is the
    // real cause.
    if (peek().kind == Tok::Error) {
        unexpected();
        return false;
    }
    fail("Expecting '" + std::string(s) + "' " + std::string(description), peek().pos);
    return false;
}

// Creates a node inside the program, which owns it; the tree links nodes by raw pointer, so the
// container must keep addresses stable as it grows. `pushers_` counts the kinds of node that can
// add locals to a scope.
Node* Parser::node(NodeKind k, Position p) {
    Node& n = prog_->nodes.emplace_back();
    n.kind = k;
    n.pos = p;
    if (k == NodeKind::Let || k == NodeKind::For || k == NodeKind::Try) ++pushers_;
    return &n;
}

// Counts one more level of nesting and fails past the limit; a successful call is paired with
// `leave`. A limit of 0 or above 1024 becomes 1024. Two counters are needed because `depth_`
// restarts at 0 in a function body while `total_depth_` carries on, so the native recursion stays
// bounded across that restart. With a limit of 2, the third nested level fails.
bool Parser::enter(Position p) {
    size_t limit = scope_ && !scope_->top ? limits_.max_fn_expr_depth : limits_.max_expr_depth;
    if (limit == 0 || limit > kHardDepth) limit = kHardDepth;
    ++total_depth_;
    if (++depth_ > limit || total_depth_ > kHardDepth) {
        fail("Expression exceeds maximum complexity", p);
        return false;
    }
    return true;
}

// Returns true when the name is refused, with the error already recorded, so the caller just
// returns null.
bool Parser::reserved_name(std::string const& name, Position p) {
    if (is_keyword(name) || is_reserved(name)) {
        fail("'" + name + "' is a reserved keyword", p);
        return true;
    }
    return false;
}

// ---- statements ----

bool Parser::self_terminated(Node const* n) const {
    // These statements end with their own block and need no `;` before the next one.
    switch (n->kind) {
        case NodeKind::If:
        case NodeKind::Switch:
        case NodeKind::Loop:
        case NodeKind::For:
        case NodeKind::Block:
        case NodeKind::Try:
        case NodeKind::Empty: return true;
        // `do` loops share this node kind with op 1; they end in a condition, not a block, so a
        // separator must follow. A loop with `kUntil` set needs one too.
        case NodeKind::While: return !(n->flags & kUntil) && n->op == 0;
        default: return false;
    }
}

// Parses statements up to a closing token, which is left for the caller to consume. An empty
// `close` means the end of the script, "${" means the end of an interpolation, and other values
// name a symbol. Unless `top` is set, the locals and modules added inside are dropped at the end,
// which frees their slots for the next block.
Node* Parser::statement_list_until(std::string_view close, Position open, bool top) {
    Node* blk = node(NodeKind::Block, open);
    size_t mark = scope_->locals.size();
    size_t const outer_mark = block_mark_;
    size_t const evals = evals_;
    // From here on `let` looks for an earlier declaration of its name no further back than this
    // block. `restore` puts the outer mark back on every way out, including the early returns.
    block_mark_ = mark;
    struct Restore {
        size_t& to;
        size_t v;
        ~Restore() { to = v; }
    } restore{block_mark_, outer_mark};
    size_t module_mark = modules_.size();
    bool imports = false;
    while (true) {
        while (eat_sym(";")) {}
        Token const& t = peek();
        if (close.empty() ? t.kind == Tok::End : (close == "${" ? t.kind == Tok::InterpClose : is_sym(close)))
            break;
        if (t.kind == Tok::End) {
            if (close == "}") return fail("Expecting '}' to terminate this block", t.pos);
            return unexpected();
        }
        Node* s = statement();
        if (!s) return nullptr;
        // A function definition comes back as an Empty node with `fn` set. It is already in the
        // program's library, so nothing is left to run and it stays out of the list.
        if (s->kind != NodeKind::Empty || s->fn == nullptr) blk->list.push_back(s);
        imports |= s->kind == NodeKind::Import;
        Token const& after = peek();
        bool at_close = close.empty() ? after.kind == Tok::End
                                      : (close == "${" ? after.kind == Tok::InterpClose : is_sym(close));
        // The separator or closing token is not consumed here; the top of the loop skips any run
        // of `;` and then tests for the close.
        if (is_sym(";") || at_close || self_terminated(s)) continue;
        if (after.kind == Tok::End) return fail("Script is incomplete", after.pos);
        if (after.kind == Tok::Error) return unexpected();
        if (after.kind == Tok::Symbol) {
            static constexpr std::string_view kMisused[] = {"===", "!==", "->", "<-", ":=", ":;", "::<",
                                                            "(*",  "?",   "#",  "@",  "$",  "~",  "!.",
                                                            "...", "++",  "--", "<|", "|>", "*)"};
            // For these symbols a specific message from `unexpected` helps more than a complaint
            // about a missing `;`.
            for (auto m : kMisused)
                if (after.text == m) return unexpected();
        }
        return fail("Expecting ';' to terminate this statement", after.pos);
    }
    // Modules imported in a block go at its end, like its variables.
    // Variables `eval` declares belong to the block too.
    blk->no_locals = scope_->locals.size() == mark && !imports && evals_ == evals;
    if (!top) {
        scope_->locals.resize(mark);
        modules_.resize(module_mark);
    }
    return blk;
}

// Parses a braced block. The call to `enter` also matters to declarations: inside a block `depth_`
// is above 0, and that is how `statement` and `let_statement` tell nested code from the global
// level.
Node* Parser::block() {
    Position p = peek().pos;
    if (!is_sym("{")) {
        if (peek().kind == Tok::Error) return unexpected();
        return fail("Expecting '{' to start a statement block", p);
    }
    next();
    if (!enter(p)) return nullptr;
    Node* b = statement_list_until("}", p, false);
    leave();
    if (!b) return nullptr;
    next();  // '}'
    return b;
}

// A literal, or an array or map literal of literals.
static bool is_constant_expr(Node const* n) {
    if (n->kind == NodeKind::Literal) return true;
    // An empty array counts as constant, as `all_of` holds for an empty list. So `[] = 1` is
    // reported as assigning to a constant value, while `[x] = 1` gets the general message.
    if (n->kind != NodeKind::Array && n->kind != NodeKind::MapLit) return false;
    return std::all_of(n->list.begin(), n->list.end(), [](Node const* e) { return is_constant_expr(e); });
}

Node* Parser::statement() {
    Token const& t = peek();
    Position p = t.pos;
    if (t.kind == Tok::Ident) {
        std::string const& w = t.text;
        if (w == "let" || w == "const") {
            next();
            return let_statement(w == "const");
        }
        if (w == "fn" || (w == "private" && is_kw("fn", 1))) {
            bool priv = w == "private";
            if (priv) next();
            // The global level means the top scope with no open nesting; text parsed for `eval`
            // may not define functions at all.
            if (!scope_->top || depth_ > 0 || limits_.for_eval)
                return fail(
                    "Function definitions must be at global level and cannot be inside a block or another "
                    "function",
                    peek().pos);
            next();
            return fn_definition(priv);
        }
        if (w == "private") {
            next();
            return fail("Expecting 'fn' following 'private'", peek().pos);
        }
        if (w == "import") return import_statement();
        if (w == "export") return export_statement();
        // The boolean decides whether the word was handled, not `n`, so a null `n` is passed up as
        // a failure instead of falling through to `expr`.
        if (Node* n = nullptr; block_keyword(w, p, n)) return n;
    }
    if (is_sym("{")) return block();
    Node* lhs = expr();
    if (!lhs) return nullptr;
    static constexpr std::pair<std::string_view, BinOp> kOpAssign[] = {
        {"+=", BinOp::Add},    {"-=", BinOp::Sub},    {"*=", BinOp::Mul},   {"/=", BinOp::Div},
        {"%=", BinOp::Mod},    {"**=", BinOp::Pow},   {"<<=", BinOp::Shl},  {">>=", BinOp::Shr},
        {">>>=", BinOp::UShr}, {"&=", BinOp::BitAnd}, {"|=", BinOp::BitOr}, {"^=", BinOp::BitXor},
    };
    bool plain = is_sym("=");
    int op = -1;
    for (auto& [s, o] : kOpAssign)
        if (is_sym(s)) op = static_cast<int>(o);
    // With no assignment operator after it, the expression is the whole statement.
    if (!plain && op < 0) return lhs;
    Position ap = peek().pos;
    // The target must be a variable, `this`, or an index/property chain on one.
    Node* root = lhs;
    while (root->kind == NodeKind::Index || root->kind == NodeKind::Prop) root = root->a;
    bool valid = root->kind == NodeKind::Var || root->kind == NodeKind::Capture ||
                 root->kind == NodeKind::GlobalVar || root->kind == NodeKind::This;
    if (!valid) {
        // In `a && b = c` the left side has already been parsed as a logical expression, which
        // usually means that `==` was intended.
        if (lhs->kind == NodeKind::And || lhs->kind == NodeKind::Or)
            return fail("Possibly a typo of '=='?", ap);
        if (is_constant_expr(lhs)) return fail("Cannot assign to a constant value", lhs->pos);
        return fail("Expression cannot be assigned to", lhs->pos);
    }
    // This covers a direct assignment to a constant local, where `root` and `lhs` are the same
    // node. For `c.x = 1` the left side is a property node, so this test does not apply.
    if (lhs->kind == NodeKind::Var && scope_->locals[root->slot].constant)
        return fail("Cannot assign to constant " + root->name, lhs->pos);
    next();
    Node* rhs = expr();
    if (!rhs) return nullptr;
    // The node takes the position of the operator, not that of the target, so `ap` is read before
    // the operator is consumed.
    Node* n = node(plain ? NodeKind::Assign : NodeKind::OpAssign, ap);
    n->op = plain ? 0 : static_cast<uint8_t>(op);
    n->a = lhs;
    n->b = rhs;
    return n;
}

// Declares a variable or constant, with the keyword already consumed. The slot is the index of the
// name in `scope_->locals`.
Node* Parser::let_statement(bool constant) {
    Token const& t = peek();
    if (t.kind != Tok::Ident) {
        if (t.kind == Tok::Error) return unexpected();
        return fail("Expecting name of a variable", t.pos);
    }
    std::string name = t.text;
    Position p = t.pos;
    if (reserved_name(name, p)) return nullptr;
    next();
    Node* n = node(NodeKind::Let, p);
    n->name = name;
    if (constant) n->flags |= kConst;
    // The initial value is parsed before the name is declared, so in `let x = x + 1` the
    // right-hand `x` refers to an earlier variable.
    if (eat_sym("=")) {
        n->a = expr();
        if (!n->a) return nullptr;
    }
    // A name declared again in the same block keeps its slot.
    for (size_t i = scope_->locals.size(); i-- > block_mark_;) {
        // The search runs from the newest local back to `block_mark_`. In a function with
        // parameters `a` and `b` the mark of the body is 2, so `let a` there does not reuse slot 0
        // but gets slot 2 and shadows the parameter.
        if (scope_->locals[i].name != name) continue;
        scope_->locals[i].constant = constant;
        n->slot = static_cast<int32_t>(i);
        n->slot2 = kLetAgain;
        // Slots of global constants are gathered by name, so that `run` can fill in `global::X`.
        if (constant && scope_->top && depth_ == 0) top_consts_[name].push_back(n->slot);
        return n;
    }
    n->slot = static_cast<int32_t>(scope_->locals.size());
    scope_->locals.push_back({name, constant});
    if (scope_->top && depth_ == 0) {
        // Slots may start above 0, because `run` places the outer locals first. With two of them,
        // the first `let` gets slot 2 and the list grows to three entries, the first two left
        // empty.
        if (prog_->top_names.size() <= static_cast<size_t>(n->slot)) prog_->top_names.resize(n->slot + 1);
        prog_->top_names[n->slot] = name;
        if (constant) top_consts_[name].push_back(n->slot);
    }
    return n;
}

// Parses a definition from the token after `fn` and adds it to the program. An optional type
// before the name, as in `fn int.double()`, is kept in `this_type`.
Node* Parser::fn_definition(bool is_private) {
    Position p = peek().pos;
    std::string this_type;
    Token const* t = &peek();
    if ((t->kind == Tok::Ident || t->kind == Tok::String) && is_sym(".", 1)) {
        this_type = t->text;
        // The short names are mapped to one spelling, so `int.f` and `i64.f` count as the same
        // type in the duplicate check below.
        if (this_type == "int") this_type = "i64";
        if (this_type == "float") this_type = "f64";
        next();
        next();
        t = &peek();
    }
    if (t->kind != Tok::Ident) return fail("Expecting function name in function declaration", t->pos);
    std::string name = t->text;
    if (reserved_name(name, t->pos)) return nullptr;
    next();
    if (!is_sym("(")) return fail("Expecting parameters for function " + name, peek().pos);
    next();
    auto def = std::make_shared<FnDef>();
    def->name = name;
    def->is_private = is_private;
    def->this_type = this_type;
    // A plain pointer, because the program holds the definition through a shared pointer and
    // owning it back would form a cycle.
    def->program = prog_.get();
    while (!is_sym(")")) {
        Token const& pt = peek();
        if (pt.kind != Tok::Ident) {
            if (pt.kind == Tok::End)
                return fail("Expecting ')' to close the parameters list of function '" + name + "'", pt.pos);
            return fail("Expecting name of a variable", pt.pos);
        }
        if (reserved_name(pt.text, pt.pos)) return nullptr;
        if (std::find(def->params.begin(), def->params.end(), pt.text) != def->params.end())
            return fail("Duplicated parameter " + pt.text + " for function " + name, pt.pos);
        def->params.push_back(pt.text);
        next();
        // After a comma the loop condition tests for `)` again, so a trailing comma as in `fn
        // f(a,)` is accepted.
        if (is_sym(")")) break;
        if (!expect_sym(",", "to separate the parameters of function '" + name + "'")) return nullptr;
    }
    next();
    // A definition is refused when the one found for this name and parameter count also has the
    // same type prefix.
    if (prog_->lib->find(name, def->params.size()) &&
        prog_->lib->find(name, def->params.size())->this_type == this_type) {
        size_t n = def->params.size();
        std::string count = n == 0   ? "no parameters"
                            : n == 1 ? "1 parameter"
                                     : std::to_string(n) + " parameters";
        return fail("Function " + name + " with " + count + " already exists", p);
    }
    // A limit of 0 means no limit. With a limit of 2, the third definition fails.
    if (limits_.max_functions && ++fn_count_ > limits_.max_functions)
        return fail("Number of functions defined exceeds maximum limit", p);
    if (!is_sym("{")) return fail("Expecting body statement block for function " + name, peek().pos);
    // The body gets a scope of its own with no parent, so the script's locals are not in it.
    // Parameters take the first slots in order, and variables of the body follow them.
    FnScope fs;
    fs.parent = nullptr;
    fs.def = def.get();
    for (auto& prm : def->params) fs.locals.push_back({prm, false});
    FnScope* saved = scope_;
    scope_ = &fs;
    size_t saved_depth = depth_;
    depth_ = 0;
    def->body = block();
    depth_ = saved_depth;
    // The old scope goes back before the body is checked, because `fs` lives on this stack frame
    // and `scope_` must not keep pointing to it.
    scope_ = saved;
    if (!def->body) return nullptr;
    // The function joins the library after its body is parsed, so lookups made during the body do
    // not find it yet. Bare names of functions are therefore settled at the end of `run`.
    prog_->lib->add(def.get());
    prog_->fns.push_back(def);
    Node* n = node(NodeKind::Empty, p);
    n->fn = def.get();
    return n;
}

// Parses `if` with its branches. An `else if` recurses before `leave`, so a chain uses up depth:
// starting from depth 0, the third `if` of a chain sits at depth 3 and its block at depth 4.
Node* Parser::if_expr() {
    Position p = next().pos;  // 'if'
    Node* n = node(NodeKind::If, p);
    if (!enter(p)) return nullptr;
    n->a = condition("if");
    if (!n->a) return nullptr;
    // The condition stops in front of a single `=`, so `if a = b {` ends up here.
    if (is_sym("=")) return fail("Possibly a typo of '=='?", peek().pos);
    n->b = block();
    if (!n->b) return nullptr;
    if (is_kw("else")) {
        next();
        n->c = is_kw("if") ? if_expr() : block();
        if (!n->c) return nullptr;
    }
    leave();
    return n;
}

// Parses the condition and body of a loop that tests first. The caller must have moved past the
// keyword, unlike in `loop_expr`, which consumes its own. `loops` is raised around the body alone,
// so the condition does not count as being inside the loop.
Node* Parser::while_expr(bool until, Position p) {
    Node* n = node(NodeKind::While, p);
    if (until) n->flags |= kUntil;
    n->a = condition("while");
    if (!n->a) return nullptr;
    ++scope_->loops;
    n->b = block();
    --scope_->loops;
    return n->b ? n : nullptr;
}

Node* Parser::loop_expr(Position p) {
    next();
    Node* n = node(NodeKind::Loop, p);
    ++scope_->loops;
    n->a = block();
    --scope_->loops;
    return n->a ? n : nullptr;
}

// Parses a loop that runs its body first, as a While node with op 1. The word after the body
// decides the sense of the test: `until` sets `kUntil`, `while` leaves it clear.
Node* Parser::do_expr() {
    Position p = next().pos;
    Node* n = node(NodeKind::While, p);
    n->op = 1;  // body first
    ++scope_->loops;
    n->b = block();
    --scope_->loops;
    if (!n->b) return nullptr;
    if (is_kw("until")) {
        n->flags |= kUntil;
    } else if (!is_kw("while")) {
        return fail("Expecting 'while' for the do statement", peek().pos);
    }
    next();
    n->a = condition(n->flags & kUntil ? "until" : "while");
    return n->a ? n : nullptr;
}

// Parses `for x in ...` or `for (x, i) in ...`, where the second name is the counter.
Node* Parser::for_loop() {
    Position p = next().pos;
    Node* n = node(NodeKind::For, p);
    bool paren = eat_sym("(");
    Token const& v = peek();
    if (v.kind != Tok::Ident) return fail("Expecting name of a variable", v.pos);
    if (reserved_name(v.text, v.pos)) return nullptr;
    std::string item = v.text, counter;
    next();
    if (paren) {
        if (!expect_sym(",", "after the iteration variable name")) return nullptr;
        Token const& c = peek();
        if (c.kind != Tok::Ident) return fail("Expecting name of a variable", c.pos);
        if (reserved_name(c.text, c.pos)) return nullptr;
        counter = c.text;
        if (counter == item) return fail("Duplicated variable name: " + counter, c.pos);
        next();
        if (!expect_sym(")", "to close the iteration variable")) return nullptr;
    }
    if (!is_kw("in")) return fail("Expecting 'in' after the iteration variable", peek().pos);
    next();
    // The iterable is parsed before the loop variables are declared, so in `for x in x` the second
    // `x` refers to an outer variable.
    n->a = expr();
    if (!n->a) return nullptr;
    if (n->a->kind == NodeKind::MapLit)
        return fail("Expecting an iterable value, not an object map", n->a->pos);
    size_t mark = scope_->locals.size();
    // With three locals in scope, the item gets slot 3 and the counter slot 4, and variables of
    // the body start at 5. The order of the two pushes must match these numbers.
    n->slot = static_cast<int32_t>(mark);
    scope_->locals.push_back({item, false});
    if (!counter.empty()) {
        n->slot2 = static_cast<int32_t>(mark + 1);
        scope_->locals.push_back({counter, false});
    }
    ++scope_->loops;
    n->b = block();
    --scope_->loops;
    scope_->locals.resize(mark);
    return n->b ? n : nullptr;
}

// Parses `try` with a `catch`, a `finally` or both; at least one must follow.
Node* Parser::try_statement() {
    Position p = next().pos;
    Node* n = node(NodeKind::Try, p);
    n->a = block();
    if (!n->a) return nullptr;
    if (is_kw("catch")) {
        next();
        size_t mark = scope_->locals.size();
        if (eat_sym("(")) {
            Token const& v = peek();
            if (v.kind != Tok::Ident) return fail("Expecting name of a variable", v.pos);
            if (reserved_name(v.text, v.pos)) return nullptr;
            n->slot = static_cast<int32_t>(mark);
            scope_->locals.push_back({v.text, false});
            next();
            if (!expect_sym(")", "to enclose the catch variable")) return nullptr;
        }
        n->b = block();
        // The catch variable goes out of scope here, before `finally` is parsed, so that block
        // cannot see it.
        scope_->locals.resize(mark);
        if (!n->b) return nullptr;
    }
    if (is_kw("finally")) {
        next();
        n->c = block();
        if (!n->c) return nullptr;
    }
    if (!n->b && !n->c) return fail("Expecting 'catch' for the 'try' statement", peek().pos);
    return n;
}

// Parses a switch into a list of cases and an optional default. Alternatives joined by `|` become
// separate cases, each with its own value or range.
Node* Parser::switch_expr() {
    Position p = next().pos;
    Node* n = node(NodeKind::Switch, p);
    if (!enter(p)) return nullptr;
    n->a = expr();
    if (!n->a) return nullptr;
    if (!expect_sym("{", "to start a switch block")) return nullptr;
    bool seen_range = false;
    while (!is_sym("}")) {
        if (peek().kind == Tok::End) return fail("Expecting '}' to end this switch block", peek().pos);
        // Reached when another item follows `_`, which must come last.
        if (n->default_case) return fail("Default switch case must be the last", peek().pos);
        std::vector<SwitchCase> group;
        bool is_default = false;
        if (peek().kind == Tok::Underscore) {
            next();
            is_default = true;
        } else {
            while (true) {
                // Above `|`, which separates alternatives.
                Node* lit = binary(31);
                if (!lit) return nullptr;
                SwitchCase c;
                // Two integer literals around a range operator make a range case: `1..5` gives
                // from 1 and to 5, with `inclusive` taken from the flag on the node. Other
                // expressions must reduce to a literal value.
                if (lit->kind == NodeKind::Range && lit->a && lit->b && lit->a->kind == NodeKind::Literal &&
                    lit->b->kind == NodeKind::Literal && lit->a->value.kind() == Kind::Int &&
                    lit->b->value.kind() == Kind::Int) {
                    c.is_range = true;
                    c.inclusive = lit->flags & kInclusive;
                    c.from = lit->a->value.as_int();
                    c.to = lit->b->value.as_int();
                    seen_range = true;
                } else if (literal_value(lit, c.value)) {
                    // `seen_range` holds for the whole switch, so `1..5 | 7` is refused as well as
                    // a 7 in a later case. Strings and further ranges may still follow.
                    if (seen_range && (c.value.kind() == Kind::Int || c.value.kind() == Kind::Float))
                        return fail("Numeric switch case cannot follow a range case", lit->pos);
                } else {
                    return fail("Expecting a literal expression", lit->pos);
                }
                group.push_back(std::move(c));
                if (!eat_sym("|")) break;
            }
        }
        Node* cond = nullptr;
        if (is_kw("if")) {
            if (is_default) return fail("This switch case cannot have a condition", peek().pos);
            next();
            cond = condition("if");
            if (!cond) return nullptr;
        }
        if (!expect_sym("=>", "in this switch case")) return nullptr;
        size_t mark = scope_->locals.size();
        Node* body = statement();
        // The body may be a bare `let` with no block around it to drop the variable, so its slot
        // is freed here.
        scope_->locals.resize(mark);
        if (!body) return nullptr;
        if (is_default) {
            n->default_case = body;
        } else {
            // Alternatives share the same nodes: `1 | 2 if x => y` yields two cases that point to
            // one condition and one body. A pass that changes nodes in place would reach them
            // twice.
            for (auto& c : group) {
                c.cond = cond;
                c.body = body;
                n->cases.push_back(std::move(c));
            }
        }
        if (is_sym("}")) break;
        // The comma may be left out after a body that is a block.
        if (!eat_sym(",") && body->kind != NodeKind::Block)
            return fail("Expecting ',' to separate the items in this switch block", peek().pos);
    }
    next();
    leave();
    return n;
}

// Parses the whole script, then settles what had to wait until every declaration was known.
expected<std::shared_ptr<Program>, ParseError> Parser::run() {
    FnScope top;
    top.top = true;
    for (auto const& name : limits_.outer_locals) {
        // A leading `!` marks an outer constant: "!LIMIT" becomes the constant `LIMIT`. Outer
        // names take the first slots in the order given, ahead of the script's own variables.
        bool constant = name.starts_with("!");
        top.locals.push_back({constant ? name.substr(1) : name, constant});
    }
    scope_ = &top;
    Node* body = statement_list_until("", {1, 1}, true);
    if (!body || failed_) return platform::unexpected<ParseError>(error_);
    prog_->body = body;
    // A bare name of a script function is a pointer to it.
    for (Node* n : unresolved_) {
        // This waits for the end because a function may be defined after its name is used. The
        // node is rewritten in place, so whatever points to it sees the literal; when parsing a
        // module, names are left as they are.
        if (limits_.module || !prog_->lib->has_name(n->name)) continue;
        n->kind = NodeKind::Literal;
        n->value = Value::fn(n->name);
    }
    // `global::X` may name a constant declared further down.
    for (Node* n : global_refs_) {
        // The node receives the slots of all global constants recorded under this name, or an
        // empty array if there are none.
        std::vector<Value> slots;
        if (auto it = top_consts_.find(n->name); it != top_consts_.end())
            for (int32_t s : it->second) slots.push_back(Value::integer(s));
        n->value = Value::array(std::move(slots));
    }
    // Strict mode reports the first undeclared name that is neither a script function nor in the
    // list of known variables. Testing sooner would reject functions defined further down.
    if (limits_.strict_variables) {
        auto const& known = limits_.known_variables;
        for (auto const& [name, pos] : undeclared_) {
            if (prog_->lib->has_name(name) || std::find(known.begin(), known.end(), name) != known.end())
                continue;
            return platform::unexpected(ParseError{"Undefined variable: " + name, pos});
        }
    }
    return prog_;
}

}  // namespace detail

expected<std::shared_ptr<Program>, ParseError> parse_program(std::string_view text,
                                                             ParseLimits const& limits) {
    detail::Parser p(text, limits);
    return p.run();
}

// Lists the names a script uses but does not declare, by parsing it with default limits; a parse
// error is passed on.
expected<std::vector<UndeclaredName>, ParseError> undeclared_names(std::string_view text) {
    detail::Parser p(text, {});
    auto program = p.run();
    if (!program) return platform::unexpected(std::move(program).error());
    std::vector<UndeclaredName> out;
    for (auto const& [name, at] : p.undeclared()) {
        // Script functions are left out, and a name that occurs several times is listed once, with
        // the first position recorded for it.
        if ((*program)->lib->has_name(name)) continue;
        if (std::ranges::any_of(out, [&](UndeclaredName const& n) { return n.name == name; })) continue;
        out.push_back({name, at});
    }
    return out;
}

}  // namespace platform::rhai
