// tv4, ajv and uuid calls as scripts write them, through translation and the engine, with tv4 1.3's, ajv 8's
// and uuid's results.
#include "domain/script/js_calls.h"

namespace {

using js_calls::check;
using js_calls::ScriptSyntax;

// A row holds statements to run first, then an expression, then the text its value must give; the
// first string is empty when there is nothing to prepare. validate() itself returns only true or
// false and leaves the details in tv4.error, so rows about a message run validate() in the first
// string and read tv4.error in the second. validateResult() and validateMultiple() return their
// details, so those rows need no preparation.
TEST(SchemaCalls, Tv4) {
    // Lengths are counted in UTF-16 units as JavaScript does: the escaped pair is one character
    // but two units, so maxLength 1 fails and minLength 2 passes. The boolean exclusiveMinimum is
    // the draft-4 form, which makes 5 fail against a minimum of 5. `const` came later than draft 4
    // and is ignored, so 2 passes against const 1. A $ref to another document that is not loaded
    // is listed under `missing`, without its trailing #.
    check(
        R"js(const tv4 = require('tv4');)js",
        {
            {R"js()js",
             R"js(tv4.validate({a: {b: 'x'}}, {definitions: {n: {type: 'number'}}, properties: {a: {properties: {b: {$ref: '#/definitions/n'}}}}}))js",
             R"js(false)js"},
            {R"js()js", R"js(tv4.validate({a: 1}, {dependencies: {a: ['b']}}))js", R"js(false)js"},
            {R"js(tv4.validate({a: 1}, {dependencies: {a: ['b']}});)js", R"js(tv4.error.message)js",
             R"js(Dependency failed - key must exist: b (due to key: a))js"},
            {R"js()js",
             R"js(tv4.validateResult({a: 1}, {properties: {a: {$ref: 'other.json#'}}}).missing.join(','))js",
             R"js(other.json)js"},
            {R"js()js", R"js(tv4.validate(5, {minimum: 5, exclusiveMinimum: true}))js", R"js(false)js"},
            {R"js(tv4.validate(5, {minimum: 5, exclusiveMinimum: true});)js", R"js(tv4.error.message)js",
             R"js(Value 5 is equal to exclusive minimum 5)js"},
            {R"js()js", R"js(tv4.validate(2, {const: 1}))js", R"js(true)js"},
            {R"js()js", R"js(tv4.validate('\ud83d\ude00', {maxLength: 1}))js", R"js(false)js"},
            {R"js()js", R"js(tv4.validate('\ud83d\ude00', {minLength: 2}))js", R"js(true)js"},
            {R"js(tv4.validate('x', {type: 'number'});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.dataPath, tv4.error.schemaPath]))js",
             R"js([0,"Invalid type: string (expected number)",{"type":"string","expected":"number"},"","/type"])js"},
            {R"js(tv4.validate(1, {anyOf: [{type: 'string'}, {type: 'boolean'}]});)js",
             R"js(tv4.error.subErrors.length + ' ' + tv4.error.message)js",
             R"js(2 Data does not match any schemas from "anyOf")js"},
            {R"js(tv4.validate('x', {type: 'number'});)js", R"js(tv4.error instanceof Error)js",
             R"js(true)js"},
            {R"js()js",
             R"js(JSON.stringify(tv4.validateMultiple({a: 'x', b: 1}, {properties: {a: {type: 'number'}, b: {type: 'string'}}}).errors.map(function (e) { return e.dataPath; })))js",
             R"js(["/a","/b"])js"},
        });
}

// A schema problem shows up when compile() is called and not when data is checked. An unknown
// keyword, an unknown type, an unknown format and a $ref that leads nowhere all throw there. Such
// rows wrap the call in a function with try and catch, since a row's second string must be one
// expression; should compile() stop throwing, the row would give 'compiled' and fail. Errors of a
// compiled function are read from the function itself, those of ajv.validate() from the ajv
// object.
TEST(SchemaCalls, Ajv) {
    // With allErrors the errors of the failed branches come before the one for the combining
    // keyword: true against string or number gives type, type, anyOf. In the oneOf row 1 is both a
    // number and an integer, so no branch fails, and the single error lists both as passingSchemas
    // [0,1]. errorsText() without arguments uses the errors of the last validate() and starts each
    // path with `data`, giving data/a; dataVar replaces that word, giving body.
    check(
        R"js(const Ajv = require('ajv');)js",
        {
            {R"js()js", R"js(new Ajv().compile({type: 'number'})('x'))js", R"js(false)js"},
            {R"js(var v = new Ajv({allErrors: true}).compile({type: 'object', required: ['a', 'b']}); v({});)js",
             R"js(v.errors.length)js", R"js(2)js"},
            {R"js()js",
             R"js((function () { try { new Ajv().compile({type: 'object', foo: 1}); return 'compiled'; } catch (e) { return e.message; } })())js",
             R"js(strict mode: unknown keyword: "foo")js"},
            {R"js()js",
             R"js((function () { try { new Ajv().compile({type: 'nope'}); return 'compiled'; } catch (e) { return e.message; } })())js",
             R"js(schema is invalid: data/type must be equal to one of the allowed values, data/type must be array, data/type must match a schema in anyOf)js"},
            {R"js()js",
             R"js((function () { try { new Ajv().compile({type: 'string', format: 'no-such-format'}); return 'compiled'; } catch (e) { return e.message; } })())js",
             R"js(unknown format "no-such-format" ignored in schema at path "#")js"},
            {R"js()js",
             R"js((function () { try { new Ajv().compile({$ref: '#/definitions/missing'}); return 'compiled'; } catch (e) { return e.message; } })())js",
             R"js(can't resolve reference #/definitions/missing from id #)js"},
            {R"js(var ajv = new Ajv({coerceTypes: true}); var d = {n: '5'};)js",
             R"js(ajv.validate({properties: {n: {type: 'number'}}}, d))js", R"js(true)js"},
            {R"js(var ajv = new Ajv({allErrors: true}); ajv.validate({anyOf: [{type: 'string'}, {type: 'number'}]}, true);)js",
             R"js(JSON.stringify(ajv.errors.map(function (e) { return e.keyword; })))js",
             R"js(["type","type","anyOf"])js"},
            {R"js(var ajv = new Ajv({allErrors: true}); ajv.validate({oneOf: [{type: 'number'}, {type: 'integer'}]}, 1);)js",
             R"js(JSON.stringify(ajv.errors.map(function (e) { return [e.instancePath, e.schemaPath, e.keyword, e.params, e.message]; })))js",
             R"js([["","#/oneOf","oneOf",{"passingSchemas":[0,1]},"must match exactly one schema in oneOf"]])js"},
            {R"js(var ajv = new Ajv(); ajv.validate({type: 'number'}, 'x');)js",
             R"js(ajv.errorsText(ajv.errors, {dataVar: 'body'}))js", R"js(body must be number)js"},
            {R"js(var ajv = new Ajv(); ajv.validate({properties: {a: {type: 'number'}}}, {a: 'x'});)js",
             R"js(ajv.errorsText())js", R"js(data/a must be number)js"},
        });
}

// A v4 value is random, so the first row checks its shape: 8-4-4-4-12 lower-case hex digits, with
// the third group starting with the version digit 4 and the fourth with 8, 9, a or b for the
// variant. A generator that fills in random digits without setting those two places would pass
// only now and then, so an occasional failure here points at them.
TEST(SchemaCalls, Uuid) {
    // The pattern is anchored at both ends, so extra text around the id fails as well. The second
    // row reads uuid.v4 without calling it: the member has to exist as a function value, so that a
    // script can test for it or pass it on, and not only work when it is called directly.
    check(
        R"js(const uuid = require('uuid');)js",
        {
            {R"js()js",
             R"js(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/.test(uuid.v4()))js",
             R"js(true)js"},
            {R"js()js", R"js(typeof uuid.v4)js", R"js(function)js"},
        });
}

// tv4's errors are ValidationError instances: the name and text come from
// the class, the own keys are tv4's.
TEST(SchemaCalls, Tv4ErrorObjects) {
    // String() of such an error gives the name, a colon and the message, the way JavaScript prints
    // an Error. The rule holds wherever an error comes out: in tv4.error, in the `errors` list of
    // validateMultiple(), in the `error` of validateResult() and in subErrors, whose entries are
    // Error instances too. The path of a branch error repeats its prefix, so the second anyOf
    // branch gives /anyOf/1/anyOf/1/type. An error without branches has null and not an empty list
    // as subErrors, which the last row shows as the word null.
    check(
        R"js(const tv4 = require('tv4');)js",
        {
            {R"js(tv4.validate('x', {type: 'number'});)js", R"js(tv4.error.name + ' ' + String(tv4.error))js",
             R"js(ValidationError ValidationError: Invalid type: string (expected number))js"},
            {R"js(var m = tv4.validateMultiple({a: 'x'}, {properties: {a: {type: 'number'}}});)js",
             R"js((m.errors[0] instanceof Error) + ' ' + m.errors[0].name + ' ' + String(m.errors[0]))js",
             R"js(true ValidationError ValidationError: Invalid type: string (expected number))js"},
            {R"js(tv4.validate(1, {anyOf: [{type: 'string'}, {type: 'boolean'}]});)js",
             R"js(String(tv4.error.subErrors[0]) + ' | ' + tv4.error.subErrors[1].schemaPath + ' ' + (tv4.error.subErrors[0] instanceof Error))js",
             R"js(ValidationError: Invalid type: number (expected string) | /anyOf/1/anyOf/1/type true)js"},
            {R"js(var r = tv4.validateResult('x', {type: 'number'});)js",
             R"js(r.error.name + ' ' + r.error.message + ' ' + r.error.code + ' ' + r.valid)js",
             R"js(ValidationError Invalid type: string (expected number) 0 false)js"},
            {R"js(tv4.validate('x', {type: 'number'});)js",
             R"js(tv4.error.message + ' ' + tv4.error.code + ' ' + JSON.stringify(tv4.error.params) + ' ' + tv4.error.subErrors)js",
             R"js(Invalid type: string (expected number) 0 {"type":"string","expected":"number"} null)js"},
        });
}

// coerceTypes changes the data ajv was given, except a value it would have
// to replace (a root primitive, or a root that changes kind).
TEST(SchemaCalls, AjvCoercesInPlace) {
    // Rows print the verdict and then the data. A failure does not undo earlier changes:
    // ['1','2','x'] becomes [1,2,"x"] with false. A root '5' passes but the variable keeps its
    // text, while a root array is changed through its elements. With 'array' a single value is
    // wrapped and converted, '1' to [1], and a list of one is unwrapped, ['2'] to 2; plain true
    // refuses that list. In a union a value that already fits stays, so '1' is left as text, while
    // true fits neither type and becomes 1.
    check(
        R"js(const Ajv = require('ajv');)js",
        {
            {R"js(var ajv = new Ajv({coerceTypes: true}); var d = {n: '1'}; var ok = ajv.validate({properties: {n: {type: 'number'}}}, d);)js",
             R"js(ok + ' ' + JSON.stringify(d) + ' ' + typeof d.n)js", R"js(true {"n":1} number)js"},
            {R"js(var ajv = new Ajv({coerceTypes: true}); var validate = ajv.compile({type: 'object', properties: {n: {type: 'integer'}, b: {type: 'boolean'}, s: {type: 'string'}, z: {type: 'string'}}}); var d = {n: '3', b: 'false', s: 5, z: null}; var ok = validate(d);)js",
             R"js(ok + ' ' + JSON.stringify(d))js", R"js(true {"n":3,"b":false,"s":"5","z":""})js"},
            {R"js(var ajv = new Ajv({coerceTypes: true}); var d = {a: ['1', '2', 'x']}; var ok = ajv.validate({properties: {a: {type: 'array', items: {type: 'number'}}}}, d);)js",
             R"js(ok + ' ' + JSON.stringify(d))js", R"js(false {"a":[1,2,"x"]})js"},
            {R"js(var ajv = new Ajv({coerceTypes: true}); var validate = ajv.compile({type: 'number'}); var d = '5'; var ok = validate(d);)js",
             R"js(ok + ' ' + JSON.stringify(d))js", R"js(true "5")js"},
            {R"js(var ajv = new Ajv({coerceTypes: true}); var d = ['1', '2']; var ok = ajv.validate({type: 'array', items: {type: 'number'}}, d);)js",
             R"js(ok + ' ' + JSON.stringify(d))js", R"js(true [1,2])js"},
            {R"js(var ajv = new Ajv({coerceTypes: 'array'}); var d = {a: '1', b: ['2']}; var ok = ajv.validate({properties: {a: {type: 'array', items: {type: 'number'}}, b: {type: 'number'}}}, d);)js",
             R"js(ok + ' ' + JSON.stringify(d))js", R"js(true {"a":[1],"b":2})js"},
            {R"js(var ajv = new Ajv({coerceTypes: true}); var d = {b: ['2']}; var ok = ajv.validate({properties: {b: {type: 'number'}}}, d);)js",
             R"js(ok + ' ' + JSON.stringify(d))js", R"js(false {"b":["2"]})js"},
            {R"js(var ajv = new Ajv({coerceTypes: true, allowUnionTypes: true}); var d = {n: '1', m: true}; var ok = ajv.validate({properties: {n: {type: ['number', 'string']}, m: {type: ['number', 'string']}}}, d);)js",
             R"js(ok + ' ' + JSON.stringify(d))js", R"js(true {"n":"1","m":1})js"},
            {R"js(var ajv = new Ajv(); var d = {n: '1'}; var ok = ajv.validate({properties: {n: {type: 'number'}}}, d);)js",
             R"js(ok + ' ' + JSON.stringify(d))js", R"js(false {"n":"1"})js"},
            {R"js(var ajv = new Ajv({coerceTypes: true}); var d = {o: {n: '3'}, l: [{v: 'true'}]}; var ok = ajv.validate({properties: {o: {properties: {n: {type: 'integer'}}}, l: {items: {properties: {v: {type: 'boolean'}}}}}}, d);)js",
             R"js(ok + ' ' + JSON.stringify(d))js", R"js(true {"o":{"n":3},"l":[{"v":true}]})js"},
            {R"js(const opts = {coerceTypes: true}; const ajv = new Ajv(opts); const v = ajv.compile({items: {type: 'number'}}); let d = ['1']; const ok = v(d);)js",
             R"js(ok + ' ' + JSON.stringify(d))js", R"js(true [1])js"},
            {R"js(function f() { var ajv = new Ajv({coerceTypes: true}); var d = {n: '1'}; ajv.validate({properties: {n: {type: 'number'}}}, d); return d; })js",
             R"js(JSON.stringify(f()))js", R"js({"n":1})js"},
            {R"js(var d = {n: '1'}; var ok = new Ajv({coerceTypes: true}).compile({properties: {n: {type: 'number'}}})(d);)js",
             R"js(ok + ' ' + JSON.stringify(d))js", R"js(true {"n":1})js"},
        });
}

// Only v4 and v1 of the module are emulated; any other name fails plainly.
TEST(SchemaCalls, UuidNames) {
    // Both versions give 36 characters, 32 hex digits and 4 hyphens, and two v4 calls must differ.
    // An unsupported name throws as soon as it is read, so uuid.NIL fails without a call. In
    // uuid.v5('a', uuid.NIL) the message names v5: JavaScript looks up the function before it
    // evaluates the arguments, and the refusal keeps that order. The expected text "throws Error:
    // ..." stands for an expression that ended in an exception.
    check(R"js(const uuid = require('uuid');)js",
          {
              {R"js()js", R"js(uuid.v1().length)js", R"js(36)js"},
              {R"js()js", R"js(uuid.v4() === uuid.v4())js", R"js(false)js"},
              {R"js()js", R"js(uuid.validate('x'))js", R"js(throws Error: uuid.validate is not supported)js"},
              {R"js()js", R"js(uuid.NIL)js", R"js(throws Error: uuid.NIL is not supported)js"},
              {R"js()js", R"js(uuid.v5('a', uuid.NIL))js", R"js(throws Error: uuid.v5 is not supported)js"},
          });
    // Taking v4 out of the module by destructuring leaves a bare v4() call with no `uuid.` in
    // front, and it has to reach the same generator. The last argument selects a script syntax
    // explicitly, where the other calls of check() in these tests rely on its default.
    check(R"js(const { v4 } = require('uuid');)js", {{R"js()js", R"js(v4().length)js", R"js(36)js"}},
          ScriptSyntax::bruno);
}

// tv4 1.3 in node: error and result objects, $ref paths, dependencies, draft-4 bounds, oneOf and
// uniqueItems details.
TEST(SchemaCalls, Tv4LibraryResults) {
    // Some paths look odd and are pinned on purpose: an enum failure reports /type, multipleOf and
    // divisibleBy report an empty path, and a failure behind a $ref reports where the reference
    // stands, not the definition. Numeric exclusiveMinimum and exclusiveMaximum are ignored, so 5
    // passes against exclusiveMinimum 6; the boolean forms apply and have their own codes, 102 and
    // 104 beside 101 and 103. 0.3 counts as a multiple of 0.1 although the division is not exact
    // in doubles. An unresolved $ref leaves `valid` true and only fills `missing`.
    check(
        R"js(const tv4 = require('tv4');)js",
        {
            {R"js(tv4.validate('x', {type: 'number'});)js", R"js(String(tv4.error.subErrors))js",
             R"js(null)js"},
            {R"js(tv4.validate('x', {type: 'number'});)js", R"js(tv4.error.name)js",
             R"js(ValidationError)js"},
            {R"js(tv4.validate('x', {type: 'number'});)js",
             R"js(Object.keys(tv4.validateResult('x', {type: 'number'})).join(','))js",
             R"js(toString,error,missing,valid)js"},
            {R"js(tv4.validate('x', {type: 'number'});)js",
             R"js(String(tv4.validateResult('x', {type: 'number'}).error.subErrors))js", R"js(null)js"},
            {R"js()js", R"js(JSON.stringify(tv4.validateResult(1, {type: 'number'})))js",
             R"js({"error":null,"missing":[],"valid":true})js"},
            {R"js(tv4.validate([1, 1], {uniqueItems: true});)js", R"js(JSON.stringify(tv4.error.params))js",
             R"js({"match1":0,"match2":1})js"},
            {R"js(tv4.validate([1, 2, 1], {uniqueItems: true});)js", R"js(tv4.error.message)js",
             R"js(Array items are not unique (indices 0 and 2))js"},
            {R"js(tv4.validate({a: {b: 'x'}}, {definitions: {n: {type: 'number'}}, properties: {a: {properties: {b: {$ref: '#/definitions/n'}}}}});)js",
             R"js(JSON.stringify([tv4.error.dataPath, tv4.error.schemaPath, tv4.error.message]))js",
             R"js(["/a/b","/properties/a/properties/b/type","Invalid type: string (expected number)"])js"},
            {R"js(tv4.validate({a: 1}, {dependencies: {a: ['b', 'c']}});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.dataPath, tv4.error.schemaPath, tv4.error.params]))js",
             R"js([304,"","/dependencies/a/0",{"key":"a","missing":"b"}])js"},
            {R"js(tv4.validate({a: 1}, {dependencies: {a: {required: ['z']}}});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.schemaPath]))js",
             R"js([302,"Missing required property: z","/dependencies/a/required/0"])js"},
            {R"js(tv4.validate({a: 1}, {dependencies: {a: 'b'}});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message]))js",
             R"js([304,"Dependency failed - key must exist: b (due to key: a)"])js"},
            {R"js()js",
             R"js(JSON.stringify(tv4.validateResult({a: 1}, {properties: {a: {$ref: 'other.json#'}}})))js",
             R"js({"error":null,"missing":["other.json"],"valid":true})js"},
            {R"js()js", R"js(tv4.validateResult({a: 1}, {properties: {a: {$ref: 'other.json#'}}}).valid)js",
             R"js(true)js"},
            {R"js()js",
             R"js(JSON.stringify(tv4.validateMultiple({a: 1}, {properties: {a: {$ref: 'http://x/y.json#/foo'}}}).missing))js",
             R"js(["http://x/y.json"])js"},
            {R"js(tv4.validate(5, {minimum: 5, exclusiveMinimum: true});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.params, tv4.error.schemaPath]))js",
             R"js([102,{"value":5,"minimum":5},"/exclusiveMinimum"])js"},
            {R"js(tv4.validate(5, {maximum: 5, exclusiveMaximum: true});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath]))js",
             R"js([104,"Value 5 is equal to exclusive maximum 5",{"value":5,"maximum":5},"/exclusiveMaximum"])js"},
            {R"js()js", R"js(tv4.validate(5, {exclusiveMinimum: 6}))js", R"js(true)js"},
            {R"js()js", R"js(tv4.validate(5, {exclusiveMaximum: 4}))js", R"js(true)js"},
            {R"js()js", R"js(tv4.validate(5, {const: 6}))js", R"js(true)js"},
            {R"js(tv4.validate(5, {enum: [1, 2]});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath]))js",
             R"js([1,"No enum match for: 5",{"value":"5"},"/type"])js"},
            {R"js(tv4.validate(5, {multipleOf: 2});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath]))js",
             R"js([100,"Value 5 is not a multiple of 2",{"value":5,"multipleOf":2},""])js"},
            {R"js(tv4.validate(5, {divisibleBy: 2});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath]))js",
             R"js([100,"Value 5 is not a multiple of 2",{"value":5,"multipleOf":2},""])js"},
            {R"js()js", R"js(tv4.validate(0.3, {multipleOf: 0.1}))js", R"js(true)js"},
            {R"js(tv4.validate(5, {oneOf: [{type: 'number'}, {minimum: 1}]});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath, tv4.error.subErrors]))js",
             R"js([12,"Data is valid against more than one schema from \"oneOf\": indices 0 and 1",{"index1":0,"index2":1},"/oneOf",null])js"},
            {R"js(tv4.validate(5, {oneOf: [{type: 'string'}, {type: 'boolean'}]});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath, tv4.error.subErrors.length]))js",
             R"js([11,"Data does not match any schemas from \"oneOf\"",{},"/oneOf",2])js"},
            {R"js(tv4.validate(5, {anyOf: [{type: 'string'}, {type: 'boolean'}]});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.params, tv4.error.schemaPath, tv4.error.subErrors[0].schemaPath]))js",
             R"js([10,{},"/anyOf","/anyOf/0/anyOf/0/type"])js"},
            {R"js(tv4.validate(5, {allOf: [{type: 'number'}, {minimum: 10}]});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath]))js",
             R"js([101,"Value 5 is less than minimum 10",{"value":5,"minimum":10},"/allOf/1/minimum"])js"},
            {R"js(tv4.validate(5, {not: {type: 'number'}});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath]))js",
             R"js([13,"Data matches schema from \"not\"",{},"/not"])js"},
            {R"js(tv4.validate({}, {required: ['a']});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath, tv4.error.dataPath]))js",
             R"js([302,"Missing required property: a",{"key":"a"},"/required/0",""])js"},
            {R"js(tv4.validate({a: 1, b: 2}, {additionalProperties: false, properties: {a: {}}});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath, tv4.error.dataPath]))js",
             R"js([303,"Additional properties not allowed",{"key":"b"},"/additionalProperties","/b"])js"},
            {R"js(tv4.validate({a: 1}, {maxProperties: 0});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath]))js",
             R"js([301,"Too many properties defined (1), maximum 0",{"propertyCount":1,"maximum":0},"/maxProperties"])js"},
            {R"js(tv4.validate({}, {minProperties: 1});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params]))js",
             R"js([300,"Too few properties defined (0), minimum 1",{"propertyCount":0,"minimum":1}])js"},
            {R"js(tv4.validate([1, 2], {maxItems: 1});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params]))js",
             R"js([401,"Array is too long (2), maximum 1",{"length":2,"maximum":1}])js"},
            {R"js(tv4.validate([], {minItems: 1});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params]))js",
             R"js([400,"Array is too short (0), minimum 1",{"length":0,"minimum":1}])js"},
            {R"js(tv4.validate([1, 'x'], {items: [{type: 'number'}], additionalItems: false});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath, tv4.error.dataPath]))js",
             R"js([403,"Additional items not allowed",{},"/additionalItems","/1"])js"},
            {R"js(tv4.validate([1, 'x'], {items: {type: 'number'}});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.schemaPath, tv4.error.dataPath]))js",
             R"js([0,"Invalid type: string (expected number)","/items/type","/1"])js"},
            {R"js(tv4.validate('abc', {pattern: '^a$'});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath]))js",
             R"js([202,"String does not match pattern: ^a$",{"pattern":"^a$"},"/pattern"])js"},
            {R"js(tv4.validate('abc', {maxLength: 2});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params]))js",
             R"js([201,"String is too long (3 chars), maximum 2",{"length":3,"maximum":2}])js"},
            {R"js(tv4.validate('abc', {minLength: 5});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params]))js",
             R"js([200,"String is too short (3 chars), minimum 5",{"length":3,"minimum":5}])js"},
            {R"js(tv4.validate({ab: 1}, {patternProperties: {'^a': {type: 'string'}}});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.schemaPath, tv4.error.dataPath]))js",
             R"js([0,"/patternProperties/^a/type","/ab"])js"},
        });
}

// A check that cannot be made counts as passed: a $ref to a definition that does not exist gives
// valid true and error null, and 'x' passes format email. After a passing validate() tv4.error is
// null, so a script may test it without asking for the verdict first. A list of types is joined
// with a slash in message and params, as in string/number, and 1.5 against integer is reported as
// type number.
TEST(SchemaCalls, Tv4LibraryResults2) {
    // Paths are JSON pointers, so a slash in a property name is written ~1 and a tilde ~0, in
    // dataPath and schemaPath alike: 'a/b' gives /a~1b. Result objects carry toString as an own
    // key, placed first, which both Object.keys() and hasOwnProperty() show. The third and fourth
    // arguments of validate() are accepted and leave a plain valid case valid. With three oneOf
    // branches and 5 as data, the first two match, and the params name them as index1 0 and index2
    // 1.
    check(
        R"js(const tv4 = require('tv4');)js",
        {
            {R"js(tv4.validate(null, {type: ['string', 'number']});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params]))js",
             R"js([0,"Invalid type: null (expected string/number)",{"type":"null","expected":"string/number"}])js"},
            {R"js(tv4.validate(1.5, {type: 'integer'});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params]))js",
             R"js([0,"Invalid type: number (expected integer)",{"type":"number","expected":"integer"}])js"},
            {R"js(tv4.validate('x', {type: 'number'});)js", R"js(String(tv4.error))js",
             R"js(ValidationError: Invalid type: string (expected number))js"},
            {R"js()js", R"js(tv4.validateMultiple('x', {type: 'number'}).errors[0].subErrors)js",
             R"js(null)js"},
            {R"js()js", R"js(JSON.stringify(Object.keys(tv4.validateMultiple('x', {type: 'number'}))))js",
             R"js(["toString","errors","missing","valid"])js"},
            {R"js(tv4.validate(1, {});)js", R"js(tv4.error)js", R"js(null)js"},
            {R"js(tv4.validate(5, {minimum: 6});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath]))js",
             R"js([101,"Value 5 is less than minimum 6",{"value":5,"minimum":6},"/minimum"])js"},
            {R"js(tv4.validate(5, {maximum: 4});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath]))js",
             R"js([103,"Value 5 is greater than maximum 4",{"value":5,"maximum":4},"/maximum"])js"},
            {R"js()js", R"js(tv4.validate('x', {format: 'email'}))js", R"js(true)js"},
            {R"js(tv4.validate({a: {b: 1}}, {properties: {a: {properties: {b: {type: 'string'}}}}});)js",
             R"js(tv4.error.dataPath)js", R"js(/a/b)js"},
            {R"js(tv4.validate({'a/b': 1}, {properties: {'a/b': {type: 'string'}}});)js",
             R"js(tv4.error.dataPath + ' ' + tv4.error.schemaPath)js", R"js(/a~1b /properties/a~1b/type)js"},
            {R"js(tv4.validate({'a~b': 1}, {properties: {'a~b': {type: 'string'}}});)js",
             R"js(tv4.error.dataPath)js", R"js(/a~0b)js"},
            {R"js(tv4.validate([1, 2], {items: {$ref: '#/definitions/s'}, definitions: {s: {type: 'string'}}});)js",
             R"js(JSON.stringify([tv4.error.dataPath, tv4.error.schemaPath]))js",
             R"js(["/0","/items/type"])js"},
            {R"js(tv4.validate(1, {$ref: '#/definitions/missing'});)js",
             R"js(JSON.stringify([tv4.valid, tv4.error]))js", R"js([true,null])js"},
            {R"js()js", R"js(tv4.validate(1, {type: 'number'}, true))js", R"js(true)js"},
            {R"js()js", R"js(tv4.validate(1, {type: 'number'}, true, true))js", R"js(true)js"},
            {R"js(tv4.validate([3, 3], {uniqueItems: true});)js",
             R"js(JSON.stringify([tv4.error.code, tv4.error.message, tv4.error.params, tv4.error.schemaPath]))js",
             R"js([402,"Array items are not unique (indices 0 and 1)",{"match1":0,"match2":1},"/uniqueItems"])js"},
            {R"js(tv4.validate('x', {type: 'number'});)js", R"js(tv4.error.subErrors === null)js",
             R"js(true)js"},
            {R"js()js", R"js(tv4.validateResult('x', {type: 'number'}).hasOwnProperty('toString'))js",
             R"js(true)js"},
            {R"js(tv4.validate(5, {oneOf: [{type: 'number'}, {type: 'integer'}, {type: 'string'}]});)js",
             R"js(JSON.stringify(tv4.error.params)
)js",
             R"js({"index1":0,"index2":1})js"},
        });
}

}  // namespace
