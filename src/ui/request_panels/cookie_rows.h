// The cookie manager's blocks (`render_cookie_group`): per domain a header
// with "Clear" and one row per cookie with its "name=value", its attribute
// line and a delete button. The texts are plain functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domain/cookies/jar.h"
#include "ui/request_panels/kit.h"

namespace ui::request_panels {

using CookieGroups = std::vector<std::pair<std::string, std::vector<domain::cookies::Cookie const*>>>;

// "Session", "Expired" or "Expires in <n><s|m|h|d>".
std::string cookie_expiry_text(std::optional<std::uint64_t> expires_at, std::uint64_t now_ms);
// The path, the expiry and the set flags, joined by "  ·  ".
std::string cookie_attribute_line(domain::cookies::Cookie const& c, std::uint64_t now_ms);

// One block per group; `index` counts the cookies drawn so far (element ids).
std::vector<pui::AnyElement> render_cookie_group(CookieGroups const& groups, std::uint64_t now_ms,
                                                 std::size_t& index, ViewContext const& cx);

}  // namespace ui::request_panels
