/*
 * Reads texts and regular expression parts out of script values and adds a signed-zero check to
 * deep equality. Values are unwrapped by js::read_value first, and a null from it counts as no
 * text or no difference. Equality takes two passes: js_deep_equals judges the values as a whole,
 * then a second walk goes through both in parallel, looking only for zeros of opposite sign.
 */
#include "domain/script/chai_runtime/values.h"
#include <cmath>
#include "domain/script/js/equality.h"

#include "domain/script/js/value_access.h"
#include "platform/rhai/format.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;

std::optional<std::string> string_like_text(rhai::Value const& value) {
    rhai::Value const* v = js::read_value(value);
    if (!v) return std::nullopt;
    if (v->kind() == rhai::Kind::String) return v->text();
    if (v->kind() == rhai::Kind::Char) {
        std::string s;
        rhai::utf8_append(s, v->as_char());
        return s;
    }
    return std::nullopt;
}

std::optional<RegexParts> regex_parts_of(rhai::Map const& map) {
    rhai::Value const* type = map.find("__js_type");
    if (!type || string_like_text(*type) != "RegExp") return std::nullopt;
    auto text_at = [&](char const* key) {
        rhai::Value const* v = map.find(key);
        return v ? string_like_text(*v).value_or("") : std::string();
    };
    return RegexParts{text_at("source"), text_at("flags")};
}

namespace {

// Whether a zero of one sign meets a zero of the other at the same place.
bool zero_signs_differ(rhai::Value const& a, rhai::Value const& b, int depth) {
    rhai::Value const* x = js::read_value(a);
    rhai::Value const* y = js::read_value(b);
    // Bounds the recursion: past 200 levels the walk gives up and reports no difference.
    if (!x || !y || depth > 200) return false;
    auto zero_sign = [](rhai::Value const& v) -> int {
        if (v.kind() == rhai::Kind::Float && v.as_float() == 0) return std::signbit(v.as_float()) ? -1 : 1;
        // An Int has no negative zero, so its 0 counts as +0: Int 0 against Float -0.0 gives 1
        // against -1, a difference.
        if (v.kind() == rhai::Kind::Int && v.as_int() == 0) return 1;
        return 0;
    };
    int sx = zero_sign(*x), sy = zero_sign(*y);
    if (sx && sy) return sx != sy;
    if (x->kind() == rhai::Kind::Array && y->kind() == rhai::Kind::Array) {
        auto const& p = x->items();
        auto const& q = y->items();
        for (std::size_t i = 0; i < std::min(p.size(), q.size()); ++i)
            if (zero_signs_differ(p[i], q[i], depth + 1)) return true;
        return false;
    }
    if (x->kind() == rhai::Kind::Map && y->kind() == rhai::Kind::Map) {
        for (auto const& [key, value] : x->entries().items())
            if (auto const* other = y->entries().find(key);
                other && zero_signs_differ(value, *other, depth + 1))
                return true;
    }
    return false;
}

}  // namespace

bool chai_deep_equal(rhai::Value const& a, rhai::Value const& b) {
    // The walk alone proves nothing equal: for 1 against 2 it finds no zeros and returns false.
    return js::js_deep_equals(a, b) && !zero_signs_differ(a, b, 0);
}

}  // namespace domain::script::chai_runtime
