// Translation of a generated 10 KB Postman-style script (tests with chai
// chains, functions, loops, requests) next to parsing the same text alone
// and tree-sitter's own parse of it, and the time of a cache hit. Targets:
// under 1.5 ms uncached, under 10 µs for a hit.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <tree_sitter/api.h>

#include "domain/script/translate/translate.h"
#include "platform/js/grammar.h"
#include "platform/js/parse.h"
#include "timing.h"

namespace tr = domain::script::translate;

namespace {

// Appends randomly chosen pieces until the text reaches the target. Pieces are never cut, so the
// result may run past target_bytes by less than the length of the last one.
std::string build_script(std::size_t target_bytes) {
    // The seed is fixed and the engine's output is set by the C++ standard. Picking with a plain
    // modulo, not a library distribution, keeps the script the same on each run, so timings can be
    // compared.
    std::mt19937_64 rng(11);
    // Every piece holds whole statements and ends in a newline, so pieces can follow one another
    // in any order without splitting a statement.
    char const* pieces[] = {
        "pm.test(\"Status code is 200\", function () {\n    pm.response.to.have.status(200);\n});\n",
        "var jsonData = pm.response.json();\npm.environment.set(\"token\", jsonData.access_token);\n",
        "pm.test(\"items are valid\", () => {\n    "
        "pm.expect(jsonData.items).to.be.an(\"array\").that.is.not.empty;\n"
        "    jsonData.items.forEach((item) => {\n        pm.expect(item).to.have.property(\"id\");\n"
        "        pm.expect(item.price).to.be.above(0);\n    });\n});\n",
        "function total(list) {\n    let sum = 0;\n    for (let i = 0; i < list.length; i++) {\n"
        "        if (list[i].skip) continue;\n        sum += list[i].price * list[i].count;\n    }\n    "
        "return sum;\n}\n",
        "pm.sendRequest({\n    url: pm.environment.get(\"baseUrl\") + \"/auth\",\n    method: \"POST\",\n"
        "    header: { \"Content-Type\": \"application/json\" },\n    body: { mode: \"raw\", raw: "
        "JSON.stringify({ "
        "user: \"a\" }) }\n}, (err, res) => {\n    if (!err) pm.environment.set(\"token\", "
        "res.json().token);\n});\n",
        "const schema = { type: \"object\", required: [\"id\"], properties: { id: { type: \"number\" } } };\n"
        "pm.test(\"schema\", () => pm.response.to.have.jsonSchema(schema));\n",
        "switch (pm.response.code) {\n    case 201: created = true; break;\n    case 404: missing++; break;\n"
        "    default: console.log(`unexpected ${pm.response.code}`);\n}\n",
        "const ids = _.map(jsonData.items, \"id\");\nconst stamp = moment().add(1, "
        "\"days\").format(\"YYYY-MM-DD\");\n",
        "try {\n    const data = JSON.parse(responseBody);\n    tests[\"has data\"] = data !== null;\n} "
        "catch (e) {\n"
        "    console.error(e.message);\n}\n",
        "if (pm.response.headers.has(\"X-Rate\")) {\n    pm.environment.set(\"rate\", "
        "pm.response.headers.get(\"X-Rate\"));\n}\npostman.setNextRequest(\"Next\");\n",
    };
    std::string out;
    while (out.size() < target_bytes) out += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    auto script = build_script(10 * 1024);
    // Collects a number from each piece of work and feeds the exit code, so the compiler can't
    // discard the results being timed.
    std::size_t sink = 0;
    // An argument that atoi reads as 0 or less runs no translation, leaving sink at 0 and the exit
    // code at 1.
    if (argc > 1) {
        // Profiling mode: translations alone, as many as asked.
        for (int i = std::atoi(argv[1]); i > 0; --i)
            sink += tr::translate_script(tr::ScriptSyntax::postman, script).text.size();
        return sink == 0 ? 1 : 0;
    }
    // The parser is created and given its language once, outside the timed work, so the figure
    // covers parsing alone and not this setup.
    TSParser* parser = ts_parser_new();
    ts_parser_set_language(parser, platform::js::grammar().language);
    double tree_sitter = best_seconds(50, [&] {
        TSTree* tree =
            ts_parser_parse_string(parser, nullptr, script.data(), static_cast<std::uint32_t>(script.size()));
        // The root's child count has to be read before the tree is deleted. Deletion happens
        // inside the timed function, so freeing the tree is part of the tree-sitter figure, and
        // trees don't pile up over the 50 rounds.
        sink += ts_node_child_count(ts_tree_root_node(tree));
        ts_tree_delete(tree);
    });
    ts_parser_delete(parser);
    // The parse result is a temporary that dies within the timed call, so the cost of freeing it
    // counts here too.
    double parse = best_seconds(50, [&] { sink += platform::js::parse_module(script).program->body.size(); });
    double translate = best_seconds(
        50, [&] { sink += tr::translate_script(tr::ScriptSyntax::postman, script).text.size(); });
    // Fills the cache with the same syntax, kind and text that the loop below asks for, so the one
    // miss falls outside the timing.
    tr::translate_script_cached(tr::ScriptSyntax::postman, tr::ScriptKind::tests, script);
    constexpr int hits = 20000;
    // A single hit is too short to time well, so each round makes 20,000 and the best round is
    // divided by that count: a round of 0.04 s gives 2e-6 s, printed as 2.000 us.
    double hit = best_seconds(5,
                              [&] {
                                  for (int i = 0; i < hits; ++i)
                                      sink += tr::translate_script_cached(tr::ScriptSyntax::postman,
                                                                          tr::ScriptKind::tests, script)
                                                  ->text.size();
                              }) /
                 hits;
    // One more translation, untimed, supplies the output size and warning count for the report.
    auto out = tr::translate_script(tr::ScriptSyntax::postman, script);
    std::printf("script: %zu bytes, %zu bytes of Rhai, %zu warnings\n", script.size(), out.text.size(),
                out.warnings.size());
    // best_seconds returns seconds, so these figures are scaled by 1e3 to milliseconds (0.0012 s
    // prints as 1.200), and the cache hit by 1e6 to microseconds.
    std::printf("tree-sitter alone:    %8.3f ms\n", tree_sitter * 1e3);
    std::printf("parse_module alone:   %8.3f ms\n", parse * 1e3);
    std::printf("translate (uncached): %8.3f ms   (target < 1.5 ms)\n", translate * 1e3);
    std::printf("cache hit:            %8.3f us   (target < 10 us)\n", hit * 1e6);
    return sink == 0 ? 1 : 0;
}
