// Golden tables of the statement lowering and the driver: dialect passes,
// declarations, conditions, loops, labels, switch, try, classes, hoisting,
// assignments and destructuring.
#include "domain/script/translate/golden.h"

namespace translate_test {
namespace {

using domain::script::translate::lower_script_for_import;

// The two dialects treat an unavailable module differently. Bruno cuts the script at a top-level
// declaration that requires one, so in the cheerio row x and y survive, the throw follows and z is
// never written. Postman hands the same line to pm_require_module.
TEST(TranslateStatements, DriverAndDialects) {
    Golden const bruno_cases[] = {
        {"empty source", "", ""},
        {"a syntax error keeps what could be read",
         "let a = 1;\nlet = ;\nlet b = 2;",
         "let a = 1;\nlet b = 2;\n",
         {{std::nullopt, "unexpected `=` at line 2, column 5"}}},
        {"return outside a function",
         "return 5;",
         "return 5;\n",
         {{std::nullopt, "`return` outside a function at line 1, column 1"}}},
        {"a required missing module ends the script",
         "let x = 1;\nlet y = 2;\nconst c = require('cheerio');\nlet z = 3;",
         "let x = 1;\nlet y = 2;\nthrow \"Error: Cannot find module cheerio\";\n"},
        {"form-data with double quotes", "const F = require(\"form-data\");",
         "throw \"Error: Cannot find module form-data\";\n"},
        {"after an arrow the require does not count", "const f = () => require('cheerio');",
         "let f = || { throw \"Error: Cannot find module cheerio\" };\n"},
        {"only top-level declarations are looked at",
         "if (x) { const c = require('cheerio'); }\nrequire('cheerio');",
         "if js_truthy(x) {\n    // TODO (script): require('cheerio') has no Rhai equivalent\n    let c = { "
         "throw "
         "\"Error: Cannot find module cheerio\" };\n}\n{ throw \"Error: Cannot find module cheerio\" };\n",
         {{0, "unsupported require('cheerio')"}}},
    };
    expect_scripts(bruno_cases, bruno);
    // Undeclared names that are assigned or updated are declared ahead of the script, so they must
    // be collected in a pass before the real lowering. The declarations are sorted, counter before
    // other, while the writes keep their source order. The collecting pass uses up fresh names
    // too, so the counter has to be reset after it; without that, the last row would not start at
    // __bruno_logical_0.
    Golden const postman_cases[] = {
        {"empty source", "", ""},
        {"implicit globals are declared in byte order", "other = 2; counter = 1;",
         "pm_global_declare(\"counter\");\npm_global_declare(\"other\");\npm_global_set(\"other\", 2);\n"
         "pm_global_set(\"counter\", 1);\n"},
        {"sandbox names are not declared", "pm = 1; tests = 2;", "pm = 1;\ntests = 2;\n"},
        {"an update declares the name too", "counter++;",
         "pm_global_declare(\"counter\");\n({ let __v = pm_global_get(\"counter\"); "
         "pm_global_set(\"counter\", "
         "pm_global_get(\"counter\") - -1); __v });\n"},
        {"no missing-module check", "const c = require('cheerio');",
         "let c = pm_require_module(\"cheerio\");\n"},
        {"fresh names start again after the prepass", "x = a || b;",
         "pm_global_declare(\"x\");\npm_global_set(\"x\", ({ let __bruno_logical_0 = a; if "
         "js_truthy(__bruno_logical_0) { __bruno_logical_0 } else { b } }));\n"},
    };
    expect_scripts(postman_cases, postman);
}

// The dialect is held in state that outlives a single call and can be read from outside through
// in_postman_dialect. A lowering has to restore it on the way out, or later code would still see
// the postman rules.
TEST(TranslateStatements, DialectFlagIsOnlySetDuringALowering) {
    // Checked before the call as well, so that a flag left on by an earlier test in the same
    // process is not blamed on this one.
    EXPECT_FALSE(domain::script::translate::in_postman_dialect());
    // Only the side effect matters here, so the lowered text is ignored.
    domain::script::translate::lower_script("pm.expect(a).to.eql(b);", postman);
    EXPECT_FALSE(domain::script::translate::in_postman_dialect());
}

TEST(TranslateStatements, ImportAttention) {
    auto one = lower_script_for_import("let a = 1;\ndebugger;");
    EXPECT_EQ(one.attention, 2u);
    // The rendered number is the line counted from 0, so the second source line shows as [1].
    EXPECT_EQ(render(one.warnings), "[1] unsupported statement: debugger;\n");
    EXPECT_EQ(lower_script_for_import("bru.setVar('a', 1);").attention, 0u);
    // Placeholders inside expressions count their line too.
    EXPECT_EQ(lower_script_for_import("let x = [bru.foo, bru.bar];").attention, 3u);
}

TEST(TranslateStatements, Declarations) {
    Golden const cases[] = {
        {"lodash is bound and declared as unit", "const _ = require('lodash');", "let __lodash = ();\n"},
        {"a module without an equivalent",
         "\nconst fs = require('fs');",
         "// TODO (script): require('fs') has no Rhai equivalent\nlet fs = js_module_unavailable(\"fs\");\n",
         {{1, "unsupported require('fs')"}}},
        {"uuid and nanoid destructured from their modules",
         "const { v4: uuidv4 } = require('uuid');\nconst { nanoid } = require('nanoid');",
         "let uuidv4 = js_index(#{ \"v4\": || uuid(), \"v1\": || uuid() }, \"v4\");\nlet nanoid = "
         "js_index(#{ "
         "\"nanoid\": |size| nanoid_id(size) }, \"nanoid\");\n"},
        {"several declarators", "let a = 1, b;", "let a = 1;\nlet b = ();\n"},
        {"var is hoisted and then assigned", "function f() { var x = 1; return x; }",
         "let f = ();\nf = js_named_fn(|| {\n    let x = ();\n    x = 1;\n    return x;\n}, \"f\", "
         "\"function f() { "
         "var x = 1; return x; }\");\n"},
    };
    expect_scripts(cases, bruno);
    // The same require gives () under bruno but a library function here; in both dialects the name
    // _ is written as __lodash.
    Golden const postman_cases[] = {
        {"a library module is a library function", "const _ = require('lodash');",
         "let __lodash = pm_library_function();\n"},
    };
    expect_scripts(postman_cases, postman);
}

// A for loop becomes a while with its update written at the end of the body, so a bare continue
// would jump over the update. The update is therefore copied in front of the continue: with i = 1
// the body would otherwise meet i == 1 again forever. The surrounding block keeps the loop
// variable from leaking out.
TEST(TranslateStatements, ConditionsAndLoops) {
    // In do-while the condition stands at the bottom of a loop, so continue needs a copy of that
    // test first; with x false the body runs once and the loop ends. A pattern as loop head is
    // received under a fresh name and taken apart at the start of the body. With const the parts
    // are new variables, while [p, q] without a declaration assigns existing ones, so no let
    // appears for them. The numbering is shared by the different kinds of fresh names, which is
    // why item_0 is followed by array_destruct_1.
    Golden const cases[] = {
        {"if chain", "if (a) x(); else if (b) y(); else z();",
         "if js_truthy(a) {\n    x();\n} else if js_truthy(b) {\n    y();\n} else {\n    z();\n}\n"},
        {"a variable read compares with the empty text", "if (bru.getEnvVar(\"k\")) x();",
         "if get_env_var(\"k\") != \"\" {\n    x();\n}\n"},
        {"a comparison needs no truthiness", "while (i < 3) i++;",
         "while i < 3 {\n    ({ let __v = i; i = i - -1; __v });\n}\n"},
        {"endless for", "for (;;) {}", "{\n    while true {\n    }\n}\n"},
        {"continue runs the update first", "for (let i = 0; i < n; i++) { if (i == 1) continue; }",
         "{\n    let i = 0;\n    while i < n {\n        if js_loose_eq(i, 1) {\n            ({ let __v = i; "
         "i = i - -1; "
         "__v });\n            continue;\n        }\n        ({ let __v = i; i = i - -1; __v });\n    "
         "}\n}\n"},
        {"continue in do-while tests the condition first", "do { continue; } while (x)",
         "{\n    loop {\n        if !(js_truthy(x)) { break; };\n        continue;\n        if "
         "!(js_truthy(x)) { break; "
         "}\n    }\n}\n"},
        {"for-in and for-of", "for (const k in o) {}\nfor (const v of vs) {}",
         "for k in js_object_keys(o) {\n}\nfor v in js_iter(vs) {\n}\n"},
        {"a destructured loop item", "for (const [k, v] of Object.entries(o)) {}",
         "for __bruno_item_0 in js_iter(object_entries(o)) {\n    let __bruno_array_destruct_1 = "
         "__bruno_item_0;\n"
         "    let k = js_at(__bruno_array_destruct_1, 0);\n    let v = js_at(__bruno_array_destruct_1, "
         "1);\n}\n"},
        {"for await reads the awaited item", "for await (const z of zs) {}",
         "for __bruno_item_0 in js_iter(zs) {\n    let z = js_await(__bruno_item_0);\n}\n"},
        {"an assignment target as loop head", "for ([p, q] of pairs) {}",
         "for __bruno_item_0 in js_iter(pairs) {\n    let __bruno_item_1 = js_at(__bruno_item_0, 0);\n    p "
         "= "
         "__bruno_item_1;\n    let __bruno_item_2 = js_at(__bruno_item_0, 1);\n    q = __bruno_item_2;\n}\n"},
    };
    expect_scripts(cases, bruno);
}

// A switch becomes a loop that runs once, so that break can leave it. __switch_start holds the
// index of the chosen case, or -1 while there is none, and __switch_active stays true from that
// case on, which gives the fall-through. For x = 1, start is 0, a() runs, b() follows and its
// break skips c(). For x = 9 no case matches, start becomes 2 and only c() runs.
TEST(TranslateStatements, SwitchAndLabels) {
    // The < 0 test in front of each comparison lets the first match win and skips the later case
    // values; default is chosen last because it applies only if nothing matched. A continue meant
    // for the outer loop would restart the switch's own loop instead, so it sets a flag, breaks
    // out, and the flag is tested right after the switch. That flag is declared inside the loop
    // body and so starts as false for each item.
    Golden const cases[] = {
        {"switch with fall-through and default",
         "switch (x) { case 1: a(); case 2: b(); break; default: c(); }",
         "{\n    let __sw = x;\n    loop {\n        let __switch_start = -1;\n        let __switch_active = "
         "false;\n"
         "        if __switch_start < 0 && (js_eq(__sw, 1)) { __switch_start = 0; }\n        if "
         "__switch_start < 0 && "
         "(js_eq(__sw, 2)) { __switch_start = 1; }\n        if __switch_start < 0 { __switch_start = 2; }\n  "
         "      if "
         "__switch_start == 0 { __switch_active = true; }\n        if __switch_active {\n            a();\n  "
         "      }\n"
         "        if __switch_start == 1 { __switch_active = true; }\n        if __switch_active {\n         "
         "   b();\n"
         "            break;\n        }\n        if __switch_start == 2 { __switch_active = true; }\n        "
         "if "
         "__switch_active {\n            c();\n        }\n        break;\n    }\n}\n"},
        {"continue in a switch inside a loop sets the flag",
         "for (const v of vs) { switch (v) { case 1: continue; } }",
         "for v in js_iter(vs) {\n    let __bruno_switch_continue_1 = false;\n    {\n        let __sw = v;\n "
         "       loop "
         "{\n            let __switch_start = -1;\n            let __switch_active = false;\n            if "
         "__switch_start < 0 && (js_eq(__sw, 1)) { __switch_start = 0; }\n            if __switch_start == 0 "
         "{ "
         "__switch_active = true; }\n            if __switch_active {\n                "
         "__bruno_switch_continue_1 = "
         "true;\n                break;\n            }\n            break;\n        }\n    }\n    if "
         "__bruno_switch_continue_1 { continue; }\n}\n"},
        {"break of an outer label from an inner loop",
         "outer: for (const a of as) { for (const b of bs) { break outer; } }",
         "for a in js_iter(as_) {\n    let __bruno_break_1 = false;\n    let __bruno_continue_2 = false;\n   "
         " for b in "
         "js_iter(bs) {\n        __bruno_break_1 = true;\n        break;\n        if __bruno_break_1 { "
         "break; }\n        "
         "if __bruno_continue_2 { break; }\n        if __bruno_break_1 { break; }\n        if "
         "__bruno_continue_2 { "
         "break; }\n    }\n    if __bruno_break_1 { __bruno_break_1 = false; break; }\n    if "
         "__bruno_continue_2 { "
         "__bruno_continue_2 = false; continue; }\n    if __bruno_break_1 { __bruno_break_1 = false; break; "
         "}\n    if "
         "__bruno_continue_2 { __bruno_continue_2 = false; continue; }\n    if __bruno_break_1 { "
         "__bruno_break_1 = "
         "false; break; }\n    if __bruno_continue_2 { __bruno_continue_2 = false; continue; }\n}\n"},
        {"a label on a block", "L: { break L; }",
         "loop {\n    let __bruno_break_0 = false;\n    let __bruno_continue_1 = false;\n    break;\n    if "
         "__bruno_break_0 { __bruno_break_0 = false; break; }\n    if __bruno_continue_1 { "
         "__bruno_continue_1 = false; "
         "continue; }\n    if __bruno_break_0 { __bruno_break_0 = false; break; }\n    if __bruno_continue_1 "
         "{ "
         "__bruno_continue_1 = false; continue; }\n    if __bruno_break_0 { __bruno_break_0 = false; break; "
         "}\n    if "
         "__bruno_continue_1 { __bruno_continue_1 = false; continue; }\n    break;\n}\n"},
        {"a label that is not there",
         "break nowhere;",
         "js_unsupported(\"break nowhere;\"); // TODO (script): break nowhere;\n",
         {{0, "unsupported labeled break: break nowhere;"}}},
        {"nor for continue",
         "for (;;) { continue nowhere; }",
         "{\n    while true {\n        js_unsupported(\"continue nowhere;\"); // TODO (script): continue "
         "nowhere;\n    }\n}\n",
         {{0, "unsupported labeled continue: continue nowhere;"}}},
    };
    // Labels use the same idea. `break outer` sets __bruno_break_1 and leaves the inner loop; the
    // outer body then sees the flag, clears it and breaks. The flag tests appear several times in
    // the expected text, and a change in how often they are written shows up here. A labelled
    // block is a loop whose last statement is break, so it runs once and break L is a plain break.
    // An unknown label gives a placeholder and a warning of its own kind.
    expect_scripts(cases, bruno);
}

// A caught value passes through js_caught before the handler's statements read it, whether it is
// named or taken apart. Without a parameter nobody reads it, so the fresh name is bound and the
// conversion is left out.
TEST(TranslateStatements, TryClassesAndOthers) {
    // A class becomes a map with reserved keys: instance fields go into one closure under
    // __js_fields, methods and accessors into __js_proto, and statics such as count sit on the map
    // itself. Private names get a prefix, so #secret is __js_priv_secret both where it is set and
    // where it is read. The field closure saves `this` as __this before the arrow is created,
    // because the arrow cannot see the outer `this`. Members that cannot be lowered disappear from
    // the map and leave only the warning.
    Golden const cases[] = {
        {"catch without a parameter binds a name of its own", "try { a(); } catch { b(); }",
         "try {\n    a();\n} catch(__bruno_error_0) {\n    b();\n}\n"},
        {"a destructured catch parameter", "try { a(); } catch ({ message }) { }",
         "try {\n    a();\n} catch(__bruno_error_0) {\n    __bruno_error_0 = js_caught(__bruno_error_0);\n   "
         " let "
         "message = js_index(__bruno_error_0, \"message\");\n}\n"},
        {"catch and finally", "try { a(); } catch (e) { b(e); } finally { c(); }",
         "try {\n    a();\n} catch(e) {\n    e = js_caught(e);\n    b(e);\n}\nfinally {\n    c();\n}\n"},
        {"try and finally", "try { a(); } finally { c(); }", "try {\n    a();\n}\nfinally {\n    c();\n}\n"},
        {"empty class", "class A {}",
         "let A = ();\nA = js_class(#{ \"__js_name\": \"A\", \"__js_parent\": (), \"__js_ctor\": (), "
         "\"__js_fields\": (), "
         "\"__js_proto\": #{  } });\n"},
        {"fields, accessors, statics and this in an arrow field",
         "class C { #secret = 1; get value() { return this.#secret; } static count = 0; handler = () => "
         "this.x; }",
         "let C = ();\nC = js_class(#{ \"__js_name\": \"C\", \"__js_parent\": (), \"__js_ctor\": (), "
         "\"__js_fields\": || "
         "{ let __this = this; this.__js_priv_secret = 1; this.handler = || __this.x; }, \"__js_proto\": #{ "
         "\"__js_get_value\": || this.__js_priv_secret }, \"count\": 0 });\n"},
        {"the iterator method and an unsupported computed member",
         "class D { [Symbol.iterator]() {} [name]() {} }",
         "let D = ();\nD = js_class(#{ \"__js_name\": \"D\", \"__js_parent\": (), \"__js_ctor\": (), "
         "\"__js_fields\": (), "
         "\"__js_proto\": #{ \"__js_iterator\": || {\n} } });\n",
         {{0, "unsupported class member: [name]() {}"}}},
        {"a static block is left out",
         "class G { static { init(); } }",
         "let G = ();\nG = js_class(#{ \"__js_name\": \"G\", \"__js_parent\": (), \"__js_ctor\": (), "
         "\"__js_fields\": (), "
         "\"__js_proto\": #{  } });\n",
         {{0, "unsupported class member: static { init(); }"}}},
        {"a built-in error parent is named", "class E extends Error {}",
         "let E = ();\nE = js_class(#{ \"__js_name\": \"E\", \"__js_parent\": \"Error\", \"__js_ctor\": (), "
         "\"__js_fields\": (), \"__js_proto\": #{  } });\n"},
        {"unless the script declares it", "let Error = 1; class E extends Error {}",
         "let Error = 1;\nlet E = ();\nE = js_class(#{ \"__js_name\": \"E\", \"__js_parent\": Error, "
         "\"__js_ctor\": (), "
         "\"__js_fields\": (), \"__js_proto\": #{  } });\n"},
        {"a class hoisted by its block gets no let line", "function f() {}\nclass H {}",
         "let f = ();\nlet H = ();\nf = js_named_fn(|| {\n}, \"f\", \"function f() {}\");\nH = js_class(#{ "
         "\"__js_name\": \"H\", \"__js_parent\": (), "
         "\"__js_ctor\": (), \"__js_fields\": (), \"__js_proto\": #{  } });\n"},
        {"export and debugger",
         "export default 1;\ndebugger;",
         "js_unsupported(\"export default 1;\"); // TODO (script): export default 1;\n// TODO (script): "
         "debugger;\n",
         {{0, "unsupported statement: export default 1;"}, {1, "unsupported statement: debugger;"}}},
        {"URL parameter mutations are stored back",
         "const params = new URLSearchParams(q); params.delete(\"b\");",
         "let params = url_search_params(js_string(q));\nparams = url_params_delete(params, \"b\");\n"},
        {"lodash mutators write back", "_.set(obj, \"a.b\", 1);\n_.set(pm.x, \"a\", 1);\n_.get(obj, \"a\");",
         "obj = lodash_call(\"set\", [obj, \"a.b\", 1]);\nlodash_call(\"set\", [pm.x, \"a\", "
         "1]);\nlodash_call(\"get\", "
         "[obj, \"a\"]);\n"},
        {"through a variable of the module", "const lo = require('lodash'); lo.merge(o, s);",
         "let lo = ();\no = lodash_call(\"merge\", [o, s]);\n"},
    };
    // Calls that change their argument in JavaScript return the changed value here, so the result
    // is assigned back: params.delete becomes params = url_params_delete(...). For lodash this
    // happens when the first argument is a plain name, so obj and o are rewritten while pm.x is
    // only passed on. _.get changes nothing and gets no assignment. The same treatment reaches lo,
    // so the variable bound to the module has to be remembered from its require.
    expect_scripts(cases, bruno);
}

// If a block declares a function, its let, const and class names are declared first as () and
// their original lines become plain assignments. The function's closure may mention a name defined
// further down, as f does with g, and Rhai can only capture a variable that already exists.
TEST(TranslateStatements, Hoisting) {
    // Whether a function is a constructor depends on the whole script: Point becomes a class
    // because `new Point(1)` follows later, while Lone has the same body and stays a function.
    // Names declared with var rise out of nested blocks to the top, so a and c come first and b
    // stays in its else branch. A var without a value leaves nothing at its old place, so it
    // cannot reset the variable.
    Golden const cases[] = {
        {"function and late const are declared first", "function f() { return g(); }\nconst g = () => 1;",
         "let f = ();\nlet g = ();\nf = js_named_fn(|| js_call(g, []), \"f\", \"function f() { return g(); "
         "}\");\ng = || 1;\n"},
        {"a block without functions declares nothing early", "{ let q = 1; }", "let q = 1;\n"},
        {"a constructor function becomes a class",
         "function Point(x) { this.x = x; }\nconst p = new Point(1);",
         "let Point = ();\nlet p = ();\nPoint = js_class(#{ \"__js_name\": \"Point\", \"__js_parent\": (), "
         "\"__js_ctor\": "
         "|x| { this.x = x }, \"__js_fields\": (), \"__js_proto\": #{} });\np = js_new(Point, [1]);\n"},
        {"one never constructed stays a function", "function Lone(x) { this.x = x; }",
         "let Lone = ();\nLone = js_named_fn(|x| { this.x = x }, \"Lone\", \"function Lone(x) { this.x = x; "
         "}\");\n"},
        {"var names of nested blocks", "if (x) { var a; } else { let b; var c; }",
         "let a = ();\nlet c = ();\nif js_truthy(x) {\n} else {\n    let b = ();\n}\n"},
    };
    expect_scripts(cases, bruno);
}

// Rhai can assign only to certain places, and its assignments yield no useful value. The rows
// therefore check two things: that a target without a Rhai place gives a placeholder and a
// warning, and that an assignment used as a value becomes a block ending with the target, as in
// f(x = 1).
TEST(TranslateStatements, Assignments) {
    Golden const cases[] = {
        {"plain", "x = 1;", "x = 1;\n"},
        {"a chain assigns innermost first", "a = b = c = 5;",
         "({ let __v = 5; c = __v; b = __v; a = __v; __v });\n"},
        {"division", "x /= y;", "x = js_div(x, y);\n"},
        {"nullish assignment", "o.a ?\?= {};",
         "({ let __t = o.a; if !js_nullish(__t) { __t } else { o.a = #{  }; o.a } });\n"},
        {"or and and assignments", "o.b ||= 2; o.c &&= 3;",
         "({ let __t = o.b; if truthy(__t) { __t } else { o.b = 2; o.b } });\n({ let __t = o.c; if "
         "truthy(__t) { o.c = "
         "3; o.c } else { __t } });\n"},
        {"swap through a temporary", "[a, b] = [b, a];",
         "{ let __bruno_assign_0 = [b, a]; let __bruno_item_1 = js_at(__bruno_assign_0, 0); a = "
         "__bruno_item_1; let "
         "__bruno_item_2 = js_at(__bruno_assign_0, 1); b = __bruno_item_2; __bruno_assign_0 };\n"},
        {"object assignment pattern with defaults and rest", "({ m, n = 1, ...r } = o);",
         "({ let __bruno_assign_0 = o; m = js_index(__bruno_assign_0, \"m\"); n = ({ let __v = "
         "js_index(__bruno_assign_0, "
         "\"n\"); if __v != () { __v } else { 1 } }); let __bruno_rest_1 = "
         "js_delete(js_delete(__bruno_assign_0, "
         "\"m\"), \"n\"); r = __bruno_rest_1; __bruno_assign_0 });\n"},
        {"prototype constructor assigns nothing", "Foo.prototype.constructor = Foo;", "();\n"},
        {"bitwise compound assignments", "x >>>= 1; o.n |= 4;",
         "x = js_bitwise(\">>>\", x, 1);\no.n = js_bitwise(\"|\", o.n, 4);\n"},
        {"power assignment", "x **= 2;", "x **= 2;\n"},
        // Rhai assigns only to names and members of names (or of `this`).
        {"a member of a call's result has no Rhai place",
         "f().t = 1;",
         "js_unsupported(\"f().t = 1\") /* TODO (script): f().t = 1 */;\n",
         {{0, "unsupported expression: f().t = 1"}}},
        {"a logical assignment to a member of a literal",
         "/a.b/.t &&= 1;",
         "js_unsupported(\"/a.b/.t &&= 1\") /* TODO (script): /a.b/.t &&= 1 */;\n",
         {{0, "unsupported expression: /a.b/.t &&= 1"}}},
        {"a compound assignment to a member of a string",
         "\"s\".t += 1;",
         "js_unsupported(\"\\\"s\\\".t += 1\") /* TODO (script): \"s\".t += 1 */;\n",
         {{0, "unsupported expression: \"s\".t += 1"}}},
        {"an update of such a member",
         "f().t++;",
         "js_unsupported(\"f().t++\") /* TODO (script): f().t++ */;\n",
         {{0, "unsupported expression: f().t++"}}},
        {"such a member in a destructuring assignment",
         "[f().t, x] = a;",
         "{ let __bruno_assign_0 = a; let __bruno_item_1 = js_at(__bruno_assign_0, 0); "
         "js_unsupported(\"f().t\") /* TODO (script): f().t */; let __bruno_item_2 = js_at(__bruno_assign_0, "
         "1); x = __bruno_item_2; __bruno_assign_0 "
         "};\n",
         {{0, "unsupported expression: f().t"}}},
        {"a member of this outside functions",
         "this.t = 1;",
         "js_unsupported(\"this.t = 1\") /* TODO (script): this.t = 1 */;\n",
         {{0, "unsupported expression: this.t = 1"}}},
        {"a member of this inside a function", "function g() { this.t = 1; }",
         "let g = ();\ng = js_named_fn(|| { this.t = 1 }, \"g\", \"function g() { this.t = 1; }\");\n"},
        {"an assignment used as a value gives its target", "f(x = 1); g([o.a += 2]);",
         "f(({ x = 1; x }));\ng([({ o.a += 2; o.a })]);\n"},
        {"an arrow that assigns gives the value", "h = () => x = 1;", "h = || ({ x = 1; x });\n"},
        {"a write through an accessor", "obj.count += 2; class K { get count() { return 1; } }",
         "obj.js_set(\"count\", js_get(obj, \"count\") + 2);\nlet K = ();\nK = js_class(#{ \"__js_name\": "
         "\"K\", "
         "\"__js_parent\": (), \"__js_ctor\": (), \"__js_fields\": (), \"__js_proto\": #{ "
         "\"__js_get_count\": || 1 } });\n"},
        {"a private field", "class P { m() { this.#count = 0; } }",
         "let P = ();\nP = js_class(#{ \"__js_name\": \"P\", \"__js_parent\": (), \"__js_ctor\": (), "
         "\"__js_fields\": (), "
         "\"__js_proto\": #{ \"m\": || { this.__js_priv_count = 0 } } });\n"},
    };
    // The accessor row writes through js_get and js_set although class K comes after the
    // assignment and nothing ties obj to it. The name count alone decides, as a getter anywhere in
    // the script could be behind that member.
    expect_scripts(cases, bruno);
    // A sandbox global is not a Rhai variable, so a compound assignment cannot use += on it. It is
    // spelled out as a read, an operation and a write: total += 1 reads with pm_global_get, adds
    // with js_add and stores with pm_global_set.
    Golden const postman_cases[] = {
        {"an undeclared name is a sandbox global", "total += 1;",
         "pm_global_declare(\"total\");\npm_global_set(\"total\", js_add(pm_global_get(\"total\"), 1));\n"},
        {"compound forms of sandbox globals", "a ?\?= 1; b -= 2;",
         "pm_global_declare(\"a\");\npm_global_declare(\"b\");\npm_global_set(\"a\", ({ let __t = "
         "pm_global_get(\"a\"); "
         "if !js_nullish(__t) { __t } else { 1 } }));\npm_global_set(\"b\", (pm_global_get(\"b\") - 2));\n"},
    };
    expect_scripts(postman_cases, postman);
}

// A temporary is introduced when the source is needed more than once, so that it is evaluated a
// single time. A lone property reads o directly; two properties, or one and a rest, go through
// __bruno_destruct_0.
TEST(TranslateStatements, Destructuring) {
    // Holes take up an index without producing a variable, so in [x, , y] the name y reads index
    // 2. An array rest is a slice from the first unused index, 1 after h, with () as the open end,
    // and js_array_from comes first so that slicing works on an array. A computed key is turned
    // into text under a fresh name before the read. In the last row the function makes the block
    // declare a early, so the pattern must assign it; a second let would create another variable
    // that f's closure does not share.
    Golden const cases[] = {
        {"one property needs no temporary", "const {a} = o;", "let a = js_index(o, \"a\");\n"},
        {"two properties take one", "const {a, b} = o;",
         "let __bruno_destruct_0 = o;\nlet a = js_index(__bruno_destruct_0, \"a\");\nlet b = "
         "js_index(__bruno_destruct_0, "
         "\"b\");\n"},
        {"a default reads the index twice", "const {a = 1} = o;",
         "let a = (if js_index(o, \"a\") != () { js_index(o, \"a\") } else { 1 });\n"},
        {"holes and rest", "const [x, , y] = arr; const [h, ...t] = arr;",
         "let __bruno_array_destruct_0 = arr;\nlet x = js_at(__bruno_array_destruct_0, 0);\nlet y = "
         "js_at(__bruno_array_destruct_0, 2);\nlet __bruno_array_destruct_1 = arr;\nlet h = "
         "js_at(__bruno_array_destruct_1, 0);\nlet t = "
         "js_array_slice(js_array_from(__bruno_array_destruct_1), 1, ());\n"},
        {"object rest removes the used keys", "const {a, ...rest} = o;",
         "let __bruno_destruct_0 = o;\nlet a = js_index(__bruno_destruct_0, \"a\");\nlet rest = "
         "js_delete(__bruno_destruct_0, \"a\");\n"},
        {"a computed key", "const { [key]: kv } = o;",
         "let __bruno_key_0 = js_string(key);\nlet kv = js_index(o, __bruno_key_0);\n"},
        {"names already declared are assigned", "function f() {}\nconst { a } = o;",
         "let f = ();\nlet a = ();\nf = js_named_fn(|| {\n}, \"f\", \"function f() {}\");\na = js_index(o, "
         "\"a\");\n"},
    };
    expect_scripts(cases, bruno);
}

}  // namespace
}  // namespace translate_test
