// Bruno response queries: the first line of the input is a query path, the
// rest JSON data. Every path either parses or gives one of the path errors,
// and evaluating it over any data ends without a crash, plain and with a
// filter function and a filter object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "domain/script/bruno_query/query.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/plain_text.h"
#include "platform/json/parse.h"
#include "platform/rhai/engine.h"

namespace rhai = platform::rhai;
namespace bq = domain::script::bruno_query;

namespace {

// Built on the first call and kept for all later inputs, so registration happens once. The
// operation limit ends a script that would run too long.
rhai::Engine& engine() {
    static rhai::Engine e = [] {
        rhai::Engine made;
        made.limits.max_operations = 100'000;
        auto any = rhai::ParamType::any_value();
        using Args = std::span<rhai::Value* const>;
        made.register_fn("bruno_query", {any, any}, [](rhai::CallContext&, Args a) {
            return bq::query(*a[0], domain::script::js::to_plain_string(*a[1]), nullptr);
        });
        // The filter lives on this call's stack and carries the call context along with the
        // script's third argument; it is valid only until the query returns.
        made.register_fn("bruno_query", {any, any, any}, [](rhai::CallContext& ctx, Args a) {
            bq::QueryFilter filter{*a[2], ctx};
            return bq::query(*a[0], domain::script::js::to_plain_string(*a[1]), &filter);
        });
        return made;
    }();
    return e;
}

// Matches anywhere in the text, so a known message still counts when other words surround it. A
// new error text in the query code must be added here, or the fuzzer aborts on it.
bool is_known_error(std::string const& text) {
    for (std::string_view known :
         {"malformed Bruno query path: ", "unsupported Bruno query index: [",
          "bruno query supports one filter", "missing function for query filter", "query filter must be",
          "TypeError: Cannot read properties of null", "RangeError: Maximum call stack size exceeded",
          "bruno query: the data is too large"})
        if (text.find(known) != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view all(reinterpret_cast<char const*>(data), size);
    auto nl = all.find('\n');
    std::string path(all.substr(0, nl));
    // Without a newline the whole input is the path. The check matters because npos + 1 wraps to
    // 0, which would make the data the whole input as well.
    std::string_view json = nl == std::string_view::npos ? std::string_view() : all.substr(nl + 1);
    auto parsed = platform::json::parse(json);
    // Data that is not valid JSON is queried as a plain string, so no input is skipped.
    rhai::Value value = parsed ? domain::script::js::json_to_js_value(std::move(*parsed))
                               : rhai::Value::string(std::string(json));

    auto direct = bq::query(value, path, nullptr);
    if (!direct) {
        // Looks at the innermost error, which must be a string with a known message; any other
        // thrown value aborts.
        rhai::Value const& thrown = direct.error().innermost().value;
        if (thrown.kind() != rhai::Kind::String || !is_known_error(thrown.text())) std::abort();
    }

    // The path reaches the script as a variable, so quotes or brackets in it cannot alter the
    // script's syntax. Results and errors are ignored here; only the direct query's errors are
    // checked.
    for (char const* call : {"bruno_query(data, path, |x| x)", "bruno_query(data, path, |x| x.id)",
                             "bruno_query(data, path, #{id: 1})"}) {
        rhai::Scope scope;
        scope.push("data", value);
        scope.push("path", rhai::Value::string(path));
        (void)engine().eval_with_scope(scope, call);
    }
    return 0;
}
