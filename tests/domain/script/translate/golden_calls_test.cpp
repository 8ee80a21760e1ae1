// Golden tables of the call lowering: global functions and statics, the
// Bruno objects, method calls, chai chains and assert, tests, script-sent
// requests and required modules.
#include "domain/script/translate/golden.h"

namespace translate_test {
namespace {

std::vector<ScriptWarning> unsupported(std::string snippet) {
    return {{1, "unsupported expression: " + std::move(snippet)}};
}

// Pins how calls of bare names and of static members lower, in both dialects. Single expressions
// come first, then whole scripts in which an earlier declaration changes what a later call means.
TEST(TranslateCalls, GlobalFunctionsAndStatics) {
    // Missing arguments are filled in by position: setTimeout(fn) becomes js_set_timeout(fn_, 0,
    // []), with the delay 0 and the extra arguments as an array. The name fn gets an underscore
    // because it is a keyword in Rhai. A spread is built left to right into one array, so (...xs,
    // 1) extends [] with xs and then pushes 1. It therefore needs a target that takes an argument
    // array; js_math does, while a positional call such as setTimeout is refused with a warning.
    Golden const cases[] = {
        {"timer with defaults", "setTimeout(fn)", "js_set_timeout(fn_, 0, [])"},
        {"timer arguments", "setTimeout(fn, 100, a, b)", "js_set_timeout(fn_, 100, [a, b])"},
        {"timer without arguments", "setTimeout()", "js_set_timeout((), 0, [])"},
        {"clear without arguments", "clearInterval()", "js_clear_timer(())"},
        {"immediate", "setImmediate(f, 1)", "js_set_immediate(f, [1])"},
        {"console trace logs", "console.trace(\"x\")", "js_console(\"log\", [\"x\"])"},
        {"other console members are method calls", "console.table(x)", "js_console_object().table(x)"},
        {"parseInt of one", "parseInt(\"10\")", "js_parse_int(\"10\", ())"},
        {"parseInt with radix", "parseInt(s, 16)", "js_parse_int(s, 16)"},
        {"parseInt of nothing", "parseInt()", "js_number_constant(\"NaN\")"},
        {"no row for parseFloat of two", "parseFloat(\"1\", 2)", "parseFloat(\"1\", 2)"},
        {"no row for isNaN of two", "isNaN(a, b)", "isNaN(a, b)"},
        {"conversions without arguments", "[Number(), String(), Boolean()]", "[0.0, \"\", false]"},
        {"conversions", "[Number(a), String(a), Boolean(a), isNaN(a)]",
         "[js_number(a), js_string(a), js_truthy(a), js_number_static(\"isNaN\", [js_number(a)])]"},
        {"Date as a function", "Date()", "format_date(now(), \"%Y-%m-%dT%H:%M:%S%.3fZ\")"},
        {"encodings", "[atob(a), btoa(a), encodeURIComponent(a), decodeURIComponent(a)]",
         "[base64_decode(js_string(a)), base64_encode(js_string(a)), js_encode_uri_component(js_string(a)), "
         "js_decode_uri_component(js_string(a))]"},
        {"stringify with space", "JSON.stringify(v, r, 2)", "to_json(v, r, 2)"},
        {"stringify with replacer", "JSON.stringify(v, r)", "to_json(v, r, ())"},
        {"stringify of four is a method call", "JSON.stringify(v, r, 2, x)", "JSON.stringify(v, r, 2, x)"},
        {"parse", "JSON.parse(t)", "parse_json(t)"},
        {"hasOwn puts the key first", "Object.hasOwn(o, \"k\")", "(\"k\" in o)"},
        {"Object statics",
         "[Object.keys(o), Object.freeze(o), Object.isSealed(o), Object.create(), Object.assign(a, b, c)]",
         "[js_object_keys(o), js_object_integrity(o, \"frozen\"), js_object_is(o, \"sealed\"), #{}, "
         "object_assign(a, [b, c])]"},
        {"Array statics", "[Array.from(x), Array.isArray(x), Array.of(1, 2)]",
         "[js_array_from(x), js_type_is(x, \"array\"), [1, 2]]"},
        {"Promise all takes the array literal", "Promise.all([p, q])", "js_promise_all([p, q])"},
        {"Promise resolve of nothing", "Promise.resolve()", "js_promise_resolve()"},
        {"Buffer", "[Buffer.from(s), Buffer.from(s, \"hex\")]",
         "[buffer_from(s, \"utf8\"), buffer_from(s, \"hex\")]"},
        {"char codes", "String.fromCharCode(65, 66)", "js_string_from_char_code([65, 66])"},
        {"Bruno test helpers", "[test.skip(\"t\"), test.index()]", "[skip_test(\"t\"), test_index()]"},
        {"a plain call keeps its name", "bad(1)", "bad(1)"},
        {"a call of a call", "(getF())(...xs, 1)",
         "js_call((getF()), js_array_push(js_array_extend([], xs), 1))"},
        {"Math with a spread passes the argument array", "Math.max(...nums, 5)",
         "js_math(\"max\", js_array_push(js_array_extend([], nums), 5))"},
        {"a positional form cannot carry a spread", "setTimeout(...args)",
         "js_unsupported(\"setTimeout(...args)\") /* TODO (script): setTimeout(...args) */",
         unsupported("setTimeout(...args)")},
        {"nor can a plain call", "f(...a)", "js_unsupported(\"f(...a)\") /* TODO (script): f(...a) */",
         unsupported("f(...a)")},
        {"bare require", "require(\"lodash\")", "()"},
        {"super outside a class", "super(a)", "().js_super_init((), [a])"},
    };
    // A row that names no warnings asserts that there are none, since the field defaults to an
    // empty list and is compared too. The checks are EXPECT, so a failing row does not stop the
    // later ones, and the trace carries its name. Rows run here get the seed flag byte 3, Bruno's.
    expect_expressions(cases, bruno);
    // The same source can lower differently here. bad(...) goes through js_call_global with its
    // arguments in an array, so it can carry a spread that Bruno's plain call refuses. require has
    // three outcomes in these rows: pm_library_function() for lodash, () for url, and
    // pm_require_module for left-pad. A legacy library call becomes a block that records the use
    // first and has the call as its last expression, so the block still yields the call's value.
    Golden const postman_cases[] = {
        {"Postman test helpers", "[pm.test.skip(\"t\"), pm.test.skip(), pm.test.index()]",
         "[pm_test_skip(\"t\"), pm_test_skip(()), pm_test_index()]"},
        {"a library module", "require(\"lodash\")", "pm_library_function()"},
        {"another known module", "require(\"url\")", "()"},
        {"a package module", "require(\"left-pad\")", "pm_require_module(\"left-pad\")"},
        {"a plain call goes through the sandbox", "bad(1, ...xs)",
         "js_call_global(\"bad\", js_array_extend(js_array_push([], 1), xs))"},
        {"legacy library called directly", "_(x)", "({ pm_legacy_use(\"_\"); js_call(__lodash, [x]) })"},
        {"xml2Json", "xml2Json(t)",
         "({ pm_legacy_use(\"xml2Json\"); xml_to_json(t, #{explicitArray: false, trim: true}) })"},
    };
    // The dialect argument must match the table: run as Bruno, require("lodash") would give () and
    // not pm_library_function(). The seed flag byte is 2 for these rows.
    expect_expressions(postman_cases, postman);
    // These rows are whole scripts because the lowering of a call depends on a declaration.
    // Functions are hoisted: every let comes first, then the assignments, then the calls, and the
    // declared setTimeout is called through js_call instead of js_set_timeout. A variable set from
    // a one-argument compile keeps its schema, so validate(data) becomes ajv_validate(schema,
    // data, false, ajv); the third argument turns true with allErrors. A constructor copies this
    // into __this, which the arrow function inside it uses for super.
    Golden const declared[] = {
        {"a declared function is a value",
         "function setTimeout(f) {}\nsetTimeout(g);\nfunction foo() {}\nfoo(1, ...xs);",
         "let setTimeout = ();\nlet foo = ();\nsetTimeout = js_named_fn(|f| {\n}, \"setTimeout\", \"function "
         "setTimeout(f) {}\");\nfoo = js_named_fn(|| {\n}, \"foo\", \"function foo() "
         "{}\");\njs_call(setTimeout, "
         "[g]);\n"
         "js_call(foo, js_array_extend(js_array_push([], 1), xs));\n"},
        {"a compiled validator",
         "const ajv = new Ajv(); const validate = ajv.compile(schema); validate(data); validate();",
         "let ajv = #{};\nlet validate = ajv_compile(schema, ajv);\najv_validate(schema, data, false, "
         "ajv);\nvalidate();\n"},
        {"a validator of all errors", "const a = new Ajv({ allErrors: true }); const v = a.compile(s); v(d);",
         "let a = #{ \"allErrors\": true };\nlet v = ajv_compile(s, a);\najv_validate(s, d, true, a);\n"},
        {"compile and validate in one expression", "const v = new Ajv({ allErrors: true }).compile(s); v(d);",
         "let v = ajv_compile(s, #{ \"allErrors\": true });\najv_validate(s, d, true, #{ \"allErrors\": true "
         "});\n"},
        {"compile of two arguments binds nothing", "const v = ajv.compile(a, b); v(x);",
         "let v = ajv.compile(a, b);\njs_call(v, [x]);\n"},
        {"super in constructors and methods",
         "class Dog extends A { constructor(a) { super(a); const f = () => super(a); } m() { return "
         "super.m(1); } }",
         "let Dog = ();\nDog = js_class(#{ \"__js_name\": \"Dog\", \"__js_parent\": A, \"__js_ctor\": |a| { "
         "let __this "
         "= (); try { __this = this; } catch {} {\n    this.js_super_init(Dog, [a]);\n    let f = || "
         "__this.js_super_init(Dog, [a]);\n} }, \"__js_fields\": (), \"__js_proto\": #{ \"m\": || "
         "this.js_super_call(Dog, \"m\", [1]) } });\n"},
    };
    // expect_scripts strips nothing, so the expected text includes each statement's semicolon and
    // the final line break. A row of this kind cannot move to expect_expressions unchanged.
    expect_scripts(declared, bruno);
    // Assigning to the undeclared g declares and sets a global. The later g(1) then calls the
    // value with js_call, where an unassigned name such as bad lowers to js_call_global.
    Golden const sandbox[] = {
        {"an implicit global is called as a value", "g = f; g(1);",
         "pm_global_declare(\"g\");\npm_global_set(\"g\", f);\njs_call(g, [1]);\n"},
    };
    // This row needs the Postman dialect, because its expected text holds the pm_global_declare
    // and pm_global_set calls.
    expect_scripts(sandbox, postman);
}

// Pins the mapping of the bru, req and res members. The first two tables hold expressions and
// statements in Bruno's dialect, and the last shows that a name of Bruno's has no special meaning
// in Postman's.
TEST(TranslateCalls, BrunoObjects) {
    Golden const cases[] = {
        {"variable read", "bru.getEnvVar('host')", "get_env_var(\"host\")"},
        {"wrong argument count", "bru.getEnvVar()",
         "js_unsupported(\"bru.getEnvVar()\") /* TODO (script): bru.getEnvVar() */",
         unsupported("bru.getEnvVar()")},
        {"set", "bru.setVar('a', 1)", "bru_set_var(\"a\", 1)"},
        {"set with three", "bru.setVar('a', 1, 2)",
         "js_unsupported(\"bru.setVar('a', 1, 2)\") /* TODO (script): bru.setVar('a', 1, 2) */",
         unsupported("bru.setVar('a', 1, 2)")},
        {"process environment", "bru.getProcessEnv('HOME')", "bru_get_process_env(\"HOME\")"},
        {"environment name", "bru.getEnvName()", "get_env_name(info.environmentName)"},
        {"runner and iteration data",
         "[bru.runner.setNextRequest(n), bru.runner.stopExecution(), bru.iterationData.get(k)]",
         "[set_next_request(n), stop_execution(), data_get(k)]"},
        {"skip as call and as property", "[bru.runner.skipRequest(), bru.runner.skipRequest]",
         "[skip_request(), skip_request()]"},
        {"response query", "res('data.items')", "bruno_query(res.getBody(), \"data.items\")"},
        {"response properties", "[res.status, res.body.length, res.body[0]]",
         "[res.status, res.body.len(), res.body[0]]"},
        {"unknown response property", "res.foo", "() /* TODO (script): res.foo */", unsupported("res.foo")},
        {"links after a method", "req.setHeader('a', 'b').x", "req.setHeader(\"a\", \"b\").x"},
        {"header list method", "req.headerList.get('a')", "req.headerList.get(\"a\")"},
        {"bru alone", "bru", "bru"},
        {"unknown bru member", "bru.foo", "() /* TODO (script): bru.foo */", unsupported("bru.foo")},
        {"a method on an accessor result is mapped", "res.getBody().items.includes(3)",
         "js_search(res.getBody().items, \"includes\", 3, ())"},
        {"send request with a URL", "bru.sendRequest(\"https://x\")",
         "js_bru_send_request(#{ url: \"https://x\" }, ())"},
        {"send request with a template URL", "bru.sendRequest(`${base}/x`)",
         "js_bru_send_request(#{ url: \"\" + js_str(base) + \"/x\" }, ())"},
        {"send request with a request", "bru.sendRequest(r)", "js_bru_send_request(r, ())"},
        {"send request with a callback", "bru.sendRequest(r, (err, res) => 1)",
         "js_bru_send_request(r, |err, res| 1)"},
        {"send request of nothing", "bru.sendRequest()",
         "js_unsupported(\"bru.sendRequest()\") /* TODO (script): bru.sendRequest() */",
         unsupported("bru.sendRequest()")},
    };
    // Each expression is lowered as the right side of an assignment, so these rows pin the value
    // form. If the output does not have the shape "__x = ...;", the helper returns it behind a
    // "<not an expression>" mark and the comparison fails with the whole text visible.
    expect_expressions(cases, bruno);
    // With a variable as context, the result of each_ctx is assigned back to it, so changes made
    // by the callback reach the script's acc. An object literal has no variable to write back to,
    // so that call stays a plain each. The write-back is a statement, which is why these rows are
    // scripts.
    Golden const statements[] = {
        {"each with a context variable", "req.headerList.each(fn, acc);",
         "acc = req.headerList.each_ctx(fn_, acc);\n"},
        {"each with an object", "req.headerList.each(fn, {a: 1});",
         "req.headerList.each(fn_, #{ \"a\": 1 });\n"},
    };
    // The exact comparison also proves that the second row gains no assignment.
    expect_scripts(statements, bruno);
    // In Bruno the same source gives bruno_query(res.getBody(), "data.items"). Here res is an
    // ordinary unknown name and takes the general path, with its argument in an array.
    Golden const postman_cases[] = {
        {"the response query is Bruno's", "res('data.items')", "js_call_global(\"res\", [\"data.items\"])"},
    };
    // An empty warning list is part of the expectation: calling res this way is accepted, not
    // refused.
    expect_expressions(postman_cases, postman);
}

// Pins method calls. The first table is decided by the method name, the argument count and the
// form of the arguments; the second by what the receiver's variable was initialised with earlier
// in the script.
TEST(TranslateCalls, Methods) {
    // Absent arguments become explicit values: s.substring() passes 0 and (), and a.at() passes 0.
    // forEach passes the callback's parameter count, 2 for (v, i), and falls back to 3 when the
    // callback is a value whose parameters can't be seen. A null or undefined receiver of call or
    // apply gives js_call, while a variable gives js_call_with_this on that variable. A name with
    // no mapping, such as custom, keeps its call, but an unknown member of Math is refused.
    Golden const cases[] = {
        {"slice", "s.slice(1)", "js_slice(s, \"slice\", 1, ())"},
        {"substring without arguments", "s.substring()", "js_slice(s, \"substring\", 0, ())"},
        {"at and charAt default to 0", "[a.at(), s.charAt()]", "[js_at(a, 0), js_string_char_at(s, 0)]"},
        {"repeat without count", "s.repeat()", "js_string_repeat(s, ())"},
        {"replaceAll", "s.replaceAll(\"a\", \"b\")", "js_replace(s, \"a\", \"b\", true)"},
        {"replace with one argument", "s.replace(\"a\")", "js_replace(s, \"a\", (), false)"},
        {"includes", "arr.includes(x)", "js_search(arr, \"includes\", x, ())"},
        {"hasOwnProperty", "obj.hasOwnProperty(\"k\")", "\"k\" in obj"},
        {"forEach counts the declared parameters", "arr.forEach((v, i) => f(v))",
         "js_array_for_each(arr, |v, i| f(v), 2)"},
        {"forEach of a value passes 3", "arr.forEach(handler)", "js_array_for_each(arr, handler, 3)"},
        {"push", "[arr.push(), arr.push(1, 2)]", "[arr.js_push([]), arr.js_push([1, 2])]"},
        {"push of a spread", "arr.push(...more)", "arr.js_push(js_array_extend([], more))"},
        {"regular-expression test", "/ab+c/i.test(s)", "(js_string_match(s, \"ab+c\", \"i\") != ())"},
        {"match of a literal", "s.match(/x/g)", "js_string_match_or_null(s, \"x\", \"g\")"},
        {"match of a value", "s.match(re)", "js_string_match_or_null(s, re, \"\")"},
        {"Math without arguments", "Math.max()", "()"},
        {"Math", "Math.max(1, 2)", "js_math(\"max\", [1, 2])"},
        {"unknown Math member", "Math.foo(1)",
         "js_unsupported(\"Math.foo(1)\") /* TODO (script): Math.foo(1) */", unsupported("Math.foo(1)")},
        {"Number static", "Number.isInteger(x)", "js_number_static(\"isInteger\", [x])"},
        {"Date.UTC", "Date.UTC(y, m)", "js_date_utc([y, m])"},
        {"Date.UTC of nothing", "Date.UTC()", "Date.UTC()"},
        {"call with a receiver variable", "fn.call(obj, 1)", "obj.js_call_with_this(fn_, [1])"},
        {"call with null", "fn.call(null, 1)", "js_call(fn_, [1])"},
        {"apply with undefined", "fn.apply(undefined, args)", "js_call(fn_, js_array_from(args))"},
        {"bind", "fn.bind(obj)", "fn_"},
        {"apply on a known global", "Math.max.apply(null, xs)", "Math.max.apply(js_null(), xs)"},
        {"then of three", "p.then(a, b, c)", "js_promise_then(p, a, b)"},
        {"then of nothing", "p.then()", "p.then()"},
        {"catch and finally", "[p.catch(f), p.finally(f)]",
         "[js_promise_catch(p, f), js_promise_finally(p, f)]"},
        {"renamed methods", "[text.toUpperCase(), x.toString(), s.trim(), a.join(\"-\")]",
         "[text.to_upper(), x.to_string(), s.js_trim(), a.js_join(\"-\")]"},
        {"other methods", "x.custom(1)", "x.custom(1)"},
        {"concat of a spread", "a.concat(...b)", "a.js_concat(js_array_extend([], b))"},
    };
    // Rows that drop or keep something are silent as well: p.then(a, b, c) loses c and p.then()
    // stays as written, and neither may produce a warning.
    expect_expressions(cases, bruno);
    // The variable's initialiser selects the mapping. p.append becomes an assignment to p because
    // url_params_append returns the changed value, and p.get() without a key falls back to a plain
    // method call. A buffer's toString without an encoding means "utf8". A static call yields a
    // pair: __s[1] is merged back into the class C, and __s[0] is the value of the block, here the
    // 1 that goes to x.
    Golden const scripts[] = {
        {"URL parameters",
         "let p = new URLSearchParams(\"a=1\"); let x = p.get(\"a\"); p.append(\"b\", \"2\"); x = "
         "p.toString(); x = p.get();",
         "let p = url_search_params(js_string(\"a=1\"));\nlet x = url_params_get(p, \"a\");\np = "
         "url_params_append(p, \"b\", \"2\");\nx = form_encode(p);\nx = p.get();\n"},
        {"buffers",
         "const b = Buffer.from(\"x\"); let x = b.toString(); x = Buffer.from(s).toString(\"hex\");",
         "let b = buffer_from(\"x\", \"utf8\");\nlet x = buffer_to_string(b, \"utf8\");\nx = "
         "buffer_to_string(buffer_from(s, \"utf8\"), \"hex\");\n"},
        {"static methods write the class back",
         "class C { static inc() { return 1; } }\nlet x = C.inc(1);\nx = C.inc.call(y);",
         "let C = ();\nC = js_class(#{ \"__js_name\": \"C\", \"__js_parent\": (), \"__js_ctor\": (), "
         "\"__js_fields\": "
         "(), \"__js_proto\": #{  }, \"inc\": || 1 });\nlet x = ({ let __s = js_static_call(C, \"inc\", "
         "[1]); C = "
         "object_assign(C, [__s[1]]); __s[0] });\nx = y.js_call_with_this(C.inc, []);\n"},
        {"an xml2js parser",
         "const parser = new xml2js.Parser({ explicitArray: false }); parser.parseString(x, cb);",
         "let parser = #{ \"explicitArray\": false };\nxml2js_parse(x, parser, cb);\n"},
    };
    // Each row is lowered by its own lower_script call, so a script has to contain the
    // declarations its later calls rely on.
    expect_scripts(scripts, bruno);
}

// Pins assertion chains, both those that start at expect and the assert methods that are rewritten
// into such chains.
TEST(TranslateCalls, ChaiChains) {
    Golden const cases[] = {
        {"expect chain", "expect(res.status).to.equal(200);", "chai_expect(res.status).to.equal(200);\n"},
        {"reserved chain words", "expect(flag).to.be.true; expect(f).to.throw();",
         "chai_expect(flag).to.be.true_;\nchai_expect(f).to.throw_();\n"},
        {"a computed member is refused",
         "\nexpect(obj).to.have['length'];",
         "js_unsupported(\"expect(obj).to.have['length']\"); // TODO (script): "
         "expect(obj).to.have['length']\n",
         {{1, "unsupported computed chai member: expect(obj).to.have['length']"}}},
        {"expect without an actual value",
         "expect().to.be.ok;",
         "js_unsupported(\"expect().to.be.ok\"); // TODO (script): expect().to.be.ok\n",
         {{0, "unsupported chai matcher: expect().to.be.ok"}}},
        {"change takes a closure of its object",
         "expect(f).to.change(obj, 'count'); expect(f).to.change(obj);",
         "chai_expect(f).to.change(|| obj, \"count\");\nchai_expect(f).to.change(obj);\n"},
        {"regular-expression arguments", "expect(s).to.match(/abc/); expect(s).to.match(/a+b/gi);",
         "chai_expect(s).to.match_(#{__js_type: \"RegExp\", source: \"abc\", flags: \"\"});\nchai_expect(s)."
         "to.match_(js_regexp(#{pattern: \"a+b\", flags: \"gi\"}));\n"},
        {"assert methods",
         "assert.equal(a, b); assert.equal(a, b, m); assert.isTrue(x, 'm'); assert.closeTo(x, 1.5, 0.1);",
         "chai_expect(a).to.assert_equal_loose(b, false);\nchai_expect(a, m).to.assert_equal_loose(b, "
         "false);\n"
         "chai_expect(x, \"m\").to.be.true_;\nchai_expect(x).to.be.closeTo(1.5, 0.1);\n"},
        {"assert with a count that does not fit", "assert.equal(a); assert.isTrue(x, 'm', 3);",
         "assert.equal(a);\nassert.isTrue(x, \"m\", 3);\n"},
        {"assert match keeps its pattern", "assert.match(s, /x+/);",
         "chai_expect(s).to.match_(js_regexp(#{pattern: \"x+\", flags: \"\"}));\n"},
        {"pm forms are Postman's", "pm.expect(a).to.eql(b);", "pm.expect(a).to.eql(b);\n"},
    };
    expect_scripts(cases, bruno);
    // pm.expect and a bare expect.fail lower to the same chai functions. pm.response becomes the
    // actual value of a chain once something follows "to", as in to.have.status(201);
    // pm.response.to alone stays a property read.
    Golden const postman_cases[] = {
        {"pm.expect", "pm.expect(a).to.eql(b);", "chai_expect(a).to.eql(b);\n"},
        {"response assertion", "pm.response.to.have.status(201);",
         "chai_expect(pm.response).to.have.status(201);\n"},
        {"three names are no chain", "pm.response.to;", "pm.response.to;\n"},
        {"expect.fail", "pm.expect.fail(msg); expect.fail(m2);", "chai_fail(msg);\nchai_fail(m2);\n"},
    };
    // pm.expect(a).to.eql(b) stands in both tables: rewritten here, left untouched under Bruno. A
    // change to the chain head should keep both rows true.
    expect_scripts(postman_cases, postman);
}

// Pins the lowering of test calls: the name, the closure that holds the body, and the value that
// the closure returns.
TEST(TranslateCalls, Tests) {
    // An expression body is stored in __v and returned only if it is a promise; any other value is
    // replaced by (), so test("p", (a = 1) => a) does not report a. A refused chain becomes a
    // throw inside the closure, so the script still lowers and the failure appears when that test
    // runs. The thrown text swaps double quotes for single ones and ends at the chain's first
    // line: expect(x) followed by .to[k](1) on the next line gives just expect(x). A missing body
    // gives || true, and a body that is no function gives || false with a warning.
    Golden const cases[] = {
        {"a chai chain body", "test(\"ok\", () => expect(res.status).to.equal(200));",
         "test(\"ok\", || { chai_expect(res.status).to.equal(200); });\n"},
        {"an unsupported chain throws when it runs",
         "test(\"t\", () => expect(x).to[\"equal\"](1));",
         "test(\"t\", || { throw \"TypeError: unsupported chai assertion: expect(x).to['equal'](1)\"; });\n",
         {{0, "unsupported computed chai member: expect(x).to[\"equal\"](1)"}}},
        {"only the first line of the chain is thrown",
         "test(\"t\", () => expect(x)\n  .to[k](1));",
         "test(\"t\", || { throw \"TypeError: unsupported chai assertion: expect(x)\"; });\n",
         {{0, "unsupported computed chai member: expect(x)"}}},
        {"a promise is the body's value", "test(\"t\", () => somePromise);",
         "test(\"t\", || { let __v = somePromise; if type_of(__v) == \"Promise\" { __v } else { () } });\n"},
        {"a block body", "test(\"b\", () => { x(); });", "test(\"b\", || {\n    x();\n    ()\n});\n"},
        {"name only", "test(\"only name\");", "test(\"only name\", || true);\n"},
        {"no arguments is no test", "test();", "test();\n"},
        {"a body that is no function",
         "test(\"f\", fn);",
         "test(\"f\", || false /* TODO (script): fn */);\n",
         {{0, "unsupported test body: fn"}}},
        {"expect.fail as the body", "test(\"fail\", () => expect.fail(\"no\"));",
         "test(\"fail\", || { chai_fail(\"no\"); });\n"},
        {"parameters with defaults are bound first", "test(\"p\", (a = 1) => a);",
         "test(\"p\", |a| { let a = if a != () { a } else { 1 }; { let __v = a; if type_of(__v) == "
         "\"Promise\" { __v } "
         "else { () } } });\n"},
        {"pm.test is a method call in Bruno", "pm.test(\"x\", () => {});", "pm.test(\"x\", || {\n});\n"},
    };
    // The last row guards the dialect split: under Bruno pm.test keeps its name and its empty
    // closure gets no closing (), unlike the block bodies of test.
    expect_scripts(cases, bruno);
    // An async body is wrapped in js_async inside the closure, so the closure returns the result
    // of js_async. With a function as the sole argument, its source text is the name and no body
    // is passed. A value such as 5 is handed on as the body, where Bruno's test turns a
    // non-function body into || false. A bare test keeps its own name and does not become pm_test.
    Golden const postman_cases[] = {
        {"async body", "pm.test(\"p\", async () => { await x; });",
         "pm_test(\"p\", || js_async(|| {\n    js_await(x);\n    ()\n}));\n"},
        {"title only", "pm.test(title);", "pm_test(title);\n"},
        {"no arguments", "pm.test();", "pm_test(());\n"},
        {"the function's text is the name", "pm.test(function () { return 1; });",
         "pm_test(\"function () { return 1; }\");\n"},
        {"a value as body", "pm.test(\"x\", 5);", "pm_test(\"x\", 5);\n"},
        {"a bare test", "test(\"bare\", () => {});", "test(\"bare\", || {\n    ()\n});\n"},
    };
    // No row here lists a warning, so even pm.test() without arguments must lower silently, to
    // pm_test(()).
    expect_scripts(postman_cases, postman);
}

// Pins calls into modules: lodash through its bare name, modules bound to a variable by require,
// and Postman's own handling of require.
TEST(TranslateCalls, RequiredModules) {
    // Most lodash calls pass the member name and an argument array to lodash_call, which is also
    // the path of a name like at that has no form of its own. A function used as a value becomes a
    // closure of one parameter, such as |__lv| around the type check. isNull needs both tests:
    // null and undefined are both nullish, but only null has the type "object". A call after the
    // first, as in _.map(a, f).filter(g), is an ordinary method call on the result.
    Golden const lodash[] = {
        {"generic member", "_.map(items, fn)", "lodash_call(\"map\", [items, fn_])"},
        {"keys and length", "_.keys(obj).length", "js_length(lodash_call(\"keys\", [obj]))"},
        {"a call after the first is lowered generally", "_.map(a, f).filter(g)",
         "lodash_call(\"map\", [a, f]).filter(g)"},
        {"pick one and many", "[_.pick(o, 'a'), _.pick(o, 'a', 'b')]",
         "[lodash_call(\"pick\", [o, \"a\"]), lodash_call(\"pick\", [o, \"a\", \"b\"])]"},
        {"range forms", "[_.range(), _.range(5), _.range(1, 9, 2)]",
         "[lodash_call(\"range\", []), lodash_call(\"range\", [5]), lodash_call(\"range\", [1, 9, 2])]"},
        {"a name lodash's emulation lacks fails when it runs", "_.at(o, p)", "lodash_call(\"at\", [o, p])"},
        {"a lodash function as a value", "_.map(xs, _.isNumber)",
         "lodash_call(\"map\", [xs, |__lv| js_type_is(__lv, \"number\")])"},
        {"a built-in function as a value", "_.groupBy(xs, Math.floor)",
         "lodash_call(\"groupBy\", [xs, |__bv| js_math(\"floor\", [__bv])])"},
        {"the version of required lodash", "require('lodash').VERSION", "\"4.17.21\""},
        {"noop and constant", "[_.noop(), _.constant(3), _.noop]", "[(), || 3, || ()]"},
        // As an expression the object merged into is changed and is the value.
        {"merge is lodash's deep merge", "_.merge(a, b, c)", "{ a = lodash_call(\"merge\", [a, b, c]); a }"},
        {"clamp of two", "_.clamp(n, 5)", "lodash_clamp(n, 5, n)"},
        {"isNull", "_.isNull(v)", "(js_nullish(v) && js_type_of(v) == \"object\")"},
        {"join default", "_.join(a)", "js_join(a, \",\")"},
    };
    // The rows use _ without a require, so the name alone must be enough to select the lodash
    // mapping.
    expect_expressions(lodash, bruno);
    // What counts is the variable bound by require, not its name: after const m =
    // require('moment'), m(d) becomes moment_from(d). The variable itself holds (), except for
    // chai, which becomes a map with expect as a function pointer. Binding assert to the node
    // module also changes assert.equal(a, b) into assert_that over js_eq instead of a chai chain.
    // Calls that fit no form, such as moment().isValid(1) or CryptoJS.SHA3(x), stay method calls
    // without a warning, and HmacSHA1(m) gets "" for its absent key.
    Golden const scripts[] = {
        {"moment chains",
         "const moment = require('moment');\nlet x = moment();\nx = moment('2020-01-01', "
         "'YYYY-MM-DD').add(1, 'days').format('L');\nx = moment().hours();\nx = moment().isValid(1);\nx = "
         "moment.unix(5);\nx = moment().isBefore();\nconst m = require('moment');\nx = m(d).format();",
         "let moment = ();\nlet x = moment_from(());\nx = "
         "moment_format(moment_add(moment_from_format(\"2020-01-01\", "
         "\"YYYY-MM-DD\"), 1, \"days\", 1), \"L\");\nx = moment_field(moment_from(()), "
         "\"hours\", ());\n"
         "x = moment_from(()).isValid(1);\nx = ((5) * 1000);\nx = moment_is(moment_from(()), \"isBefore\", "
         "moment_from(()), ());\nlet "
         "m = ();\n"
         "x = moment_format(moment_from(d), ());\n"},
        {"node assert",
         "const assert = require('assert');\nassert.equal(a, b);\nassert.throws(fn, "
         "TypeError);\nassert.strictEqual(a, "
         "b, 'm');\nassert(x);\nassert.throws(fn, /bad/);\nassert.doesNotThrow(fn, "
         "'msg');\nassert.ifError(e);",
         "let assert = ();\nassert_that(js_eq(a, b), (), to_json(a) + \" == \" + to_json(b));\n"
         "assert_that(chai_throws(fn_, \"TypeError\", ()), (), \"Missing expected exception.\");\n"
         "node_assert_strict_equal(a, b, \"m\");\nassert_that(truthy(x), (), \"The expression evaluated to a "
         "falsy "
         "value\");\nassert_that(chai_throws(fn_, (), #{substring: \"bad\"}), (), \"Missing expected "
         "exception.\");\n"
         "assert_that(!chai_throws(fn_, (), ()), \"msg\", \"Got unwanted "
         "exception.\");\nassert_that(js_nullish(e), (), "
         "\"ifError got unwanted exception: \" + js_string(e));\n"},
        {"crypto-js",
         "const CryptoJS = require('crypto-js');\nlet x = CryptoJS.HmacSHA256(msg, "
         "key).toString(CryptoJS.enc.Base64);\nx = CryptoJS.SHA3(x);\nx = CryptoJS.AES.encrypt(d, "
         "k).toString();\nx = "
         "CryptoJS.enc.Utf8.parse(s);\nx = CryptoJS.lib.WordArray.random(16);\nx = CryptoJS.HmacSHA1(m);",
         "let CryptoJS = ();\nlet x = crypto_hmac(\"SHA256\", msg, key).to_string(\"Base64\");\nx = "
         "CryptoJS.SHA3(x);\n"
         "x = crypto_encrypt(\"AES\", d, k, ()).to_string();\nx = crypto_parse(\"Utf8\", s);\nx = "
         "crypto_random(16);\n"
         "x = crypto_hmac(\"SHA1\", m, \"\");\n"},
        {"querystring and url",
         "const querystring = require('querystring');\nlet x = querystring.escape();\nx = "
         "querystring.parse(s);\n"
         "const url = require('url');\nx = url.resolve(a);\nx = url.resolve(a, b);\nx = "
         "url.parse(u).hostname;",
         "let querystring = ();\nlet x = querystring.escape();\nx = qs_parse(js_string(s), (), ());\nlet url "
         "= ();\n"
         "x = url.resolve(a);\nx = url_legacy_resolve(js_string(a), js_string(b));\nx = "
         "url_legacy_parse(js_string(u), "
         "false).hostname;\n"},
        {"xml2js, csv-parse, tv4, uuid, axios and ajv",
         "const xml2js = require('xml2js');\nxml2js.parseString(xml, cb);\nconst parse = "
         "require('csv-parse/lib/sync');\nlet x = parse(text);\nconst tv4 = require('tv4');\nx = "
         "tv4.validateMultiple(d, s).valid;\nconst uuid = require('uuid');\nx = uuid.v4();\nconst axios = "
         "require('axios');\nx = axios.post(u, body);\nconst ajv = new Ajv();\nx = ajv.errors;",
         "let xml2js = ();\nxml2js_parse(xml, #{}, cb);\nlet parse = ();\nlet x = csv_parse(text);\nlet tv4 "
         "= ();\n"
         "x = tv4_validate_result(d, s, true).valid;\nlet uuid = ();\nx = uuid();\nlet axios = ();\n"
         "x = http(axios_spec(u, \"POST\", body, ()));\nlet ajv = #{};\nx = ajv_errors();\n"},
        {"chai is its functions", "const chai = require('chai');",
         "let chai = #{\"expect\": Fn(\"chai_expect\")};\n"},
        {"call chains through a variable of the moment module",
         "const m = require('moment'); let t = m(d).format();",
         "let m = ();\nlet t = moment_format(moment_from(d), ());\n"},
    };
    // Module calls are consumed together with what follows them: toString(CryptoJS.enc.Base64)
    // collapses to to_string("Base64"), and uuid.v4() to uuid(). Splitting a chain over two
    // statements would therefore test a different path.
    expect_scripts(scripts, bruno);
    Golden const postman_scripts[] = {
        {"sandbox modules are accepted, trimmed",
         "const chai = require('chai'); const p = require(' chai ');",
         "let chai = pm_require_module(\"chai\");\nlet p = pm_require_module(\" chai \");\n"},
        {"but compared exactly",
         "const q = require('Chai');",
         "// TODO (script): require('Chai') has no Rhai equivalent\nlet q = pm_require_module(\"Chai\");\n",
         {{0, "unsupported require('Chai')"}}},
        {"legacy libraries are wrapped", "let z = _.map(a, f);",
         "let z = ({ pm_legacy_use(\"_\"); lodash_call(\"map\", [a, f]) });\n"},
    };
    expect_scripts(postman_scripts, postman);
}

}  // namespace
}  // namespace translate_test
