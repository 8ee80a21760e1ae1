// Time of the stored-script conversions on Postman scripts of growing size:
// the Postman-to-Bruno rewrite (three tree passes, the legacy-tests scan and
// 183 table rules) and the way back. Each rule is one linear pass, so the
// time should grow with the text and never stall.
#include <cstdio>
#include <string>

#include "domain/script/translate/bruno_to_postman.h"
#include "domain/script/translate/postman_to_bruno.h"
#include "timing.h"

namespace tr = domain::script::translate;

namespace {

std::string build_script(std::size_t target_bytes) {
    char const* pieces[] = {
        "pm.test(\"status is 200\", function () {\n    pm.response.to.have.status(200);\n});\n",
        "const body = pm.response.json();\npm.environment.set(\"id\", body.id);\n",
        "tests[\"has token\"] = responseCode.code === 200 &&\n    body.token !== undefined;\n",
        "const env = pm.environment; env.set(\"a\", pm.variables.get(\"b\"));\n",
        "pm.request.headers.add({ key: \"X-Trace\", value: pm.info.requestName });\n",
        "if (pm.environment.has(\"t\")) { pm.setNextRequest(null); } // postman.setNextRequest\n",
    };
    std::string out;
    for (std::size_t i = 0; out.size() < target_bytes; ++i) out += pieces[i % std::size(pieces)];
    return out;
}

}  // namespace

int main() {
    std::printf("%-10s %14s %14s\n", "bytes", "to Bruno ms", "back ms");
    for (std::size_t size : {1'000u, 10'000u, 100'000u, 1'000'000u}) {
        auto const script = build_script(size);
        std::string bruno;
        double const forward = best_seconds(3, [&] { bruno = tr::rewrite_postman_to_bruno(script); });
        double const back = best_seconds(3, [&] { (void)tr::convert_bruno_to_postman(bruno); });
        std::printf("%-10zu %14.2f %14.2f\n", script.size(), forward * 1e3, back * 1e3);
    }
}
