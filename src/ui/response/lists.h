// The response panel's lists: the saved examples' cards with their open
// state and copy button, the test result cards with PASS or FAIL and the
// path they came from, and the response header rows.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "domain/response/example.h"
#include "domain/response/parked.h"
#include "ui/chrome/view_context.h"

namespace ui::response {

// Whether card i shows open.
bool example_expanded(std::optional<std::size_t> expanded, std::size_t index, bool only_one);

std::vector<platform::ui::AnyElement> render_response_example_rows(
    chrome::ViewContext const& cx, std::vector<domain::response::ResponseExample> const& examples);
std::vector<platform::ui::AnyElement> render_test_result_rows(
    chrome::Roles const& r, std::span<domain::response::TestResult const> results);
std::vector<platform::ui::AnyElement> render_response_header_rows(
    chrome::Roles const& r, std::span<domain::response::HeaderPair const> headers);

// The header's press: opens the card or closes it.
void toggle_response_example(app::VelmorApp& app, std::size_t index, bool was_expanded);
// The copy button's press; false when the clipboard refused the text.
bool copy_response_example(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx, std::size_t index,
                           std::string body);

}  // namespace ui::response
