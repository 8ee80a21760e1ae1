// One row of the Assert sub-tab (`render_assertion_row`): the enable box,
// the expression, operator, value and description cells and the delete
// button of one declarative check.
#pragma once

#include "domain/opencollection/runtime.h"
#include "ui/request_panels/kit.h"

namespace ui::request_panels {

pui::AnyElement render_assertion_row(domain::opencollection::RuntimeAssertion const& assertion, std::size_t i,
                                     ViewContext const& cx);

}  // namespace ui::request_panels
