/*
 * Feeds whole scripts to parse_module and compares the outcome with literal expectations.
 * print_tree turns the resulting program into indented text, and that text is compared as a whole,
 * so node kinds, flags, child order and nesting are checked together. TreeTable takes scripts that
 * must parse without errors; ErrorTable takes broken ones and checks the messages and the tree
 * left over as well. The rows share no state, so they can be added or moved freely. A change to
 * what print_tree writes shows up here just like a change in the parser.
 */
#include "platform/js/parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/js/print.h"

namespace platform::js {
namespace {

// The expected text has one node per line, two spaces deeper than its parent. A line starts with
// the child's role where one is printed, such as `id:` or `body:`, then the node kind, then flags,
// an operator or a value: `param: binding_identifier a` is a parameter named a, and
// `function_declaration async generator` carries two flags. Parts that are absent in the script
// print no line, so `for (;;) break;` has only a `body:` line.
struct TreeCase {
    // Goes into SCOPED_TRACE only, so it can be reworded without touching what is checked.
    char const* name;
    // Ordinary C++ literals, so a backslash meant for JavaScript is doubled: `\\x41` reaches the
    // parser as `\x41`, while `\\\n` is a backslash and a real line break, which JavaScript drops
    // as a line continuation. In the template row `t\\t\r\nu` the CR LF becomes a single LF in
    // both the raw and the cooked text; the raw text keeps `\t` as two characters, the cooked text
    // has a tab.
    std::string script;
    // A raw literal that begins right after the opening parenthesis and ends with a line break.
    // Its indentation is part of the value, so it must not be reindented with the code around it.
    // Names that a declaration or a parameter introduces print as binding_identifier, while names
    // in an assignment target stay identifier: the parameter `{c}` has the value
    // `binding_identifier c`, the target `{a, ...}` the value `identifier a`.
    char const* tree;
};

// Each script parses without errors into exactly the printed tree.
TEST(JsParse, TreeTable) {
    // A comma with nothing before it makes a hole, one that closes an element does not: `[, a, ,
    // ...b, ]` has two holes, `[,]` one and `[1,]` none. An optional chain is wrapped in one chain
    // node that ends at parentheses, so in `(a?.b).c` the access to c lies outside it. Seventeen
    // hex F digits, 2^68 - 1, do not fit a double exactly and round to 2^68, printed as
    // 2.9514790517935283e+20. The parentheses that belong to if, while and do heads vanish, but
    // extra ones stay: `while ((d))` keeps one parenthesized node.
    TreeCase const cases[] = {
        {"declarations keep their kind, holes and rest", "var a; let b = 1, c; const [d, , ...e] = f;",
         R"(program
  variable_declaration var
    variable_declarator
      id: binding_identifier a
  variable_declaration let
    variable_declarator
      id: binding_identifier b
      init: numeric_literal 1
    variable_declarator
      id: binding_identifier c
  variable_declaration const
    variable_declarator
      id: array_pattern
        binding_identifier d
        hole
        rest: rest_element
          binding_identifier e
      init: identifier f
)"},
        {"function declaration with every parameter form",
         "async function* g(a, b = 1, {c}, ...d) { return; }",
         R"(program
  function_declaration async generator
    id: binding_identifier g
    param: binding_identifier a
    param: assignment_pattern
      left: binding_identifier b
      right: numeric_literal 1
    param: object_pattern
      binding_property shorthand
        key: identifier c
        value: binding_identifier c
    param: rest_element
      binding_identifier d
    body: block
      return_statement
)"},
        {"arrows with an expression or a block body", "x = async a => a; y = (b) => { return b };",
         R"(program
  expression_statement
    assignment =
      left: identifier x
      right: arrow_function async expression
        param: binding_identifier a
        body: identifier a
  expression_statement
    assignment =
      left: identifier y
      right: arrow_function
        param: binding_identifier b
        body: block
          return_statement
            identifier b
)"},
        {"class members of every kind",
         "class A extends B { constructor() { super(); } static m() {} get x() { return 1 } set x(v) {} #p = "
         "1; static q; [k]() {} static { } has() { return #p in this; } }\n(class {});",
         R"(program
  class_declaration
    id: binding_identifier A
    super: identifier B
    method_definition constructor
      key: identifier constructor
      value: function_expression
        body: block
          expression_statement
            call
              callee: super_expression
    method_definition method static
      key: identifier m
      value: function_expression
        body: block
    method_definition get
      key: identifier x
      value: function_expression
        body: block
          return_statement
            numeric_literal 1
    method_definition set
      key: identifier x
      value: function_expression
        param: binding_identifier v
        body: block
    property_definition
      key: private_name p
      value: numeric_literal 1
    property_definition static
      key: identifier q
    method_definition method computed
      key: identifier k
      value: function_expression
        body: block
    static_block
    method_definition method
      key: identifier has
      value: function_expression
        body: block
          return_statement
            private_in in
              left: private_name p
              right: this_expression
  expression_statement
    parenthesized
      class_expression
)"},
        {"heads of if, while and do lose their parentheses",
         "if (a) b; else c; while ((d)) e; do f; while (g)",
         R"(program
  if_statement
    test: identifier a
    then: expression_statement
      identifier b
    else: expression_statement
      identifier c
  while_statement
    test: parenthesized
      identifier d
    body: expression_statement
      identifier e
  do_while_statement
    test: identifier g
    body: expression_statement
      identifier f
)"},
        {"for loops of every form",
         "for (let i = 0; i < n; i++) {} for (;;) break; for (x of y) ; for (const k in o) ; for await "
         "(const v of s) ;",
         R"(program
  for_statement
    init: variable_declaration let
      variable_declarator
        id: binding_identifier i
        init: numeric_literal 0
    test: binary <
      left: identifier i
      right: identifier n
    update: update ++ postfix
      identifier i
    body: block
  for_statement
    body: break_statement
  for_of_statement
    left: identifier x
    right: identifier y
    body: empty
  for_in_statement
    left: variable_declaration const
      variable_declarator
        id: binding_identifier k
    right: identifier o
    body: empty
  for_of_statement await
    left: variable_declaration const
      variable_declarator
        id: binding_identifier v
    right: identifier s
    body: empty
)"},
        {"labels, break and continue", "outer: for (;;) { continue outer; break; }",
         R"(program
  labeled_statement
    label: identifier outer
    body: for_statement
      body: block
        continue_statement
          label: identifier outer
        break_statement
)"},
        {"switch, try, catch and finally",
         "switch (a) { case 1: case 2: b(); break; default: c } try { throw e } catch ({m}) {} finally { } "
         "try {} catch {}",
         R"(program
  switch_statement
    discriminant: identifier a
    switch_case
      test: numeric_literal 1
    switch_case
      test: numeric_literal 2
      expression_statement
        call
          callee: identifier b
      break_statement
    switch_case
      expression_statement
        identifier c
  try_statement
    block: block
      throw_statement
        identifier e
    handler: catch_clause
      param: object_pattern
        binding_property shorthand
          key: identifier m
          value: binding_identifier m
      body: block
    finalizer: block
  try_statement
    block: block
    handler: catch_clause
      body: block
)"},
        {"debugger, with, import and export are other statements",
         "debugger; with (o) {} import x from \"m\"; export default 1;",
         R"(program
  other_statement debugger
  other_statement with
  other_statement import
  other_statement export
)"},
        {"numbers are cooked from every notation",
         "1.5; 0x1F; 0o17; 0b101; 017; 08; 1_000_000; .5; 5.; 1e3; 0xFFFFFFFFFFFFFFFFF; 10n; 0x1Fn; 0b1_1n;",
         R"(program
  expression_statement
    numeric_literal 1.5
  expression_statement
    numeric_literal 31
  expression_statement
    numeric_literal 15
  expression_statement
    numeric_literal 5
  expression_statement
    numeric_literal 15
  expression_statement
    numeric_literal 8
  expression_statement
    numeric_literal 1000000
  expression_statement
    numeric_literal 0.5
  expression_statement
    numeric_literal 5
  expression_statement
    numeric_literal 1000
  expression_statement
    numeric_literal 2.9514790517935283e+20
  expression_statement
    bigint_literal 10n
  expression_statement
    bigint_literal 31n
  expression_statement
    bigint_literal 3n
)"},
        {"strings are cooked",
         "\"a\\\"b\\n\\x41\\u0042\\u{1F600}\\uD83D\\uDE00\\uD800\"; 'q\\'\\\\'; \"\\101\\0\\8\"; "
         "\"line\\\nnext\";",
         R"(program
  expression_statement
    string_literal "a\"b\nAB😀😀�"
  expression_statement
    string_literal "q'\\"
  expression_statement
    string_literal "A\08"
  expression_statement
    string_literal "linenext"
)"},
        {"other literals", "true; false; null; this; /a\\/b[/]/gi;",
         R"(program
  expression_statement
    boolean_literal true
  expression_statement
    boolean_literal false
  expression_statement
    null_literal
  expression_statement
    this_expression
  expression_statement
    regexp_literal /a\/b[/]/gi
)"},
        {"templates cook their quasis and keep the raw text", "`a${b}c${d}`; `line\\\nnext`; `t\\t\r\nu`;",
         R"(program
  expression_statement
    template_literal
      template_element raw="a" cooked="a"
      identifier b
      template_element raw="c" cooked="c"
      identifier d
      template_element raw="" cooked=""
  expression_statement
    template_literal
      template_element raw="line\\\nnext" cooked="linenext"
  expression_statement
    template_literal
      template_element raw="t\\t\nu" cooked="t\t\nu"
)"},
        {"tagged templates are their own node", "tag`x\\n${1}`; a.b`c`;",
         R"(program
  expression_statement
    tagged_template
      tag: identifier tag
      quasi: template_literal
        template_element raw="x\\n" cooked="x\n"
        numeric_literal 1
        template_element raw="" cooked=""
  expression_statement
    tagged_template
      tag: static_member
        object: identifier a
        property: identifier b
      quasi: template_literal
        template_element raw="c" cooked="c"
)"},
        {"array holes are counted", "[, a, , ...b, ]; [,]; [1,]; [];",
         R"(program
  expression_statement
    array_expression
      hole
      identifier a
      hole
      spread_element
        identifier b
  expression_statement
    array_expression
      hole
  expression_statement
    array_expression
      numeric_literal 1
  expression_statement
    array_expression
)"},
        {"object properties of every kind",
         "({a, b: 2, \"s\": 3, 4: 5, [c]: 6, get g() {}, set g(v) {}, async m() {}, *n() {}, ...r});",
         R"(program
  expression_statement
    parenthesized
      object_expression
        property init shorthand
          key: identifier a
          value: identifier a
        property init
          key: identifier b
          value: numeric_literal 2
        property init
          key: string_literal "s"
          value: numeric_literal 3
        property init
          key: numeric_literal 4
          value: numeric_literal 5
        property init computed
          key: identifier c
          value: numeric_literal 6
        property get
          key: identifier g
          value: function_expression
            body: block
        property set
          key: identifier g
          value: function_expression
            param: binding_identifier v
            body: block
        property init method
          key: identifier m
          value: function_expression async
            body: block
        property init method
          key: identifier n
          value: function_expression generator
            body: block
        spread_element
          identifier r
)"},
        {"members and chains", "a.b; a[b]; a.#c; a?.b; a?.[b].c; a?.b(); (a?.b).c; a.b?.(); a?.#p; f(...x);",
         R"(program
  expression_statement
    static_member
      object: identifier a
      property: identifier b
  expression_statement
    computed_member
      object: identifier a
      property: identifier b
  expression_statement
    private_field
      object: identifier a
      property: private_name c
  expression_statement
    chain
      static_member optional
        object: identifier a
        property: identifier b
  expression_statement
    chain
      static_member
        object: computed_member optional
          object: identifier a
          property: identifier b
        property: identifier c
  expression_statement
    chain
      call
        callee: static_member optional
          object: identifier a
          property: identifier b
  expression_statement
    static_member
      object: parenthesized
        chain
          static_member optional
            object: identifier a
            property: identifier b
      property: identifier c
  expression_statement
    chain
      call optional
        callee: static_member
          object: identifier a
          property: identifier b
  expression_statement
    chain
      private_field optional
        object: identifier a
        property: private_name p
  expression_statement
    call
      callee: identifier f
      spread_element
        identifier x
)"},
        {"new, import, meta properties, await and yield",
         "new A(...b); new A; import(\"m\"); import(\"m\", {with: {}}); import.meta.url; function f() { "
         "new.target } await x; function* g() { yield; yield* a; yield b }",
         R"(program
  expression_statement
    new_expression
      callee: identifier A
      spread_element
        identifier b
  expression_statement
    new_expression
      callee: identifier A
  expression_statement
    import_expression
      source: string_literal "m"
  expression_statement
    import_expression
      source: string_literal "m"
      options: object_expression
        property init
          key: identifier with
          value: object_expression
  expression_statement
    static_member
      object: meta_property import.meta
      property: identifier url
  function_declaration
    id: binding_identifier f
    body: block
      expression_statement
        meta_property new.target
  expression_statement
    await_expression
      identifier x
  function_declaration generator
    id: binding_identifier g
    body: block
      expression_statement
        yield_expression
      expression_statement
        yield_expression delegate
          identifier a
      expression_statement
        yield_expression
          identifier b
)"},
        {"unary and update operators", "!a; -b; typeof c; void 0; delete d.e; ~f; +g; ++h; i--;",
         R"(program
  expression_statement
    unary !
      identifier a
  expression_statement
    unary -
      identifier b
  expression_statement
    unary typeof
      identifier c
  expression_statement
    unary void
      numeric_literal 0
  expression_statement
    unary delete
      static_member
        object: identifier d
        property: identifier e
  expression_statement
    unary ~
      identifier f
  expression_statement
    unary +
      identifier g
  expression_statement
    update ++ prefix
      identifier h
  expression_statement
    update -- postfix
      identifier i
)"},
        {"sequences are flat and parentheses stay", "a, b, c; (a, b), c; ((x));",
         R"(program
  expression_statement
    sequence
      identifier a
      identifier b
      identifier c
  expression_statement
    sequence
      parenthesized
        sequence
          identifier a
          identifier b
      identifier c
  expression_statement
    parenthesized
      parenthesized
        identifier x
)"},
        {"binary, logical and conditional",
         "a + b * c - d; a && b || c; a ?? b; a ? b : c; k in o; a instanceof B;",
         R"(program
  expression_statement
    binary -
      left: binary +
        left: identifier a
        right: binary *
          left: identifier b
          right: identifier c
      right: identifier d
  expression_statement
    logical ||
      left: logical &&
        left: identifier a
        right: identifier b
      right: identifier c
  expression_statement
    logical ??
      left: identifier a
      right: identifier b
  expression_statement
    conditional
      test: identifier a
      then: identifier b
      else: identifier c
  expression_statement
    binary in
      left: identifier k
      right: identifier o
  expression_statement
    binary instanceof
      left: identifier a
      right: identifier B
)"},
        {"assignment targets",
         "[a, b.c, ...d] = e; ({a, b: [c] = 1, d = 2, ...e} = f); [x[0], [y]] = z; (a) = 1; a.b += 1;",
         R"(program
  expression_statement
    assignment =
      left: array_pattern
        identifier a
        static_member
          object: identifier b
          property: identifier c
        rest: rest_element
          identifier d
      right: identifier e
  expression_statement
    parenthesized
      assignment =
        left: object_pattern
          binding_property shorthand
            key: identifier a
            value: identifier a
          binding_property
            key: identifier b
            value: assignment_pattern
              left: array_pattern
                identifier c
              right: numeric_literal 1
          binding_property shorthand
            key: identifier d
            value: assignment_pattern
              left: identifier d
              right: numeric_literal 2
          rest: rest_element
            identifier e
        right: identifier f
  expression_statement
    assignment =
      left: array_pattern
        computed_member
          object: identifier x
          property: numeric_literal 0
        array_pattern
          identifier y
      right: identifier z
  expression_statement
    assignment =
      left: parenthesized
        identifier a
      right: numeric_literal 1
  expression_statement
    assignment +=
      left: static_member
        object: identifier a
        property: identifier b
      right: numeric_literal 1
)"},
        {"comments and the hashbang line are skipped", "#!/usr/bin/env node\n/* c */ a /* d */ + // e\nb;",
         R"(program
  expression_statement
    binary +
      left: identifier a
      right: identifier b
)"},
    };
    // Later rows run even when an earlier one fails, since the checks in the loop are non-fatal.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = parse_module(c.script);
        // Each parser message becomes a failure of its own, so an unexpected error shows its text.
        // ADD_FAILURE does not leave the loop, and the tree is still compared, which shows how
        // much of the script was lost.
        for (auto const& e : m.errors) ADD_FAILURE() << e.message;
        // The program is dereferenced without a check, so parse_module has to provide one for each
        // of these scripts.
        EXPECT_EQ(print_tree(*m.program), c.tree);
    }
}

// Unlike a TreeCase this row expects a failure, and it fixes two results of the same parse: what
// is reported and what is kept. Recovery that changes only one of them, say by dropping a good
// neighbour without a further message, still fails the test.
struct ErrorCase {
    char const* name;
    // Line and column in the messages depend on the exact spacing here, so even an added blank can
    // move an expected position.
    std::string script;
    // Each row expects exactly one message, so a single mistake must not set off follow-up errors.
    // Lines and columns count from 1: in `class C { static { return; } }` the `return` starts at
    // the 20th character, hence column 20. A missing token is placed right after the text before
    // it: in `let x = [1, 2;` the `2` is at column 13 and the missing `]` is reported at 14.
    // Unexpected text is quoted as it stands in the script, so a bad `\x4` inside a string is
    // reported at column 2, behind the opening quote.
    std::vector<std::string> errors;
    // A statement that cannot be parsed disappears as a whole: the function with `x = ;` in its
    // body leaves no node, while the assignments on both sides stay. A semicolon left over after
    // the bad part still counts as a statement, so `) ;` and `( ;` each leave an `empty`. A
    // `return` outside a function breaks a rule but has a complete shape, so it is reported and
    // kept in the tree. When no statement survives, the text is just `program` and a line break.
    char const* partial_tree;
};

// Errors in our own words with their positions, and the statements that
// survive around the bad ones.
TEST(JsParse, ErrorTable) {
    // A static block counts as outside a function, although it stands in a class body. JSX has a
    // message of its own, placed at the first `<` and given once for an element with a closing tag
    // too. The reported token need not be the one a reader would point to: in `x = ;` it is the
    // `=` and in the unclosed `f(1` it is the `f`, so a new row has to follow the parser's choice
    // of token and not a guess from the script.
    ErrorCase const cases[] = {
        {"return at top level",
         "return 1;",
         {"`return` outside a function at line 1, column 1"},
         R"(program
  return_statement
    numeric_literal 1
)"},
        {"return in a static block",
         "class C { static { return; } }",
         {"`return` outside a function at line 1, column 20"},
         R"(program
  class_declaration
    id: binding_identifier C
    static_block
      return_statement
)"},
        {"JSX",
         "a = <b/>;",
         {"JSX is not supported at line 1, column 5"},
         R"(program
)"},
        {"JSX element in a call",
         "f(<div>x</div>);",
         {"JSX is not supported at line 1, column 3"},
         R"(program
)"},
        {"a bad statement between good ones",
         "a = 1;\n) ;\nb = 2;",
         {"unexpected `)` at line 2, column 1"},
         R"(program
  expression_statement
    assignment =
      left: identifier a
      right: numeric_literal 1
  empty
  expression_statement
    assignment =
      left: identifier b
      right: numeric_literal 2
)"},
        {"a bad function between good statements",
         "a = 1;\nfunction f() { x = ; }\nb = 2;",
         {"unexpected `=` at line 2, column 18"},
         R"(program
  expression_statement
    assignment =
      left: identifier a
      right: numeric_literal 1
  expression_statement
    assignment =
      left: identifier b
      right: numeric_literal 2
)"},
        {"a bad statement inside a block",
         "{ a; ( ; b; }",
         {"unexpected `(` at line 1, column 6"},
         R"(program
  block
    expression_statement
      identifier a
    empty
    expression_statement
      identifier b
)"},
        {"unclosed call",
         "f(1",
         {"unexpected `f` at line 1, column 1"},
         R"(program
)"},
        {"missing parenthesis", "a = 1;\nif (a { b }", {"missing `)` at line 2, column 6"}, R"(program
  expression_statement
    assignment =
      left: identifier a
      right: numeric_literal 1
)"},
        {"missing bracket", "let x = [1, 2;", {"missing `]` at line 1, column 14"}, "program\n"},
        {"two operands without operator", "f(a b);", {"unexpected `b` at line 1, column 5"}, "program\n"},
        {"bad hex escape in a string",
         "\"\\x4\";",
         {"unexpected `\\x4` at line 1, column 2"},
         R"(program
)"},
        {"bad unicode escape in a template",
         "x = `\\u`;",
         {"unexpected `\\u` at line 1, column 6"},
         R"(program
)"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = parse_module(c.script);
        // ok() has to be false even for the `return` rows, where the whole script is in the tree
        // and only the error list shows that something is wrong.
        EXPECT_FALSE(m.ok());
        // The messages are gathered into a plain vector so that one comparison covers their
        // number, order and wording, and gtest prints both lists when they differ.
        std::vector<std::string> messages;
        for (auto const& e : m.errors) messages.push_back(e.message);
        // Non-fatal, so the tree below is compared even when the wording differs.
        EXPECT_EQ(messages, c.errors);
        // Needs a program even when nothing could be parsed: for `let x = [1, 2;` parse_module
        // must still return an empty program and not a null one, since it is dereferenced here.
        EXPECT_EQ(print_tree(*m.program), c.partial_tree);
    }
}

}  // namespace
}  // namespace platform::js
