// Evaluates arbitrary declarative assertions (target expression, operator
// and expected value, separated by NUL bytes) against a fixed response: every
// input must end in a passing or failing row with a text, never a crash, and
// user patterns must compile within the limits or fail with their message.
#include <cstdint>
#include <string_view>

#include "domain/script/assertions/assertions.h"

namespace as = domain::script::assertions;

namespace {

domain::response::ResponseRecord const& fixed_response() {
    static domain::response::ResponseRecord const record = [] {
        domain::response::ResponseRecord r;
        r.status = 200;
        r.status_text = "OK";
        r.duration_ms = 12;
        r.size = 321;
        r.headers = {{"Content-Type", "application/json"}, {"X-Id", "7"}, {"x-id", "8"}};
        r.view.body =
            R"({"items":[{"id":1,"name":"a"},{"id":2,"tags":["x","y"]}],"text":"h\u00e9llo \ud83d\ude00",)"
            R"("n":-5,"f":2.5,"big":18446744073709551615,"nil":null,"ok":true,"empty":{},"list":[]})";
        return r;
    }();
    return record;
}

std::string_view next_part(std::string_view& rest) {
    auto cut = rest.find('\0');
    auto part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<char const*>(data), size);
    domain::opencollection::RuntimeAssertion row;
    row.expression = std::string(next_part(rest));
    row.operator_ = std::string(next_part(rest));
    bool has_value = !rest.empty();
    if (has_value) row.value = std::string(next_part(rest));
    auto const& response = fixed_response();
    auto result = as::evaluate_assertion(row, response, row.value);
    if (!result.passed && !result.error) __builtin_trap();
    if (auto target = as::resolve_response_target(row.expression, response)) {
        for (auto const& op : as::kOperators) {
            auto checked = as::check_assertion(op.name, *target, row.value);
            if (!checked && checked.error().message.empty()) __builtin_trap();
        }
        (void)as::assertion_value_preview(*target);
    }
    (void)as::assertion_label(row);
    (void)as::parse_assertion_regex(row.operator_);
    return 0;
}
