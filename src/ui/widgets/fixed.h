// `fixed`: a box that neither grows nor shrinks, with an automatic basis.
#pragma once

#include "platform/ui/div.h"

namespace ui::widgets {

inline platform::ui::Div fixed(platform::ui::Div d) {
    return std::move(d).flex_none().flex_basis(platform::ui::Length{});
}

}  // namespace ui::widgets
