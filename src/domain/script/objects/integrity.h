// Object.freeze, Object.seal and Object.preventExtensions as markers on
// script objects (`__js_frozen`, `__js_sealed`, `__js_inextensible`), and
// the questions Object.isFrozen, isSealed and isExtensible ask of any value.
// The markers describe an object only; nothing refuses changes to it.
#pragma once

#include <string_view>

#include "platform/rhai/value.h"

namespace domain::script::objects {

// "frozen" sets all three markers, "sealed" the last two, any other level
// the last one. A shared map is marked in place; a map is given back
// marked; any other value comes back unchanged.
platform::rhai::Value js_object_integrity(platform::rhai::Value value, std::string_view level);

// Whether the value is at that level ("frozen", "sealed", or anything else
// for extensible). A non-extensible map without visible keys is frozen and
// sealed; arrays, functions and host objects are extensible only; other
// values, being primitives, are frozen and sealed and not extensible.
bool js_object_integrity_of(platform::rhai::Value const& value, std::string_view level);

}  // namespace domain::script::objects
