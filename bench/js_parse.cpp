// Throughput of parse_module on a generated ~1 MB script of the shapes that
// request scripts have, next to tree-sitter's own parse of the same text, so
// the share of the conversion to the typed tree shows.
#include <tree_sitter/api.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "platform/js/parse.h"
#include "timing.h"

// Declared by hand with C linkage, so that the unmangled name matches the grammar library's
// symbol.
extern "C" TSLanguage const* tree_sitter_javascript(void);

namespace js = platform::js;

namespace {

std::string build_script(std::size_t target_bytes) {
    // The fixed seed makes the generator yield the same sequence, and so the same script, on every
    // run.
    std::mt19937_64 rng(7);
    // Each piece is complete in itself and ends with a newline, so they can follow one another in
    // any order and a line comment cannot swallow the next piece.
    char const* pieces[] = {
        "pm.test(\"status is 200\", function () {\n    pm.response.to.have.status(200);\n});\n",
        "const body = pm.response.json(); // parsed once\n",
        "if (body?.items && body.items.length > 0) {\n    pm.environment.set(\"id\", body.items[0].id);\n} "
        "else {\n"
        "    console.log(`no items for ${pm.request.url}`);\n}\n",
        "for (let i = 0; i < body.items.length; i++) {\n    total += body.items[i].price * 1.2e1 + "
        "0x1F;\n}\n",
        "const { token, user: { name = \"anon\" } = {} } = body;\n",
        "/* block comment */ let tags = [1, , 3, ...rest].map((x) => x ?? 0).filter(Boolean);\n",
        "class Helper extends Base {\n    static #count = 0;\n    get value() { return this.#count; }\n"
        "    async load(url) { const r = await fetch(url); return r.json(); }\n}\n",
        "switch (code) {\n    case 201: created = true; break;\n    default: failed++;\n}\n",
        "try {\n    JSON.parse(responseBody);\n} catch (e) {\n    pm.expect.fail(\"bad json: \" + "
        "e.message);\n}\n",
        "var pattern = /^[a-z]+\\d*$/gi, text = 'caf\\u00e9\\n', big = 12345678901234567890n;\n",
    };
    std::string out;
    // The loop overshoots the target by less than one piece, and the longest is well under 512
    // bytes, so the string never reallocates.
    out.reserve(target_bytes + 512);
    while (out.size() < target_bytes) out += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
    return out;
}

}  // namespace

int main() {
    auto script = build_script(1 << 20);
    double mb = static_cast<double>(script.size()) / 1e6;

    std::size_t statements = 0;
    bool ok = true;
    double full = best_seconds(5, [&] {
        // The module is destroyed when the lambda returns, so freeing it is timed, as the tree's
        // deletion is below. The count and the error flag outlive it, holding the last run's
        // values.
        auto m = js::parse_module(script);
        statements = m.program->body.size();
        ok = m.ok();
    });

    TSParser* parser = ts_parser_new();
    ts_parser_set_language(parser, tree_sitter_javascript());
    double raw = best_seconds(5, [&] {
        // The null old tree asks for a full parse instead of an incremental one, so later runs
        // gain nothing from earlier trees.
        TSTree* tree =
            ts_parser_parse_string(parser, nullptr, script.data(), static_cast<std::uint32_t>(script.size()));
        ts_tree_delete(tree);
    });
    ts_parser_delete(parser);

    std::printf("script: %.2f MB, %zu top-level statements, %s\n", mb, statements,
                ok ? "no errors" : "ERRORS");
    std::printf("parse_module:        %7.2f MB/s (%.1f ms)\n", mb / full, full * 1e3);
    std::printf("tree-sitter alone:   %7.2f MB/s (%.1f ms)\n", mb / raw, raw * 1e3);
    // With 40 ms for parse_module and 10 ms for tree-sitter alone, this prints 75 %. The two are
    // timed separately, so noise can shift the share.
    std::printf("conversion share:    %6.1f %% of parse_module time\n", 100.0 * (full - raw) / full);
    return ok ? 0 : 1;
}
