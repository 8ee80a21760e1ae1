// Golden tables of the expression lowering: literals, identifiers,
// operators, typeof, logical operators, updates, member access, optional
// chains, object and array literals, and constructors.
#include "domain/script/translate/golden.h"

namespace translate_test {
namespace {

// Builds the one-entry warning list that a row expects when an expression has no lowering. The 1
// is the line reported in the expression tables of this file; rows run through expect_scripts
// spell their warnings out instead, because there the first source line counts as 0.
std::vector<ScriptWarning> unsupported_expression(std::string snippet) {
    // The outer braces make the vector and the inner ones its single ScriptWarning. The snippet
    // has to be the source text exactly as written, since the message repeats it unescaped.
    return {{1, "unsupported expression: " + std::move(snippet)}};
}

// Number rows follow the double that JavaScript would hold, not the digits typed. 9007199254740993
// is 2^53 + 1, which no double can represent, so 9007199254740992 is expected. 9223372036854775807
// rounds to 2^63, one past the largest signed 64-bit integer, so it is written with ".0", while
// 2^63 - 1024 still fits and stays an integer.
TEST(TranslateExpressions, LiteralsAndIdentifiers) {
    // A row holds a label, the JavaScript source, the expected Rhai text and, where the lowering
    // gives up, the expected warnings. Spelled-out characters go byte by byte: é is C3 A9 in UTF-8
    // and gives __xc3__xa9, and an underscore is 5f. In "a\177b" the octal escape ends after three
    // digits, whereas a hex escape would swallow the b as a further digit. A regular expression
    // becomes plain text only if it has neither operators nor flags, so /x/g remains an object.
    Golden const cases[] = {
        {"integer", "42", "42"},
        {"integer written with an exponent", "4.2e1", "42"},
        {"fraction", "0.5", "0.5"},
        {"small number without exponent", "1e-7", "0.0000001"},
        {"integral beyond 64 bits is a float", "1e21", "1000000000000000000000.0"},
        {"2^63 is a float", "9223372036854775807", "9223372036854775808.0"},
        {"largest 64-bit double below 2^63", "9223372036854774784", "9223372036854774784"},
        {"an infinite literal is the constant", "1e400", "js_number_constant(\"POSITIVE_INFINITY\")"},
        {"nearest double", "9007199254740993", "9007199254740992"},
        {"string escapes", R"js("a\\b\"c\t\n")js", R"("a\\b\"c\t\n")"},
        {"null", "null", "js_null()"},
        {"booleans", "[true, false]", "[true, false]"},
        {"undefined, NaN and Infinity", "[undefined, NaN, Infinity]",
         "[(), js_number_constant(\"NaN\"), js_number_constant(\"POSITIVE_INFINITY\")]"},
        {"error class names undeclared are texts", "TypeError", "\"TypeError\""},
        {"lodash global", "_", "__lodash"},
        {"names that begin with underscores stay", "[_x, __lodash]", "[_x, __lodash]"},
        {"reserved names get an underscore", "[print, match, is_def_var, fn]",
         "[print_, match_, is_def_var_, fn_]"},
        {"a dollar is spelled out", "$el", "__dollar_el"},
        {"non-ASCII letters are spelled out", "café", "caf__xc3__xa9"},
        {"other characters the parser takes into names are spelled out", "a\177b", "a__x7fb"},
        {"underscores before a digit are spelled out", "[_0, __1x]", "[__x5f0, __x5f__x5f1x]"},
        {"a bare in, which the parser takes for a name", "in", "in_"},
        {"template with text and a substitution", "`id: ${a}`", "\"id: \" + js_str(a)"},
        {"template of two substitutions", "`${a}${b}`", "\"\" + js_str(a) + js_str(b)"},
        {"empty template", "``", "\"\""},
        {"string substitution is not wrapped", "`a${\"s\"}b`", "\"a\" + \"s\" + \"b\""},
        {"fixed-text regular expression", "/a\\.b/", "/*re*/\"a.b\""},
        {"regular expression with operators", "/a.b/", "js_regexp(#{pattern: \"a.b\", flags: \"\"})"},
        {"global regular expression", "/x/g", "js_regexp(#{pattern: \"x\", flags: \"g\"})"},
        {"BigInt", "10n", "js_unsupported(\"10n\") /* TODO (script): 10n */", unsupported_expression("10n")},
        {"this outside functions", "this", "()"},
        {"a comment closer in the snippet cannot end the placeholder", "f`*/`",
         "js_unsupported(\"f`*/`\") /* TODO (script): f`* /` */", unsupported_expression("f`*/`")},
    };
    // The dialect is part of the expectation: a bare `this` lowers to () here but to an empty map
    // under postman.
    expect_expressions(cases, bruno);
}

// Operators stay native only where Rhai agrees with JavaScript. Rhai divides integers by
// truncating, so 1 / 2 would give 0 instead of 0.5, which is why / goes through js_div while + and
// < are kept as they are.
TEST(TranslateExpressions, Operators) {
    Golden const cases[] = {
        {"loose equality with null", "a == null", "js_loose_eq(a, js_null())"},
        {"strict inequality with undefined", "x !== undefined", "!js_strict_eq(x, ())"},
        {"Rhai's own operators", "a + b * c - d < e", "a + b * c - d < e"},
        {"division and remainder", "[a / b, a % b]", "[js_div(a, b), js_mod(a, b)]"},
        {"power", "a ** b", "js_math(\"pow\", [a, b])"},
        {"shifts and bitwise operators on 32-bit integers", "a >> 1 | b & 0xf",
         "js_bitwise(\"|\", js_bitwise(\">>\", a, 1), js_bitwise(\"&\", b, 15))"},
        {"bitwise not", "~a ^ 1", "js_bitwise(\"^\", js_bit_not(a), 1)"},
        {"instanceof a global constructor", "a instanceof Error", "js_instanceof(a, \"Error\")"},
        {"instanceof a class", "a instanceof Foo", "js_instanceof(a, Foo)"},
        {"in", "\"k\" in o", "\"k\" in o"},
        {"unary plus converts", "+\"5\" + 1", "js_number(\"5\") + 1"},
        {"minus", "-a", "-a"},
        {"minus of a negative number keeps a space", "- -1", "- -1"},
        {"not of a value", "!a", "!js_truthy(a)"},
        {"not of a comparison", "!(a > 1)", "!(a > 1)"},
        {"void does not evaluate", "void f()", "()"},
        {"typeof", "typeof foo", "js_typeof(foo)"},
        {"delete a property", "delete o.a", "{ o.remove(\"a\"); true }"},
        {"delete a computed property", "delete o[k]", "{ o.remove(js_string(k)); true }"},
        {"delete anything else", "delete a", "true"},
        {"conditional", "a ? b : c", "(if js_truthy(a) { b } else { c })"},
        {"sequence of three", "(a, b, c)", "(({ a; b;; c }))"},
        {"postfix increment subtracts minus one, so a text counts up", "i++",
         "({ let __v = i; i = i - -1; __v })"},
        {"prefix decrement subtracts one", "--i", "({ i = i - 1; i })"},
        {"await", "await p", "js_await(p)"},
        {"both operands boolean", "a > 1 && b < 2", "(a > 1 && b < 2)"},
        {"not and strict equality are boolean", "!a && b === 1", "(!js_truthy(a) && js_strict_eq(b, 1))"},
        {"or gives the operand value through a fresh name", "a || v",
         "({ let __bruno_logical_0 = a; if js_truthy(__bruno_logical_0) { __bruno_logical_0 } else { v } })"},
        {"and with a non-boolean left operand", "a && b > 1",
         "({ let __bruno_logical_0 = a; if js_truthy(__bruno_logical_0) { b > 1 } else { __bruno_logical_0 } "
         "})"},
        {"nullish coalescing is never boolean", "x ?? false",
         "({ let __bruno_logical_0 = x; if !js_nullish(__bruno_logical_0) { __bruno_logical_0 } else { false "
         "} })"},
    };
    // The numbered names begin at 0 in each row that uses one, so a row's expected text does not
    // depend on its place in the table.
    expect_expressions(cases, bruno);
}

// Under postman a name the script does not declare may live among the sandbox globals. The
// is_def_var test has to come before the read, because Rhai raises an error on an unknown variable
// where JavaScript's typeof answers quietly.
TEST(TranslateExpressions, PostmanForms) {
    // Known globals get their typeof answer as a fixed text with no lookup at run time. NaN is
    // replaced by its constant first and then passed to js_typeof. In the CryptoJS row
    // pm_legacy_use runs ahead of the hash, and the hash stands last in the block so that it is
    // the value of the whole expression.
    Golden const cases[] = {
        {"typeof of an undeclared name looks among the sandbox globals", "typeof foo",
         "(if is_def_var(\"foo\") { js_typeof(foo) } else { js_typeof(pm_global_get(\"foo\")) })"},
        {"typeof of a constructor-like global", "typeof Buffer", "\"function\""},
        {"typeof of an object global", "typeof Math", "\"object\""},
        {"typeof NaN", "typeof NaN", "js_typeof(js_number_constant(\"NaN\"))"},
        {"typeof a declared name", "typeof __x", "js_typeof(__x)"},
        {"this at top level is an empty object", "this", "#{}"},
        {"dynamic import", "import(\"m\")", "js_dynamic_import()"},
        {"legacy library member is wrapped", "CryptoJS.MD5(s)",
         "({ pm_legacy_use(\"CryptoJS\"); crypto_hash(\"MD5\", s) })"},
        {"Bruno objects are lowered generically", "bru.unknownThing", "bru.unknownThing"},
    };
    expect_expressions(cases, postman);
    // These rows need whole scripts because a lone expression cannot declare anything. Once the
    // script declares Buffer or CryptoJS, the name is an ordinary variable: typeof asks js_typeof
    // instead of answering "function", and the MD5 call keeps its plain form without
    // pm_legacy_use.
    Golden const declared[] = {
        {"declared Buffer", "let Buffer; let t = typeof Buffer;",
         "let Buffer = ();\nlet t = js_typeof(Buffer);\n"},
        {"declared CryptoJS is not wrapped", "let CryptoJS; let y = CryptoJS.MD5(s);",
         "let CryptoJS = ();\nlet y = CryptoJS.MD5(s);\n"},
    };
    expect_scripts(declared, postman);
}

// Two rules meet here. An error class name turns into text only while the script does not declare
// it, but NaN, Infinity and Math.PI are replaced by constants even when a declaration of the same
// name stands right before them.
TEST(TranslateExpressions, DeclaredNamesKeepTheirMeaningExceptTheConstants) {
    // The declarations themselves are still written out, so `let NaN = ();` appears although the
    // later read of NaN does not use that variable.
    Golden const cases[] = {
        {"NaN and Infinity stay constants", "let NaN, Infinity; let x = [NaN, Infinity];",
         "let NaN = ();\nlet Infinity = ();\nlet x = [js_number_constant(\"NaN\"), "
         "js_number_constant(\"POSITIVE_INFINITY\")];\n"},
        {"a declared error name is a variable", "let TypeError = 1; let x = TypeError;",
         "let TypeError = 1;\nlet x = TypeError;\n"},
        {"Math constants whatever the script declares", "let Math = 1; let x = Math.PI;",
         "let Math = 1;\nlet x = js_math_constant(\"PI\");\n"},
    };
    expect_scripts(cases, bruno);
}

// A dot is kept only where Rhai accepts the property name after it; otherwise the name moves into
// an index as text. That way out exists for reads but not for method calls, so o._0 becomes
// o["_0"] while o._0() becomes a placeholder with a warning.
TEST(TranslateExpressions, MembersAndLiterals) {
    // js_key needs the object as well as the key, so the object is written twice in the output.
    // For f()[k] the result is therefore stored first, or f would run twice. Spreads are folded
    // from left to right: [...a, 1] extends an empty array with a and then pushes 1, and { ...x,
    // a: 1 } merges x before a, so that the later key wins. One null test guards all links after
    // it: with a null, a?.b.c gives () without reading .b or .c.
    Golden const cases[] = {
        {"Number constants", "[Number.MAX_SAFE_INTEGER, Number.POSITIVE_INFINITY]",
         "[js_number_constant(\"MAX_SAFE_INTEGER\"), js_number_constant(\"POSITIVE_INFINITY\")]"},
        {"other Number members", "Number.parseFloat", "Number.parseFloat"},
        {"Math constants", "Math.PI", "js_math_constant(\"PI\")"},
        {"length", "arr.length", "js_length(arr)"},
        {"prototype", "obj.prototype", "obj.__js_proto"},
        {"a property Rhai cannot spell after a dot", "[o.default, o.$x, o.in]",
         "[o[\"default\"], o[\"$x\"], o[\"in\"]]"},
        {"a property whose underscores come before a digit or nothing is indexed",
         "[o._0, o.__1x, o.__, o._a1, o?._0]",
         "[o[\"_0\"], o[\"__1x\"], o[\"__\"], o._a1, ({ let __o = o; if !js_nullish(__o) { __o[\"_0\"] } "
         "else "
         "{ () } })]"},
        {"a method of such a name has no Rhai form", "o._0()",
         "js_unsupported(\"o._0()\") /* TODO (script): o._0() */", unsupported_expression("o._0()")},
        {"computed member: maps take texts, so the key goes through js_key", "o[k]", "o[js_key(o, k)]"},
        {"computed member with a literal key", "[o['k'], a[0]]", "[o[\"k\"], a[0]]"},
        {"computed member of a call's result", "f()[k]",
         "({ let __bruno_object_0 = f(); __bruno_object_0[js_key(__bruno_object_0, k)] })"},
        {"unknown Bruno property", "bru.unknownThing", "() /* TODO (script): bru.unknownThing */",
         unsupported_expression("bru.unknownThing")},
        {"array hole", "[1, , 3]", "[1, (), 3]"},
        {"array spread", "[...a, 1]", "js_array_push(js_array_extend([], a), 1)"},
        {"static object with a getter", "({ a: 1, get b() { return 2; } })",
         "(#{ \"a\": 1, \"__js_get_b\": || 2 })"},
        {"spread object", "({ ...x, a: 1 })", "(object_assign(object_assign(#{}, [x]), [#{ \"a\": 1 }]))"},
        {"computed key", "({ [k]: 1 })", "(js_object_with(#{}, k, 1))"},
        {"computed setter key", "({ set [k](v) {} })",
         "(js_object_with(#{}, \"__js_set_\" + js_string(k), |v| {\n}))"},
        {"literal computed key", "({ [\"k\"]: 1 })", "(#{ \"k\": 1 })"},
        {"empty object", "({})", "(#{  })"},
        {"quoted, numeric and method keys", "({ \"my key\": 1, 2: \"two\", m() { return 1; } })",
         "(#{ \"my key\": 1, \"2\": \"two\", \"m\": || 1 })"},
        {"optional member", "a?.b", "({ let __o = a; if !js_nullish(__o) { __o.b } else { () } })"},
        {"an optional link guards the rest of the chain", "a?.b.c",
         "({ let __o = a; if !js_nullish(__o) { __o.b.c } else { () } })"},
        {"optional call", "f?.(1)",
         "({ let __f = f; if !js_nullish(__f) { js_call(__f, [1]) } else { () } })"},
        {"a method called in a chain keeps its receiver", "o?.name.toUpperCase()",
         "({ let __o = o; if !js_nullish(__o) { __o.name.to_upper() } else { () } })"},
        {"optional index", "a?.[i]", "({ let __o = a; if !js_nullish(__o) { __o[i] } else { () } })"},
        {"a method call in a chain cannot carry a spread", "a?.f(...xs)",
         "({ let __o = a; if !js_nullish(__o) { js_unsupported(\"a?.f(...xs)\") /* TODO (script): "
         "a?.f(...xs) */ } else { () } })",
         unsupported_expression("a?.f(...xs)")},
        {"optional call spread", "f?.(...xs)",
         "({ let __f = f; if !js_nullish(__f) { js_call(__f, js_array_extend([], xs)) } else { () } })"},
    };
    // In the row a?.f(...xs) the placeholder sits inside the guarded branch, so the null test on a
    // is kept and only the call is given up. f?.(...xs) needs no placeholder because js_call takes
    // its arguments as one array.
    expect_expressions(cases, bruno);
    // The getter stands after the read, yet the read already changes from js_length to js_get. The
    // lowering must therefore know the accessor names of the whole script before it writes the
    // first member access.
    Golden const getters[] = {
        {"a getter named length anywhere",
         "let arr; let x = arr.length; const o = { get length() { return 1; } };",
         "let arr = ();\nlet x = js_get(arr, \"length\");\nlet o = #{ \"__js_get_length\": || 1 };\n"},
    };
    expect_scripts(getters, bruno);
}

// The built-in forms are picked by the number and kind of arguments: new Date() is now(), one
// value goes to js_date_value, and several go to js_date_local as a list. A spread hides the
// count, so no form can be chosen and a placeholder results, while a script's own class passes the
// spread on to js_new as an array.
TEST(TranslateExpressions, Constructors) {
    // Dates are plain numbers here, which is why new Date(0) is just 0. The month keeps
    // JavaScript's count from zero, so [2024, 0, 1] means 1 January 2024. Errors become texts of
    // the form "Name: message", or the bare name when there is no message. The argument fn shows
    // up as fn_ because fn is reserved in Rhai.
    Golden const cases[] = {
        {"Date now", "new Date()", "now()"},
        {"Date from a number literal", "new Date(0)", "0"},
        {"Date from a value", "new Date(s)", "js_date_value(s)"},
        {"Date from parts is local time", "new Date(2024, 0, 1)", "js_date_local([2024, 0, 1])"},
        {"Map and Set", "[new Map(), new Set(), new Map(e)]",
         "[js_map_from(#{}), js_set_from([]), js_map_from(e)]"},
        {"Error with a message", "new Error(msg)", "(\"Error: \" + js_string(msg))"},
        {"Error without one", "new Error()", "\"Error\""},
        {"TypeError", "new TypeError(\"t\")", "(\"TypeError: \" + js_string(\"t\"))"},
        {"a class with spread arguments", "new Foo(...args)", "js_new(Foo, js_array_extend([], args))"},
        {"URL forms", "[new URL(), new URL(u), new URL(u, b)]",
         "[js_new(URL, []), url_parts(u), url_parts_with_base(u, b)]"},
        {"URLSearchParams from an object", "new URLSearchParams({a: 1})", "#{ \"a\": 1 }"},
        {"URLSearchParams from text", "new URLSearchParams(q)", "url_search_params(js_string(q))"},
        {"Array, RegExp, String and Boolean",
         "[new Array(3), new RegExp(\"a+\"), new String(1), new Boolean(0)]",
         "[[3], /*re*/\"a+\", js_string(1), js_truthy(0)]"},
        {"Promise", "[new Promise(), new Promise(fn)]", "[js_promise_new(()), js_promise_new(fn_)]"},
        {"xml2js parser", "new xml2js.Parser()", "#{}"},
        {"a built-in form cannot carry a spread", "new Date(...parts)",
         "js_unsupported(\"new Date(...parts)\") /* TODO (script): new Date(...parts) */",
         unsupported_expression("new Date(...parts)")},
    };
    expect_expressions(cases, bruno);
    // Declaring Promise switches new Promise(fn) from js_promise_new to js_new, the path for the
    // script's own classes, with the arguments collected in an array.
    Golden const declared[] = {
        {"a declared Map keeps the empty form only", "let Map; let x = new Map(); let y = new Map(entries);",
         "let Map = ();\nlet x = #{};\nlet y = js_new(Map, [entries]);\n"},
        {"a declared Promise is a class", "let Promise; let p = new Promise(fn);",
         "let Promise = ();\nlet p = js_new(Promise, [fn_]);\n"},
    };
    expect_scripts(declared, bruno);
}

// Named plain functions are wrapped in js_named_fn, while arrows, anonymous functions, generators
// and async functions are not. A body that is a single return shrinks to its expression, so
// `return a + b;` becomes a + b.
TEST(TranslateExpressions, FunctionsAndClassesAsValues) {
    // A default applies when the parameter equals (), the form undefined takes, so a passed 0 is
    // kept. Generators collect their values in __gen: each yield pushes one and reports the new
    // length, 1 and then 2 in the first generator row. `this` is copied to __this outside the
    // inner closure, which would otherwise see its own; the copy sits in a try because reading an
    // unbound `this` is an error in Rhai, and then __this stays ().
    Golden const cases[] = {
        // A named function keeps its name for messages and its source for String().
        {"function with an expression body", "function f(a, b) { return a + b; }",
         "js_named_fn(|a, b| a + b, \"f\", \"function f(a, b) { return a + b; }\")"},
        {"anonymous function", "function (a) { return a; }", "|a| a"},
        {"arrow with an expression", "() => x", "|| x"},
        {"arrow with one statement", "() => { x; }", "|| { x }"},
        {"empty function", "function () {}", "|| {\n}"},
        {"default parameter", "function (a = 1) { return a; }",
         "|a| { let a = if a != () { a } else { 1 }; a }"},
        {"rest parameter", "function (...rest) { return rest; }",
         "|__rest_rest| { let rest = __rest_rest; rest }"},
        {"destructured parameter", "function ({ a, b }) { return a; }",
         "|__param0| { let __bruno_destruct_0 = __param0; let a = js_index(__bruno_destruct_0, \"a\"); let b "
         "= "
         "js_index(__bruno_destruct_0, \"b\"); a }"},
        {"generator", "function* g() { yield 1; yield 2; return 3; }",
         "|| { let __gen = []; js_generator(|| {\n    ({ __gen.push(1); js_generator_yielded(__gen.len()); "
         "() });\n"
         "    ({ __gen.push(2); js_generator_yielded(__gen.len()); () });\n    return 3;\n}, || __gen) }"},
        {"delegating yield", "function* g() { yield* xs; }",
         "|| { let __gen = []; js_generator(|| { ({ for __y in js_iter(xs) { __gen.push(__y); "
         "js_generator_yielded(__gen.len()); } () }) }, || __gen) }"},
        {"async", "async function h() { await x; }", "|| js_async(|| { js_await(x) })"},
        {"an arrow in a function captures this", "function o() { return () => this.v; }",
         "js_named_fn(|| { let __this = (); try { __this = this; } catch {} || __this.v }, \"o\", "
         "\"function o() { return () => this.v; }\")"},
        {"an arrow at top level has no this", "() => this", "|| ()"},
        {"a generator that uses this", "function* g() { yield this.a; }",
         "|| { let __this = (); try { __this = this; } catch {} { let __gen = []; js_generator(|| { ({ "
         "__gen.push(__this.a); js_generator_yielded(__gen.len()); () }) }, || __gen) } }"},
        {"anonymous class", "class {}",
         "({ let __bruno_class_0 = (); __bruno_class_0 = js_class(#{ \"__js_name\": \"__bruno_class_0\", "
         "\"__js_parent\": (), \"__js_ctor\": (), \"__js_fields\": (), \"__js_proto\": #{  } }); "
         "__bruno_class_0 })"},
        {"named class", "class Named {}",
         "({ let Named = (); Named = js_class(#{ \"__js_name\": \"Named\", \"__js_parent\": (), "
         "\"__js_ctor\": (), "
         "\"__js_fields\": (), \"__js_proto\": #{  } }); Named })"},
    };
    // For a class used as a value, the name is declared as () and assigned afterwards, so it
    // already exists when the class map is built. The block ends with that name and so yields the
    // class.
    expect_expressions(cases, bruno);
    // The arrow's text lies inside the closure where __gen is visible, so a lowering that only
    // checked for an enclosing generator would wrongly push into it. The expected placeholder
    // shows that the nearest function decides.
    Golden const yields[] = {
        {"yield in an arrow inside a generator belongs to no generator",
         "function* g() { const f = () => yield 1; }",
         "let g = ();\ng = || { let __gen = []; js_generator(|| {\n    let f = || js_unsupported(\"yield "
         "1\") /* "
         "TODO (script): yield 1 */;\n}, "
         "|| __gen) };\n",
         {{0, "unsupported expression: yield 1"}}},
    };
    expect_scripts(yields, bruno);
}

}  // namespace
}  // namespace translate_test
