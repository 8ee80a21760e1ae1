// Peak resident memory of one buffered execution whose request has a
// one-line after-response script, over a 256 MiB body that is not UTF-8
// (every byte 0xFF, whose text is three times as long) and one of ASCII,
// measured in a child process beside the body's own size; without a script
// for comparison. Target: the body, plus its text once when that differs and
// the script reads it.
#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "../tests/app/transport_memory/child_peak.h"

namespace {

using app::transport::testing::ChildFigures;
using app::transport::testing::kMiB;
using domain::opencollection::ScriptSyntax;

constexpr std::uint64_t kBodyBytes = 256 * kMiB;

struct Script {
    char const* name;
    std::optional<ScriptSyntax> syntax;
    char const* code;
    // Whether it reads the body as text (a body that is not UTF-8 is
    // decoded then).
    bool reads_text;
};

std::function<ChildFigures(std::string const&)> with_script(Script const& script) {
    return [script](std::string const& url) {
        auto request = app::transport::testing::get(url);
        if (script.syntax)
            request.runtime.scripts.push_back(
                {domain::opencollection::ScriptKind::after_response, script.code, *script.syntax});
        ChildFigures f;
        auto record =
            app::transport::execute_request(request, std::nullopt, domain::script::new_script_run_state());
        f.failed = record.error.has_value();
        for (auto const& row : record.test_results)
            if (!row.passed) {
                fmt::print("  {}: {}\n", row.name, row.error.value_or(""));
                f.failed = true;
            }
        f.size = record.view.raw_bytes() ? record.view.raw_bytes()->size() : record.view.body.size();
        return f;
    };
}

}  // namespace

int main() {
    fmt::print("peak memory of execute_request over a {} MiB body with an after-response script\n",
               kBodyBytes / kMiB);
    struct Body {
        char const* name;
        char fill;
        double text_factor;  // the text's size over the body's
    } const bodies[] = {{"not UTF-8 (0xFF)", '\xFF', 3.0}, {"ASCII", 'a', 1.0}};
    Script const scripts[] = {
        {"no script", std::nullopt, "", false},
        {"rhai", ScriptSyntax::rhai, "let s = res.status;", true},
        {"bruno", ScriptSyntax::bruno, "const s = res.getStatus();", true},
        {"rhai text", ScriptSyntax::rhai, "let n = res.text.len();", true},
        {"postman text", ScriptSyntax::postman, "const n = pm.response.text().length;", true},
        // Every Postman script is handed the text as `responseBody`.
        {"postman code", ScriptSyntax::postman, "const c = pm.response.code;", true},
    };
    for (auto const& b : bodies) {
        for (auto const& s : scripts) {
            std::unique_ptr<app::transport::testing::ScriptedPeer> peer;
            auto f = app::transport::testing::measure_in_child(
                [&] {
                    peer = app::transport::testing::large_body_peer(kBodyBytes, false, b.fill);
                    return peer->url("/body");
                },
                with_script(s));
            if (!f.ran || f.failed) platform::fatal("bench script_body_memory: the send failed");
            double const target = s.reads_text && b.text_factor > 1 ? 1 + b.text_factor : 1;
            fmt::print("  {:17} {:12}: peak grew {:7.1f} MiB ({:.2f}x the body; target about {:.0f}x)\n",
                       b.name, s.name, static_cast<double>(f.peak_growth) / kMiB,
                       static_cast<double>(f.peak_growth) / static_cast<double>(kBodyBytes), target);
        }
    }
    return 0;
}
