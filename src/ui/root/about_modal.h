// The About modal (`render_about_modal`): the icon, "Velmor <version>", the
// build's commit and version, OK and Copy; and the text Copy puts on the
// clipboard (`about_text`).
#pragma once

#include <string>

#include "ui/chrome/view_context.h"

namespace ui::root {

// "<heading>\nCommit: <sha>\nVersion: <version>", no final line break.
std::string about_text();

chrome::AnyElement render_about_modal(chrome::ViewContext const& cx);

}  // namespace ui::root
