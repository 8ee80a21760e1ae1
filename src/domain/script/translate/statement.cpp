// Statement lowering and the control-flow scheme that runs JavaScript's
// labels, `break`/`continue` and `switch` fall-through in Rhai, which has
// loops but neither labels nor fall-through: flag variables and checks.
#include "domain/script/translate/chai.h"
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"

namespace domain::script::translate {

namespace {

// Each prefix includes its parenthesis, so a longer function name that merely begins alike does
// not match in lower_condition.
constexpr std::string_view kVariableReads[] = {"get_var(",        "get_env_var(",    "get_collection_var(",
                                               "get_global_var(", "get_folder_var(", "get_request_var("};

// Keeps loop_depth and continue_preludes in step for one loop body and undoes both on scope exit.
// It must be alive before loop_body pushes a label, because push_label records the current depth
// as the label's own.
struct LoopScope {
    LowerContext& ctx;
    LoopScope(LowerContext& c, std::optional<std::string> prelude) : ctx(c) {
        ++ctx.loop_depth;
        ctx.continue_preludes.push_back(std::move(prelude));
    }
    ~LoopScope() {
        ctx.continue_preludes.pop_back();
        --ctx.loop_depth;
    }
};

// Lowers a loop's body, inside the label's flags when the loop has one.
void loop_body(LowerContext& ctx, js::Node const& body, std::optional<std::string_view> label,
               std::optional<std::string> const& prelude, std::string& out) {
    if (!label) {
        lower_statement(ctx, body, out);
        return;
    }
    // The flags are declared inside the loop, so each pass starts with both false. The label is
    // popped after the checks, which are generated from ctx.labels.
    push_label(ctx, *label, prelude, out);
    lower_statement(ctx, body, out);
    write_label_checks(ctx, out);
    ctx.labels.pop_back();
}

void lower_while(LowerContext& ctx, js::Loop const& loop, std::optional<std::string_view> label,
                 std::string& out) {
    // A `continue` in the output returns to this head and tests again by itself, so no continue
    // prelude is needed.
    ctx.emit(out, {"while ", lower_condition(ctx, *loop.test), " {"});
    ++ctx.indent;
    {
        LoopScope scope(ctx, std::nullopt);
        loop_body(ctx, *loop.body, label, std::nullopt, out);
    }
    --ctx.indent;
    ctx.emit(out, "}");
}

void lower_do_while(LowerContext& ctx, js::Loop const& loop, std::optional<std::string_view> label,
                    std::string& out) {
    ctx.emit(out, "{");
    ++ctx.indent;
    ctx.emit(out, "loop {");
    ++ctx.indent;
    // The test stands at the bottom of an endless `loop`, where a plain `continue` would skip it.
    // The prelude is the same test as text, written ahead of such jumps: with lowered test T,
    // `continue` becomes `if !(T) { break; }; continue;`. Its `break` ends the right loop only
    // when written at that loop's own depth.
    std::string prelude = "if !(" + lower_condition(ctx, *loop.test) + ") { break; }";
    {
        LoopScope scope(ctx, prelude);
        loop_body(ctx, *loop.body, label, prelude, out);
    }
    ctx.emit(out, prelude);
    --ctx.indent;
    ctx.emit(out, "}");
    --ctx.indent;
    ctx.emit(out, "}");
}

void lower_for_in(LowerContext& ctx, js::ForIn const& loop, std::optional<std::string_view> label,
                  std::string& out) {
    bool of = loop.kind == js::Kind::for_of_statement;
    auto source = lower_expression(ctx, *loop.right);
    auto item = bind_loop_item(ctx, *loop.left, of && loop.is_await);
    ctx.emit(out, "for " + item.variable + (of ? " in js_iter(" : " in js_object_keys(") + source + ") {");
    ++ctx.indent;
    for (auto const& line : item.prelude) ctx.emit(out, line);
    {
        LoopScope scope(ctx, std::nullopt);
        loop_body(ctx, *loop.body, label, std::nullopt, out);
    }
    --ctx.indent;
    ctx.emit(out, "}");
}

// Must name the kinds that dispatch sends to lower_loop. A labeled loop left out here would be
// wrapped in lower_labeled's one-pass `loop`, and a `continue` to its label would act on the
// wrapper.
bool is_loop(js::Node const& node) {
    switch (node.kind) {
        case js::Kind::while_statement:
        case js::Kind::for_statement:
        case js::Kind::for_in_statement:
        case js::Kind::for_of_statement:
        case js::Kind::do_while_statement: return true;
        default: return false;
    }
}

void lower_loop(LowerContext& ctx, js::Node const& node, std::optional<std::string_view> label,
                std::string& out) {
    switch (node.kind) {
        case js::Kind::while_statement: lower_while(ctx, js::as<js::Loop>(node), label, out); break;
        case js::Kind::do_while_statement: lower_do_while(ctx, js::as<js::Loop>(node), label, out); break;
        case js::Kind::for_statement: lower_for_statement(ctx, js::as<js::For>(node), label, out); break;
        default: lower_for_in(ctx, js::as<js::ForIn>(node), label, out); break;
    }
}

void lower_labeled(LowerContext& ctx, js::Labeled const& labeled, std::string& out) {
    auto name = labeled.label->name;
    if (is_loop(*labeled.body)) {
        lower_loop(ctx, *labeled.body, name, out);
        return;
    }
    // A labeled statement that is no loop runs in a `loop` of one pass, which gives `break label`
    // something to leave. In `a: { if (x) break a; y(); }` a plain `break;` then jumps over `y()`,
    // and otherwise the closing `break;` ends the pass.
    ctx.emit(out, "loop {");
    ++ctx.indent;
    // Raised before loop_body pushes the label, so a jump directly inside the wrapper finds equal
    // depths and needs no flag.
    ++ctx.loop_depth;
    loop_body(ctx, *labeled.body, name, std::nullopt, out);
    ctx.emit(out, "break;");
    --ctx.loop_depth;
    --ctx.indent;
    ctx.emit(out, "}");
}

LabelEntry const* find_label(LowerContext const& ctx, std::string_view name) {
    // Innermost label first. The returned pointer goes into ctx.labels and holds only until that
    // stack changes.
    for (auto it = ctx.labels.rbegin(); it != ctx.labels.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

void lower_jump(LowerContext& ctx, js::Jump const& jump, std::string& out) {
    bool is_break = jump.kind == js::Kind::break_statement;
    if (!jump.label) {
        if (is_break) {
            ctx.emit(out, "break;");
            return;
        }
        // Inside a switch, `continue` would restart the `loop` that stands for the switch, so a
        // flag carries it out and lower_switch makes the jump after the block. Equal depths mean
        // no loop lies between: a switch body at depth 2 uses the flag, while a `for` inside one
        // of its cases is at depth 3 and takes the plain path.
        if (!ctx.switch_stack.empty() && ctx.switch_stack.back().continue_flag &&
            ctx.switch_stack.back().loop_depth == ctx.loop_depth) {
            ctx.emit(out, *ctx.switch_stack.back().continue_flag + " = true;");
            ctx.emit(out, "break;");
            return;
        }
        if (!ctx.continue_preludes.empty() && ctx.continue_preludes.back())
            ctx.emit(out, {*ctx.continue_preludes.back(), ";"});
        ctx.emit(out, "continue;");
        return;
    }
    auto const* entry = find_label(ctx, jump.label->name);
    if (!entry) {
        lower_unsupported_statement(ctx, out, jump.span, is_break ? "labeled break" : "labeled continue");
        return;
    }
    if (entry->loop_depth == ctx.loop_depth) {
        if (is_break) {
            ctx.emit(out, "break;");
            return;
        }
        if (entry->continue_prelude) ctx.emit(out, {*entry->continue_prelude, ";"});
        ctx.emit(out, "continue;");
        return;
    }
    // From a deeper loop, `break` leaves just one level. The flag remembers the target, and the
    // checks that lower_statement writes after each statement pass the jump outward.
    ctx.emit(out, (is_break ? entry->break_flag : entry->continue_flag) + " = true;");
    ctx.emit(out, "break;");
}

void lower_switch(LowerContext& ctx, js::Switch const& sw, std::string& out) {
    auto d = lower_expression(ctx, *sw.discriminant);
    std::optional<std::string> flag;
    // Declared outside the block below, since the check after the switch must still see it. At
    // depth 0 there is nothing to continue, so no flag is made.
    if (ctx.loop_depth != 0) {
        flag = ctx.fresh_name("switch_continue");
        ctx.emit(out, "let " + *flag + " = false;");
    }
    ctx.emit(out, "{");
    ++ctx.indent;
    ctx.emit(out, {"let __sw = ", d, ";"});
    ctx.emit(out, "loop {");
    ++ctx.indent;
    {
        // The switch's own `loop` counts as a level, so a labeled jump out of a case sees a
        // different depth and goes through flags.
        ++ctx.loop_depth;
        ctx.switch_stack.push_back({flag, ctx.loop_depth});
        ctx.emit(out, "let __switch_start = -1;");
        ctx.emit(out, "let __switch_active = false;");
        std::optional<std::size_t> default_index;
        // Picks a start index, testing cases in source order; `__switch_start < 0 &&` keeps later
        // tests from being evaluated after a match. The default applies only when no test matched,
        // wherever it stands. With `case 1`, `default`, `case 2`, the value 2 gives start 2 and
        // skips the default, while 9 gives start 1.
        for (std::size_t i = 0; i < sw.cases.size(); ++i) {
            auto const* c = sw.cases[i];
            if (!c->test) {
                if (!default_index) default_index = i;
                continue;
            }
            ctx.emit(out, "if __switch_start < 0 && (js_eq(__sw, " + lower_expression(ctx, *c->test) +
                              ")) { __switch_start = " + std::to_string(i) + "; }");
        }
        if (default_index)
            ctx.emit(out,
                     "if __switch_start < 0 { __switch_start = " + std::to_string(*default_index) + "; }");
        // Runs the bodies in order. `__switch_active` is set at the start index and not cleared
        // again, which gives fall-through: start 1 in the example above runs the default and then
        // `case 2`, unless a `break` leaves the loop.
        for (std::size_t i = 0; i < sw.cases.size(); ++i) {
            ctx.emit(out, "if __switch_start == " + std::to_string(i) + " { __switch_active = true; }");
            ctx.emit(out, "if __switch_active {");
            ++ctx.indent;
            lower_statement_list(ctx, sw.cases[i]->consequent, out);
            --ctx.indent;
            ctx.emit(out, "}");
        }
        ctx.switch_stack.pop_back();
        // Ends the single pass; without it the `loop` would start the switch over.
        ctx.emit(out, "break;");
        --ctx.loop_depth;
    }
    --ctx.indent;
    ctx.emit(out, "}");
    --ctx.indent;
    ctx.emit(out, "}");
    // Back at the outer depth, the recorded `continue` is carried out, with the enclosing loop's
    // prelude in front as in lower_jump.
    if (flag) {
        std::string q;
        if (!ctx.continue_preludes.empty() && ctx.continue_preludes.back())
            q = *ctx.continue_preludes.back() + "; ";
        ctx.emit(out, "if " + *flag + " { " + q + "continue; }");
    }
}

void lower_try(LowerContext& ctx, js::Try const& t, std::string& out) {
    ctx.emit(out, "try {");
    ++ctx.indent;
    lower_statement_list(ctx, t.block->body, out);
    --ctx.indent;
    if (!t.handler) {
        ctx.emit(out, "}");
    } else {
        auto const* param = t.handler->param;
        std::string e;
        if (!param) {
            // A name of its own, so that an outer `err` stays visible inside.
            e = ctx.fresh_name("error");
        } else if (param->kind == js::Kind::binding_identifier) {
            auto name = js::as<js::Identifier>(*param).name;
            e = rhai_identifier(name);
            ctx.declare_name(name);
        } else {
            e = ctx.fresh_name("error");
        }
        ctx.emit(out, "} catch(" + e + ") {");
        ++ctx.indent;
        if (param) {
            // Comes first in the handler, so a pattern and the script's own code see the result of
            // js_caught and not the raw caught value. Without a parameter the script cannot read
            // the value, and the step is left out.
            ctx.emit(out, e + " = js_caught(" + e + ");");
            if (param->kind != js::Kind::binding_identifier)
                destructure_binding(ctx, *param, e, NameSet{}, out);
        }
        lower_statement_list(ctx, t.handler->body->body, out);
        --ctx.indent;
        ctx.emit(out, "}");
    }
    if (t.finalizer) {
        ctx.emit(out, "finally {");
        ++ctx.indent;
        lower_statement_list(ctx, t.finalizer->body, out);
        --ctx.indent;
        ctx.emit(out, "}");
    }
}

void lower_if(LowerContext& ctx, js::Conditional const& first, std::string& out) {
    ctx.emit(out, {"if ", lower_condition(ctx, *first.test), " {"});
    ++ctx.indent;
    lower_statement(ctx, *first.consequent, out);
    --ctx.indent;
    js::Node const* alt = first.alternate;
    // Following the `else if` chain in a loop keeps the output flat and spares a level of
    // recursion per branch.
    while (alt && alt->kind == js::Kind::if_statement) {
        auto const& next = js::as<js::Conditional>(*alt);
        ctx.emit(out, {"} else if ", lower_condition(ctx, *next.test), " {"});
        ++ctx.indent;
        lower_statement(ctx, *next.consequent, out);
        --ctx.indent;
        alt = next.alternate;
    }
    if (alt) {
        ctx.emit(out, "} else {");
        ++ctx.indent;
        lower_statement(ctx, *alt, out);
        --ctx.indent;
    }
    ctx.emit(out, "}");
}

void lower_expression_statement(LowerContext& ctx, js::Node const& expr, std::string& out) {
    if (expr.kind == js::Kind::call) {
        auto const& call = js::as<js::Call>(expr);
        if (call.callee->kind == js::Kind::static_member) {
            auto const& m = js::as<js::Member>(*call.callee);
            auto method = js::as<js::Identifier>(*m.property).name;
            auto path = member_names(m.object);
            // An empty path is ruled out here because `path[0]` is read next; from there the root
            // name's binding alone decides.
            if ((method == "append" || method == "delete" || method == "set") && !path.empty()) {
                auto it = ctx.bindings.find(path[0]);
                if (it != ctx.bindings.end() && it->second == "URLSearchParams") {
                    // The lowered call gives the changed list, which is stored back.
                    auto target = place_text(ctx, *m.object);
                    ctx.emit(out, {target, " = ", lower_expression(ctx, expr), ";"});
                    return;
                }
            }
        }
        if (auto text = lower_test_call(ctx, call)) {
            ctx.emit(out, {*text, ";"});
            return;
        }
    }
    if (auto text = lower_expect_fail(ctx, expr)) {
        ctx.emit(out, {*text, ";"});
        return;
    }
    if (is_chai_chain(expr)) {
        ctx.warning_mark = ctx.warnings.size();
        auto chain = flatten_member_chain(ctx, expr, true);
        if (auto text = lower_expect_chain(ctx, std::move(chain.links), expr.span))
            ctx.emit(out, {*text, ";"});
        else
            ctx.emit(out, {"js_unsupported(", quote(ctx.snippet(expr.span)),
                           "); // TODO (script): ", ctx.snippet(expr.span)});
        return;
    }
    // Set for this one lowering and cleared right after, so later expressions are not lowered with
    // a stale node pointer.
    ctx.statement_call = &expr;
    auto text = lower_expression_as_statement(ctx, expr);
    ctx.statement_call = nullptr;
    // A lodash mutator's result is assigned back to its target, as with the URLSearchParams calls
    // above.
    if (auto target = lodash_mutator_target(ctx, expr))
        ctx.emit(out, {*target, " = ", text, ";"});
    else
        ctx.emit(out, {text, ";"});
}

void lower_class_declaration(LowerContext& ctx, js::Class const& cls, std::string& out) {
    if (!cls.id) {
        lower_unsupported_statement(ctx, out, cls.span, "class");
        return;
    }
    auto name = cls.id->name;
    ctx.declare_name(name);
    // A predeclared or hoisted name already has its variable. A second `let` would shadow it, and
    // code bound to the first one would not see the class.
    bool already = (!ctx.predeclared.empty() && ctx.predeclared.back().contains(name)) ||
                   (!ctx.hoisted.empty() && ctx.hoisted.back().contains(name));
    // Registered before lower_class runs, so the class's own body already finds the name.
    ctx.class_names.emplace(name);
    auto r = rhai_identifier(name);
    if (!already) ctx.emit(out, {"let ", r, " = ();"});
    ctx.emit(out, r + " = " + lower_class(ctx, cls, r) + ";");
}

void dispatch(LowerContext& ctx, js::Node const& s, std::string& out) {
    switch (s.kind) {
        case js::Kind::block: lower_statement_list(ctx, js::as<js::Block>(s).body, out); break;
        case js::Kind::empty: break;
        case js::Kind::expression_statement:
            lower_expression_statement(ctx, *js::as<js::ExpressionStatement>(s).expression, out);
            break;
        case js::Kind::variable_declaration:
            lower_variable_declaration(ctx, js::as<js::VariableDeclaration>(s), out);
            break;
        case js::Kind::function_declaration:
            lower_function_declaration(ctx, js::as<js::Function>(s), out);
            break;
        case js::Kind::class_declaration: lower_class_declaration(ctx, js::as<js::Class>(s), out); break;
        case js::Kind::if_statement: lower_if(ctx, js::as<js::Conditional>(s), out); break;
        case js::Kind::while_statement:
        case js::Kind::for_statement:
        case js::Kind::for_in_statement:
        case js::Kind::for_of_statement:
        // A labeled loop comes through lower_labeled instead, which hands its name to lower_loop
        // so that the flags land inside the loop.
        case js::Kind::do_while_statement: lower_loop(ctx, s, std::nullopt, out); break;
        case js::Kind::labeled_statement: lower_labeled(ctx, js::as<js::Labeled>(s), out); break;
        case js::Kind::break_statement:
        case js::Kind::continue_statement: lower_jump(ctx, js::as<js::Jump>(s), out); break;
        case js::Kind::switch_statement: lower_switch(ctx, js::as<js::Switch>(s), out); break;
        case js::Kind::try_statement: lower_try(ctx, js::as<js::Try>(s), out); break;
        case js::Kind::return_statement: {
            auto const* arg = js::as<js::Argument>(s).argument;
            if (arg)
                ctx.emit(out, {"return ", lower_expression(ctx, *arg), ";"});
            else
                ctx.emit(out, "return;");
            break;
        }
        case js::Kind::throw_statement:
            ctx.emit(out, {"throw ", lower_expression(ctx, *js::as<js::Argument>(s).argument), ";"});
            break;
        default:
            // A breakpoint for a debugger that is never attached does nothing.
            if (auto snippet = ctx.snippet(s.span); snippet.starts_with("debugger")) {
                ctx.warn("unsupported statement: " + snippet, s.span);
                ctx.emit(out, "// TODO (script): " + snippet);
                break;
            }
            lower_unsupported_statement(ctx, out, s.span, "statement");
            break;
    }
}

}  // namespace

void lower_statement(LowerContext& ctx, js::Node const& statement, std::string& out) {
    // Lowering recurses with the nesting of the source, so when the stack runs low the statement
    // is replaced by an unsupported marker instead of being descended into.
    if (ctx.stack_low()) {
        lower_unsupported_statement(ctx, out, statement.span, "statement");
        return;
    }
    // Both marks are taken before any output, so an oversized translation can be withdrawn whole,
    // text and warnings together.
    auto before = out.size();
    auto mark = ctx.warnings.size();
    dispatch(ctx, statement, out);
    // Written after each statement, so a labeled jump out of a nested loop is noticed as soon as
    // that loop ends. With no labels open it adds nothing.
    write_label_checks(ctx, out);
    // Nesting can multiply text, for instance when a do-while test is repeated at each `continue`.
    // The cap ties the output, label checks included, to the statement's source span.
    if (out.size() - before > text_cap(statement.span)) {
        out.resize(before);
        ctx.warnings.resize(mark);
        lower_unsupported_statement(ctx, out, statement.span, "statement");
    }
}

std::string lower_condition(LowerContext& ctx, js::Node const& expression) {
    // Rhai conditions accept only booleans, so an expression not known to be one gets a test
    // written around it.
    if (is_boolean_expression(expression)) return lower_expression(ctx, expression);
    auto t = lower_expression(ctx, expression);
    // `get_var("a")` becomes `get_var("a") != ""`, while other text such as `x` becomes
    // `js_truthy(x)`.
    for (auto prefix : kVariableReads)
        if (t.starts_with(prefix)) return t + " != \"\"";
    return "js_truthy(" + t + ")";
}

// Call with loop_depth already raised for the label's loop: the depth stored here is what jumps
// and checks compare against.
void push_label(LowerContext& ctx, std::string_view label, std::optional<std::string> prelude,
                std::string& out) {
    auto b = ctx.fresh_name("break");
    auto c = ctx.fresh_name("continue");
    ctx.emit(out, "let " + b + " = false;");
    ctx.emit(out, "let " + c + " = false;");
    ctx.labels.push_back(
        {std::string(label), std::move(b), std::move(c), std::move(prelude), ctx.loop_depth});
}

// Take a label at depth 1 and a `break` to it at depth 3. The jump sets the flag and leaves the
// third loop; the check at depth 2 sees the flag, leaves it set and breaks again; the check at
// depth 1 clears it and makes the real jump.
void write_label_checks(LowerContext& ctx, std::string& out) {
    for (auto it = ctx.labels.rbegin(); it != ctx.labels.rend(); ++it) {
        auto const& e = *it;
        if (e.loop_depth == ctx.loop_depth) {
            ctx.emit(out, "if " + e.break_flag + " { " + e.break_flag + " = false; break; }");
            std::string k =
                e.continue_prelude ? *e.continue_prelude + "; continue;" : std::string("continue;");
            ctx.emit(out, "if " + e.continue_flag + " { " + e.continue_flag + " = false; " + k + " }");
        } else if (e.loop_depth < ctx.loop_depth) {
            ctx.emit(out, "if " + e.break_flag + " { break; }");
            ctx.emit(out, "if " + e.continue_flag + " { break; }");
        }
    }
}

// A function body starts with no enclosing loops, switches or labels, since JavaScript's jumps
// cannot cross a function. With the old stacks in place, label checks and continue flags of the
// outer code would be written into the new body.
BodyStacks::BodyStacks(LowerContext& ctx)
    : ctx_(ctx),
      switches_(std::move(ctx.switch_stack)),
      preludes_(std::move(ctx.continue_preludes)),
      labels_(std::move(ctx.labels)),
      loop_depth_(ctx.loop_depth) {
    // A moved-from container has no guaranteed content, so each is emptied explicitly.
    ctx.switch_stack.clear();
    ctx.continue_preludes.clear();
    ctx.labels.clear();
    ctx.loop_depth = 0;
}

// Puts the outer state back on every way out of the scope. Nested instances must end in reverse
// order, and the context must outlive them.
BodyStacks::~BodyStacks() {
    ctx_.switch_stack = std::move(switches_);
    ctx_.continue_preludes = std::move(preludes_);
    ctx_.labels = std::move(labels_);
    ctx_.loop_depth = loop_depth_;
}

}  // namespace domain::script::translate
