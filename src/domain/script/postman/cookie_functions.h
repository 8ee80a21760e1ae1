// The seven cookie functions of the Postman cookie list and jar that the
// cookie-jar registration registers: the cookies of the current request URL
// as objects or maps, their count, a name-to-value object, the Cookie
// header text, clearing them, and emptying the whole jar. Each takes the
// jar's lock for one read or one write.
#pragma once

#include <string_view>

#include "domain/cookies/transfer_cookie_store.h"
#include "platform/rhai/value.h"

namespace domain::script::postman {

// Cookie objects of the URL now, in jar order.
platform::rhai::Value cookie_all(cookies::SharedCookieJar const& jar, std::string_view url);
// Removes, by name, every cookie that applies to the URL now.
void cookie_clear(cookies::SharedCookieJar const& jar, std::string_view url);
platform::rhai::Value cookie_count(cookies::SharedCookieJar const& jar, std::string_view url);
// Cookie maps of the URL now.
platform::rhai::Value cookie_jar_all(cookies::SharedCookieJar const& jar, std::string_view url);
void cookie_jar_delete_all(cookies::SharedCookieJar const& jar);
// Names in order of first appearance; a later cookie of a name gives the value.
platform::rhai::Value cookie_to_object(cookies::SharedCookieJar const& jar, std::string_view url);
// The Cookie header text, or the empty text.
platform::rhai::Value cookie_to_string(cookies::SharedCookieJar const& jar, std::string_view url);

}  // namespace domain::script::postman
