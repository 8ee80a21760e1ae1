// The fixed vocabularies of the script and assertion fields, in offer order:
// label, signature, description, kind. The before-request and after-response
// tables of a syntax share their common runs of rows.
#include "app/script_translate/vocabulary.h"

#include <initializer_list>
#include <vector>

namespace app::script_translate {

namespace {

// The kind decides how a row is used beyond its text. For a call, `completion_sample` builds
// arguments from the signature, and accepting the row in a script editor inserts the label plus
// `()` with the caret between the two. The label itself must therefore stay without parentheses,
// or they would be inserted twice.
constexpr auto C = EntryKind::call;
// A property is inserted as its label alone, and its sample is the label with a semicolon, so
// `pm.request.method` is checked as `pm.request.method;`.
constexpr auto P = EntryKind::property;
// Not a call, so accepting the operator `eq` inserts just `eq`, and its value is left to be typed.
constexpr auto O = EntryKind::operator_;

// Offered in before-request scripts only, at the head of their Rhai table, so `set_header` is the
// first row for an empty prefix. For the prefix `header` that table yields `set_header` with bytes
// 4 to 10 marked, `remove_header` with bytes 7 to 13, and no other row.
constexpr CompletionEntry kRhaiRequestEdits[] = {
    {"set_header", "set_header(name, value)", "Add or replace a header on the request about to fly", C},
    {"remove_header", "remove_header(name)", "Drop a request header", C},
    {"set_param", "set_param(name, value)", "Add or replace a query parameter", C},
    {"set_url", "set_url(url)", "Replace the request URL", C},
    {"set_method", "set_method(method)", "Replace the HTTP method", C},
    {"set_body", "set_body(body)", "Replace the request body", C},
};

// Part of both Rhai tables. The folder and request scopes have their Rhai rows here alone; the
// other scopes are also covered by the `env_`, `globals_`, `collection_` and `vars_` families in
// `kRhaiHelpers`. Descriptions carry part of the search: the prefix `environment` finds
// `set_env_var` although the label lacks that word, and the match then counts as whole, without a
// byte range.
constexpr CompletionEntry kRhaiVariables[] = {
    {"set_var", "set_var(name, value)", "Set a runtime variable", C},
    {"get_var", "get_var(name)", "Read a variable from any scope", C},
    {"set_env_var", "set_env_var(name, value)", "Set a variable of the active environment", C},
    {"get_env_var", "get_env_var(name)", "Read a variable of the active environment", C},
    {"set_collection_var", "set_collection_var(name, value)", "Set a collection variable", C},
    {"get_collection_var", "get_collection_var(name)", "Read a collection variable", C},
    {"set_folder_var", "set_folder_var(name, value)", "Set a folder variable", C},
    {"get_folder_var", "get_folder_var(name)", "Read a folder variable", C},
    {"set_request_var", "set_request_var(name, value)", "Set a request variable", C},
    {"get_request_var", "get_request_var(name)", "Read a request variable", C},
    {"set_global_var", "set_global_var(name, value)", "Set a global variable", C},
    {"get_global_var", "get_global_var(name)", "Read a global variable", C},
    {"data_get", "data_get(key)", "Read a field of the runner's data row", C},
    {"data_has", "data_has(key)", "Whether the data row has a field", C},
    {"data_to_map", "data_to_map()", "The whole data row as a map", C},
};

// The commas within `#{…}` lie at depth one, so `signature_arguments` treats the map as a single
// argument. The filter reads label and description but not the signature, so the prefix `headers`
// does not bring up this row. It is a run of its own because it takes third place in the
// before-request table and second place in the after-response table.
constexpr CompletionEntry kRhaiHttp[] = {
    {"http", "http(#{method, url, headers, form, body})", "Send a request from the script", C},
};

// Typing `console` finds this row through its description, and no other row of the Rhai tables;
// `log` finds it through the label, with bytes 0 to 3 marked.
constexpr CompletionEntry kRhaiLog[] = {
    {"log", "log(message)", "Write to the script console", C},
};

// The braces in the description are plain text for display. The two Rhai tables place this row
// differently, hence its own run: right after `kRhaiLog` before a request, and between
// `kRhaiHelpers` and `kRhaiResponse` after a response.
constexpr CompletionEntry kRhaiReplaceIn[] = {
    {"replace_in", "replace_in(text)", "Fill {{variables}} in a text", C},
};

// Shared by both Rhai tables. The wording decides what a search finds: `hex` matches the labels of
// `hex_encode` and `hex_decode`, and also the digest and HMAC rows, whose descriptions say the
// result is in hex. Rows keep the order written here, so `sha` lists `sha1`, `sha256`, `sha512`
// and then the three HMAC rows, where bytes 5 to 8 are marked.
constexpr CompletionEntry kRhaiCodecs[] = {
    {"parse_json", "parse_json(text)", "Parse JSON text into a value", C},
    {"to_json", "to_json(value)", "Write a value as JSON text", C},
    {"json_path", "json_path(value, path)", "Read a value at a JSON path", C},
    {"json_schema_valid", "json_schema_valid(value, schema)", "Check a value against a JSON Schema", C},
    {"base64_encode", "base64_encode(text)", "Encode text as base64", C},
    {"base64_decode", "base64_decode(text)", "Decode base64 to text", C},
    {"hex_encode", "hex_encode(bytes_or_text)", "Encode bytes or text as hex", C},
    {"hex_decode", "hex_decode(hex_text)", "Decode hex to bytes", C},
    {"md5", "md5(text)", "MD5 digest in hex", C},
    {"sha1", "sha1(text)", "SHA-1 digest in hex", C},
    {"sha256", "sha256(text)", "SHA-256 digest in hex", C},
    {"sha512", "sha512(text)", "SHA-512 digest in hex", C},
    {"hmac_sha1", "hmac_sha1(key, message)", "HMAC with SHA-1, in hex", C},
    {"hmac_sha256", "hmac_sha256(key, message)", "HMAC with SHA-256, in hex", C},
    {"hmac_sha512", "hmac_sha512(key, message)", "HMAC with SHA-512, in hex", C},
};

// A run of one row, so that it can be joined into the before-request table and left out of the
// after-response one. A row added here is offered before a request only.
constexpr CompletionEntry kRhaiPkce[] = {
    {"pkce_challenge", "pkce_challenge(verifier)", "PKCE S256 challenge of a verifier", C},
};

// Joined into both Rhai tables, so `skip_request` and `set_next_request` are offered in either.
// The argument lists are display text: accepting `format_date` inserts `format_date()` and no
// argument names. An exact label gets no precedence: for the prefix `get`, the row `get` comes
// after `get_var` and the other getters of `kRhaiVariables`, because that run is joined earlier in
// both tables.
constexpr CompletionEntry kRhaiHelpers[] = {
    {"form_decode", "form_decode(text)", "Read form-urlencoded text into a map", C},
    {"form_encode", "form_encode(map)", "Write a map as form-urlencoded text", C},
    {"url_param", "url_param(url, name)", "A query parameter of a URL", C},
    {"url_parts", "url_parts(url)", "A URL split into its parts", C},
    {"url_decode", "url_decode(text)", "Percent-decode text", C},
    {"url_encode", "url_encode(text)", "Percent-encode text", C},
    {"random_string", "random_string(length)", "Random letters and digits", C},
    {"random_int", "random_int(min, max)", "Random whole number in a range", C},
    {"uuid", "uuid()", "A random UUID", C},
    {"now", "now()", "Current time in milliseconds", C},
    {"format_date", "format_date(format, [timestamp])", "Format a timestamp", C},
    {"parse_date", "parse_date(text, [format])", "Read a date into a timestamp", C},
    {"add_duration", "add_duration(timestamp, duration)", "Shift a timestamp by a duration", C},
    {"sleep", "sleep(ms)", "Pause execution for up to 5000 milliseconds", C},
    {"matches", "matches(text, regex)", "Whether text matches a regex", C},
    {"regex_find", "regex_find(text, regex)", "First regex match in text", C},
    {"regex_replace", "regex_replace(text, regex, replacement)", "Replace regex matches in text", C},
    {"get", "get(object, path, [default])", "Read a nested value by path", C},
    {"has", "has(object, path)", "Whether a nested path exists", C},
    {"is_empty", "is_empty(value)", "Empty string, array or map", C},
    {"pick", "pick(object, keys)", "Keep only some keys of a map", C},
    {"omit", "omit(object, keys)", "Drop some keys of a map", C},
    {"uniq", "uniq(array)", "Array without duplicates", C},
    {"flatten", "flatten(array)", "Flatten nested arrays one level", C},
    {"chunk", "chunk(array, size)", "Split an array into pieces", C},
    {"merge", "merge(target, source)", "Deep-merge two maps", C},
    {"csv_parse", "csv_parse(text)", "Parse CSV text into rows", C},
    {"xml_to_json", "xml_to_json(xml_text)", "Parse XML into a value", C},
    {"truthy", "truthy(value)", "JavaScript truthiness of a value", C},
    {"js_eq", "js_eq(a, b)", "JavaScript loose equality", C},
    {"type_of", "type_of(value)", "JavaScript typeof of a value", C},
    {"set_next_request", "set_next_request(name)", "Set next request in runner (or () to stop run)", C},
    {"skip_request", "skip_request()", "Skip sending this request", C},
    {"unset_var", "unset_var(name)", "Remove a runtime variable", C},
    {"has_var", "has_var(name)", "Whether a runtime variable is set", C},
    {"env_set", "env_set(name, value)", "Set an environment variable", C},
    {"env_get", "env_get(name)", "Read an environment variable", C},
    {"env_has", "env_has(name)", "Whether the environment has a variable", C},
    {"env_unset", "env_unset(name)", "Remove an environment variable", C},
    {"env_clear", "env_clear()", "Remove every environment variable", C},
    {"env_to_map", "env_to_map()", "The environment as a map", C},
    {"globals_set", "globals_set(name, value)", "Set a global", C},
    {"globals_get", "globals_get(name)", "Read a global", C},
    {"globals_has", "globals_has(name)", "Whether a global is set", C},
    {"globals_unset", "globals_unset(name)", "Remove a global", C},
    {"globals_clear", "globals_clear()", "Remove every global", C},
    {"globals_to_map", "globals_to_map()", "All globals as a map", C},
    {"collection_set", "collection_set(name, value)", "Set a collection variable", C},
    {"collection_get", "collection_get(name)", "Read a collection variable", C},
    {"collection_has", "collection_has(name)", "Whether a collection variable is set", C},
    {"collection_unset", "collection_unset(name)", "Remove a collection variable", C},
    {"collection_clear", "collection_clear()", "Remove every collection variable", C},
    {"collection_to_map", "collection_to_map()", "All collection variables as a map", C},
    {"vars_set", "vars_set(name, value)", "Set a runtime variable", C},
    {"vars_get", "vars_get(name)", "Read a runtime variable", C},
    {"vars_has", "vars_has(name)", "Whether a runtime variable is set", C},
    {"vars_unset", "vars_unset(name)", "Remove a runtime variable", C},
    {"vars_clear", "vars_clear()", "Remove every runtime variable", C},
    {"vars_to_map", "vars_to_map()", "All runtime variables as a map", C},
};

// Heads the after-response table, which tests scripts use as well, and is absent from the
// before-request one. `test` takes an outcome, unlike `pm.test` and Bruno's `test`, whose
// signatures take a function. The prefix `test` brings up all five rows: three by label, `assert`
// and `assert_eq` by the word in their descriptions.
constexpr CompletionEntry kRhaiTests[] = {
    {"test", "test(name, passed)", "Record a named test", C},
    {"assert", "assert(condition, message)", "Fail the test unless the condition holds", C},
    {"assert_eq", "assert_eq(actual, expected)", "Fail the test unless both are equal", C},
    {"skip_test", "skip_test(name)", "Record a skipped test", C},
    {"test_index", "test_index()", "Number of tests recorded so far", C},
};

// Closes the after-response table. A label is the full dotted path, since it is both what gets
// matched and what gets inserted. Matching ignores case, so `res.statust` is enough to single out
// `res.statusText`, while `res.status` brings up both status rows. `header` is the one call in
// this run and gets parentheses; the rest are inserted bare.
constexpr CompletionEntry kRhaiResponse[] = {
    {"header", "header(res, name)", "A response header by name", C},
    {"res", "res", "The response", P},
    {"info", "info", "Facts about this run", P},
    {"info.requestName", "info.requestName", "Name of the request", P},
    {"info.eventName", "info.eventName", "Which script runs now", P},
    {"info.iteration", "info.iteration", "Runner iteration, from 0", P},
    {"info.iterationCount", "info.iterationCount", "Runner iterations in all", P},
    {"res.status", "res.status", "HTTP status code", P},
    {"res.statusText", "res.statusText", "HTTP status text", P},
    {"res.body", "res.body", "Response body (parsed when JSON)", P},
    {"res.headers", "res.headers", "Response headers as a map", P},
    {"res.cookies", "res.cookies", "Cookies the response set", P},
    {"res.responseTime", "res.responseTime", "Round trip in milliseconds", P},
    {"res.size", "res.size", "Response size in bytes", P},
    {"res.text", "res.text", "Body as text", P},
    {"req", "req", "The request", P},
    {"req.url", "req.url", "Request URL", P},
    {"req.method", "req.method", "Request method", P},
    {"req.headers", "req.headers", "Request headers as a map", P},
    {"req.body", "req.body", "Request body", P},
};

// Heads both Postman tables, so a change here reaches scripts of every kind. Postman and Bruno
// signatures are more than display text: `completion_sample` parses them, and the resulting script
// decides whether the row counts as supported. `pm.sendRequest(req, (err, res) => …)` splits into
// two arguments, as the inner comma lies at depth one, and becomes `pm.sendRequest("x", () =>
// {});`. An ellipsis may stand in a signature but not in a label, which goes into the script as
// written.
constexpr CompletionEntry kPostmanCommon[] = {
    {"pm.environment.get", "pm.environment.get(key)", "Read an environment variable", C},
    {"pm.environment.set", "pm.environment.set(key, value)", "Set an environment variable", C},
    {"pm.environment.has", "pm.environment.has(key)", "Whether the environment has a variable", C},
    {"pm.environment.unset", "pm.environment.unset(key)", "Remove an environment variable", C},
    {"pm.environment.toObject", "pm.environment.toObject()", "The environment as an object", C},
    {"pm.environment.clear", "pm.environment.clear()", "Remove every environment variable", C},
    {"pm.environment.name", "pm.environment.name", "Name of the active environment", P},
    {"pm.variables.get", "pm.variables.get(key)", "Read a variable from any scope", C},
    {"pm.variables.set", "pm.variables.set(key, value)", "Set a local variable", C},
    {"pm.variables.has", "pm.variables.has(key)", "Whether a variable is set in any scope", C},
    {"pm.variables.replaceIn", "pm.variables.replaceIn(text)", "Fill {{variables}} in a text", C},
    {"pm.variables.toObject", "pm.variables.toObject()", "All variables as an object", C},
    {"pm.collectionVariables.get", "pm.collectionVariables.get(key)", "Read a collection variable", C},
    {"pm.collectionVariables.set", "pm.collectionVariables.set(key, value)", "Set a collection variable", C},
    {"pm.collectionVariables.has", "pm.collectionVariables.has(key)", "Whether a collection variable is set",
     C},
    {"pm.collectionVariables.unset", "pm.collectionVariables.unset(key)", "Remove a collection variable", C},
    {"pm.collectionVariables.clear", "pm.collectionVariables.clear()", "Remove every collection variable", C},
    {"pm.collectionVariables.toObject", "pm.collectionVariables.toObject()",
     "All collection variables as an object", C},
    {"pm.globals.get", "pm.globals.get(key)", "Read a global", C},
    {"pm.globals.set", "pm.globals.set(key, value)", "Set a global", C},
    {"pm.globals.has", "pm.globals.has(key)", "Whether a global is set", C},
    {"pm.globals.unset", "pm.globals.unset(key)", "Remove a global", C},
    {"pm.globals.clear", "pm.globals.clear()", "Remove every global", C},
    {"pm.globals.toObject", "pm.globals.toObject()", "All globals as an object", C},
    {"pm.iterationData.get", "pm.iterationData.get(key)", "Read a field of the runner's data row", C},
    {"pm.info.requestName", "pm.info.requestName", "Name of the request", P},
    {"pm.info.eventName", "pm.info.eventName", "prerequest or test", P},
    {"pm.info.iteration", "pm.info.iteration", "Runner iteration, from 0", P},
    {"pm.sendRequest", "pm.sendRequest(req, (err, res) => …)", "Send a request from the script", C},
    {"pm.setNextRequest", "pm.setNextRequest(name)", "Runner: jump to a request (null stops)", C},
    {"pm.execution.setNextRequest", "pm.execution.setNextRequest(name)",
     "Runner: jump to a request (null stops)", C},
    {"pm.execution.runRequest", "pm.execution.runRequest(id)", "Run a saved request by id", C},
    {"pm.cookies.get", "pm.cookies.get(name)", "Value of a response cookie", C},
    {"pm.cookies.has", "pm.cookies.has(name)", "Whether a cookie is set", C},
    {"pm.cookies.toObject", "pm.cookies.toObject()", "All cookies as an object", C},
    {"pm.cookies.jar", "pm.cookies.jar()", "The cookie jar", C},
    {"console.log", "console.log(…values)", "Write to the script console", C},
    {"require", "require(\"lodash\" | \"moment\" | \"crypto-js\" | …)", "Load a bundled library", C},
    {"JSON.parse", "JSON.parse(text)", "Parse JSON text", C},
    {"JSON.stringify", "JSON.stringify(value)", "Write a value as JSON text", C},
    {"pm.visualizer.set", "pm.visualizer.set(template, data)", "Show a template in the visualizer", C},
    {"pm.vault.get", "pm.vault.get(key)", "Read a vault secret", C},
    {"pm.require", "pm.require(\"@team/package\")", "Load a package module", C},
};

// Joined into the before-request table only. The braces in `{key, value}` matter: an argument that
// starts with a brace is sampled as an object, giving `pm.request.headers.add({key: "x", value:
// "x"});`, while a bare name is sampled as a string. `pm.request.url` is a property even though
// longer labels build on it, so it is inserted without parentheses.
constexpr CompletionEntry kPostmanRequest[] = {
    {"pm.request.url", "pm.request.url", "Request URL", P},
    {"pm.request.url.getHost", "pm.request.url.getHost()", "Host of the request URL", C},
    {"pm.request.url.getPath", "pm.request.url.getPath()", "Path of the request URL", C},
    {"pm.request.url.getQueryString", "pm.request.url.getQueryString()", "Query string of the request URL",
     C},
    {"pm.request.method", "pm.request.method", "Request method", P},
    {"pm.request.body", "pm.request.body", "Request body", P},
    {"pm.request.headers.add", "pm.request.headers.add({key, value})", "Add a request header", C},
    {"pm.request.headers.upsert", "pm.request.headers.upsert({key, value})",
     "Add or replace a request header", C},
    {"pm.request.headers.remove", "pm.request.headers.remove(name)", "Drop a request header", C},
    {"pm.request.headers.get", "pm.request.headers.get(name)", "Value of a request header", C},
    {"pm.request.headers.has", "pm.request.headers.has(name)", "Whether the request has a header", C},
    {"pm.execution.skipRequest", "pm.execution.skipRequest()", "Skip sending this request", C},
};

// Used for after-response and tests scripts. The text `).to` in the signature of `pm.expect` is
// what makes its sample end in `.to.equal("x")`, so rewording that signature changes what is
// checked. `pm.response.to.have.status(code)` has no closing parenthesis before its `.to` and is
// sampled plainly as `pm.response.to.have.status("x");`.
constexpr CompletionEntry kPostmanResponse[] = {
    {"pm.test", "pm.test(name, () => { … })", "Define a named test", C},
    {"pm.expect", "pm.expect(value).to…", "Start a chai assertion", C},
    {"pm.expect.fail", "pm.expect.fail(message)", "Fail the test with a message", C},
    {"pm.response.json", "pm.response.json()", "Body parsed as JSON", C},
    {"pm.response.text", "pm.response.text()", "Body as text", C},
    {"pm.response.code", "pm.response.code", "HTTP status code", P},
    {"pm.response.status", "pm.response.status", "HTTP status text", P},
    {"pm.response.responseTime", "pm.response.responseTime", "Round trip in milliseconds", P},
    {"pm.response.size", "pm.response.size()", "{body, header, total} sizes", C},
    {"pm.response.headers", "pm.response.headers", "Response headers", P},
    {"pm.response.headers.get", "pm.response.headers.get(name)", "Value of a response header", C},
    {"pm.response.headers.has", "pm.response.headers.has(name)", "Whether the response has a header", C},
    {"pm.response.to.have.status", "pm.response.to.have.status(code)", "Assert the status code or text", C},
    {"pm.response.to.have.header", "pm.response.to.have.header(name)", "Assert a response header", C},
    {"pm.response.to.have.body", "pm.response.to.have.body(text)", "Assert the body text", C},
    {"pm.response.to.have.jsonBody", "pm.response.to.have.jsonBody(path)", "Assert a JSON body path", C},
    {"pm.response.to.have.jsonSchema", "pm.response.to.have.jsonSchema(schema)",
     "Assert the body matches a schema", C},
};

// Heads both Bruno tables. Request readers such as `req.getUrl` are here, so scripts after the
// response have them too, while the setters are in `kBrunoRequest`. `console.log`, `require`,
// `JSON.parse` and `JSON.stringify` repeat rows of `kPostmanCommon`; the runs are not linked, so a
// new wording has to be entered in both. The choices in `require` are separated by `|` and not by
// commas, which keeps them one argument: the sample is `require("x");`.
constexpr CompletionEntry kBrunoCommon[] = {
    {"bru.getEnvVar", "bru.getEnvVar(key)", "Read an environment variable", C},
    {"bru.setEnvVar", "bru.setEnvVar(key, value)", "Set an environment variable", C},
    {"bru.hasEnvVar", "bru.hasEnvVar(key)", "Whether the environment has a variable", C},
    {"bru.deleteEnvVar", "bru.deleteEnvVar(key)", "Remove an environment variable", C},
    {"bru.getAllEnvVars", "bru.getAllEnvVars()", "The environment as an object", C},
    {"bru.getEnvName", "bru.getEnvName()", "Name of the active environment", C},
    {"bru.getVar", "bru.getVar(key)", "Read a runtime variable", C},
    {"bru.setVar", "bru.setVar(key, value)", "Set a runtime variable", C},
    {"bru.hasVar", "bru.hasVar(key)", "Whether a runtime variable is set", C},
    {"bru.deleteVar", "bru.deleteVar(key)", "Remove a runtime variable", C},
    {"bru.getAllVars", "bru.getAllVars()", "All runtime variables as an object", C},
    {"bru.interpolate", "bru.interpolate(text)", "Fill {{variables}} in a text", C},
    {"bru.getCollectionVar", "bru.getCollectionVar(key)", "Read a collection variable", C},
    {"bru.setCollectionVar", "bru.setCollectionVar(key, value)", "Set a collection variable", C},
    {"bru.hasCollectionVar", "bru.hasCollectionVar(key)", "Whether a collection variable is set", C},
    {"bru.deleteCollectionVar", "bru.deleteCollectionVar(key)", "Remove a collection variable", C},
    {"bru.getFolderVar", "bru.getFolderVar(key)", "Read a folder variable", C},
    {"bru.getRequestVar", "bru.getRequestVar(key)", "Read a request variable", C},
    {"bru.getGlobalEnvVar", "bru.getGlobalEnvVar(key)", "Read a global", C},
    {"bru.setGlobalEnvVar", "bru.setGlobalEnvVar(key, value)", "Set a global", C},
    {"bru.getProcessEnv", "bru.getProcessEnv(key)", "Read a value of the collection's .env file", C},
    {"bru.sendRequest", "bru.sendRequest(req, callback)", "Send a request from the script", C},
    {"bru.runRequest", "bru.runRequest(path)", "Run a saved request by path", C},
    {"bru.sleep", "bru.sleep(ms)", "Pause for some milliseconds", C},
    {"bru.setNextRequest", "bru.setNextRequest(name)", "Runner: jump to a request", C},
    {"bru.runner.setNextRequest", "bru.runner.setNextRequest(name)", "Runner: jump to a request", C},
    {"bru.runner.stopExecution", "bru.runner.stopExecution()", "Runner: stop the run", C},
    {"bru.cookies.jar", "bru.cookies.jar()", "The cookie jar", C},
    {"req.getUrl", "req.getUrl()", "Request URL", C},
    {"req.getMethod", "req.getMethod()", "Request method", C},
    {"req.getHeader", "req.getHeader(name)", "Value of a request header", C},
    {"req.getHeaders", "req.getHeaders()", "Request headers as an object", C},
    {"req.getBody", "req.getBody()", "Request body", C},
    {"req.getName", "req.getName()", "Name of the request", C},
    {"console.log", "console.log(…values)", "Write to the script console", C},
    {"require", "require(\"lodash\" | \"moment\" | \"crypto-js\" | …)", "Load a bundled library", C},
    {"JSON.parse", "JSON.parse(text)", "Parse JSON text", C},
    {"JSON.stringify", "JSON.stringify(value)", "Write a value as JSON text", C},
};

// Joined into the before-request table only. `req.setHeaders({…})` is sampled with an object
// because its argument starts with a brace; `req.setHeader(name, value)` gets two strings, giving
// `req.setHeader("x", "x");`. The prefix `setheader` matches both, the singular first, as it
// stands first here.
constexpr CompletionEntry kBrunoRequest[] = {
    {"req.setUrl", "req.setUrl(url)", "Replace the request URL", C},
    {"req.setMethod", "req.setMethod(method)", "Replace the HTTP method", C},
    {"req.setHeader", "req.setHeader(name, value)", "Add or replace a request header", C},
    {"req.setHeaders", "req.setHeaders({…})", "Replace every request header", C},
    {"req.deleteHeader", "req.deleteHeader(name)", "Drop a request header", C},
    {"req.setBody", "req.setBody(body)", "Replace the request body", C},
    {"req.setTimeout", "req.setTimeout(ms)", "Request timeout in milliseconds", C},
    {"req.getHost", "req.getHost()", "Host of the request URL", C},
    {"req.getPath", "req.getPath()", "Path of the request URL", C},
    {"req.getQueryString", "req.getQueryString()", "Query string of the request URL", C},
    {"bru.runner.skipRequest", "bru.runner.skipRequest()", "Skip sending this request", C},
};

// Several values appear twice, as a property and as a getter, and their kinds must differ:
// `res.status` is inserted as it stands, `res.getStatus` as `res.getStatus()`. The prefix `status`
// finds both, marking bytes 4 to 10 in the first and 7 to 13 in the second.
constexpr CompletionEntry kBrunoResponse[] = {
    {"test", "test(name, () => { … })", "Record a named test", C},
    {"expect", "expect(value).to…", "Start a chai assertion", C},
    {"expect.fail", "expect.fail(message)", "Fail the test with a message", C},
    {"res.status", "res.status", "HTTP status code", P},
    {"res.getStatus", "res.getStatus()", "HTTP status code", C},
    {"res.statusText", "res.statusText", "HTTP status text", P},
    {"res.getStatusText", "res.getStatusText()", "HTTP status text", C},
    {"res.body", "res.body", "Response body (parsed when JSON)", P},
    {"res.getBody", "res.getBody()", "Response body (parsed when JSON)", C},
    {"res.headers", "res.headers", "Response headers as a map", P},
    {"res.getHeader", "res.getHeader(name)", "Value of a response header", C},
    {"res.getHeaders", "res.getHeaders()", "Response headers as an object", C},
    {"res.responseTime", "res.responseTime", "Round trip in milliseconds", P},
    {"res.getResponseTime", "res.getResponseTime()", "Round trip in milliseconds", C},
    {"res.getSize", "res.getSize()", "{body, header, total} sizes", C},
    {"res.getDataBuffer", "res.getDataBuffer()", "Raw response bytes when retained", C},
    {"res.getUrl", "res.getUrl()", "Unsupported: response URL is not retained", C},
};

// Serves assertion and capture expressions, ahead of the targets taken from the active tab's
// response. For `res.body` and `res.headers` the signature shows a longer path than the label:
// accepting inserts `res.body`, and the rest of the path is typed after it. A response target with
// the label of an offered row is skipped, so the description here is shown instead of the preview.
constexpr CompletionEntry kAssertionExpressions[] = {
    {"res.status", "res.status", "HTTP status code, as a number", P},
    {"res.statusText", "res.statusText", "HTTP status text", P},
    {"res.body", "res.body.path.to.field", "A field of the JSON body, by dotted path", P},
    {"res.responseTime", "res.responseTime", "Round trip duration in milliseconds", P},
    {"res.size", "res.size", "Response size in bytes", P},
    {"res.headers", "res.headers.name", "A response header, by name", P},
};

// The operator field gets these rows alone, without response targets. The part in angle brackets
// hints at the operand and is not inserted. The prefix `eq` finds `eq` and `neq` by label, and
// also `gte` and `lte`, whose descriptions contain `equal`.
constexpr CompletionEntry kAssertionOperators[] = {
    {"eq", "eq <value>", "Equal to", O},
    {"neq", "neq <value>", "Not equal to", O},
    {"gt", "gt <number>", "Greater than", O},
    {"gte", "gte <number>", "Greater than or equal to", O},
    {"lt", "lt <number>", "Less than", O},
    {"lte", "lte <number>", "Less than or equal to", O},
    {"contains", "contains <text>", "Contains the substring", O},
    {"notContains", "notContains <text>", "Does not contain it", O},
    {"startsWith", "startsWith <text>", "Starts with the substring", O},
    {"endsWith", "endsWith <text>", "Ends with the substring", O},
    {"matches", "matches <regex>", "Matches the regular expression", O},
    {"notMatches", "notMatches <regex>", "Does not match it", O},
    {"length", "length <number>", "Has exactly this many items", O},
    {"isEmpty", "isEmpty", "Empty string, array, object, or null", O},
    {"isNotEmpty", "isNotEmpty", "Not empty", O},
    {"isNull", "isNull", "Is null", O},
    {"isDefined", "isDefined", "Present (null counts)", O},
    {"isUndefined", "isUndefined", "Absent from the response", O},
    {"isTruthy", "isTruthy", "Truthy", O},
    {"isFalsy", "isFalsy", "Falsy", O},
    {"isNumber", "isNumber", "Is a number", O},
    {"isString", "isString", "Is a string", O},
    {"isBoolean", "isBoolean", "Is a boolean", O},
    {"isArray", "isArray", "Is an array", O},
    {"isJson", "isJson", "Is an object or an array", O},
    {"in", "in <a, b, c>", "In a comma-separated list or JSON array", O},
    {"notIn", "notIn <a, b, c>", "Not in that list", O},
    {"between", "between <min> <max>", "Numeric range, inclusive", O},
};

using Rows = std::vector<CompletionEntry>;

// Copies the runs one after another into a table of its own, so the spans passed in need not
// outlive the call. Nothing is sorted and no duplicate is removed: a run listed twice, or a label
// present in two runs, would be offered twice.
Rows joined(std::initializer_list<std::span<CompletionEntry const>> parts) {
    Rows out;
    for (auto part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace

// The returned span points at static storage and may be kept: `completion_candidates` stores
// addresses of its entries in the candidates it returns. The joined tables must therefore not
// change once built, as an insertion could move the rows and leave those pointers dangling. The
// first call builds all six joined tables, whichever vocabulary it asks for. The order of the runs
// is the order in the popup, since no later step sorts table rows.
std::span<CompletionEntry const> vocabulary(Vocabulary which) {
    // Joined once, on the UI thread's first use; read-only afterwards.
    static Rows const rhai_before = joined({kRhaiRequestEdits, kRhaiVariables, kRhaiHttp, kRhaiLog,
                                            kRhaiReplaceIn, kRhaiCodecs, kRhaiPkce, kRhaiHelpers});
    // Compared with the table above, this one leaves out the request edits and the PKCE row and
    // adds the test and response rows. The test rows lead, so an empty prefix starts with `test`.
    // A new run meant for both phases has to be listed in both calls.
    static Rows const rhai_after = joined({kRhaiTests, kRhaiHttp, kRhaiVariables, kRhaiLog, kRhaiCodecs,
                                           kRhaiHelpers, kRhaiReplaceIn, kRhaiResponse});
    // The common run comes first, so for a prefix that matches in both runs the common matches
    // stay on top.
    static Rows const postman_before = joined({kPostmanCommon, kPostmanRequest});
    // `completion_table` picks this for each Postman script kind other than before-request, so
    // tests scripts get it as well.
    static Rows const postman_after = joined({kPostmanCommon, kPostmanResponse});
    static Rows const bruno_before = joined({kBrunoCommon, kBrunoRequest});
    static Rows const bruno_after = joined({kBrunoCommon, kBrunoResponse});
    switch (which) {
        case Vocabulary::rhai_before_request: return rhai_before;
        case Vocabulary::rhai_after_response: return rhai_after;
        case Vocabulary::postman_before_request: return postman_before;
        case Vocabulary::postman_after_response: return postman_after;
        case Vocabulary::bruno_before_request: return bruno_before;
        case Vocabulary::bruno_after_response: return bruno_after;
        // The two assertion lists are single runs, so the span covers the constant array itself
        // and nothing is copied.
        case Vocabulary::assertion_expressions: return kAssertionExpressions;
        case Vocabulary::assertion_operators: return kAssertionOperators;
    }
    // Reached only by a value that is none of the cases; the empty span then yields no table rows.
    return {};
}

}  // namespace app::script_translate
