// The script functions over the run's cookie jar: the cookie-list family
// (`cookie_get`, `cookie_has`, `cookie_each`, `cookie_reduce`, `cookie_set`,
// ...), which treats the cookies of the current request URL as a list of
// cookie objects, and the jar family (`cookie_jar_get`, `cookie_jar_set`,
// `cookie_jar_delete_all`, ...), which takes a URL of its own or works on
// the whole jar, gives cookie maps and mostly has a Node-style callback
// form. No script code runs while the jar's lock is held.
#pragma once

#include <string_view>

#include "domain/script/run_state.h"
#include "platform/rhai/engine.h"

namespace domain::script {

inline constexpr std::string_view kEmptyCookieReduce = "Reduce of empty cookie list with no initial value";

// Registers the 51 overloads; the current request URL is the state's URL
// as it is now, so URL changes that scripts make later are not seen.
void register_cookie_api(platform::rhai::Engine& engine, ScriptRunState const& state);

}  // namespace domain::script
