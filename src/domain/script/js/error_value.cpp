#include "domain/script/js/error_value.h"

namespace domain::script::js {

namespace {

namespace rhai = platform::rhai;

// Every text the engine makes starts with tag 0.
constexpr std::int32_t kErrorTextTag = 0x4a534572;

}  // namespace

rhai::Value as_error_value(rhai::Value value) {
    if (value.kind() == rhai::Kind::String) value.set_tag(kErrorTextTag);
    return value;
}

bool is_error_value(rhai::Value const& value) {
    return value.kind() == rhai::Kind::String && value.tag() == kErrorTextTag;
}

}  // namespace domain::script::js
