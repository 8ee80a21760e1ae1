// The layer of the modals that stand over the window without dimming it
// rather than centred on a backdrop (the commit message modal, the git
// picker's modal form, the credential prompt, the environment encryption
// modal): it covers the whole window without a fill, a column that centres
// its card across.
#pragma once

#include <string>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"

namespace ui::chrome {

// A left press that reaches the layer (not one that its card stops) runs
// `on_press`.
platform::ui::Div window_modal_layer(std::string id,
                                     platform::ui::Handler<platform::ui::MouseDownEvent> on_press);
// The same, holding its card 80 px from the top.
platform::ui::Div top_modal_layer(std::string id,
                                  platform::ui::Handler<platform::ui::MouseDownEvent> on_press);

}  // namespace ui::chrome
