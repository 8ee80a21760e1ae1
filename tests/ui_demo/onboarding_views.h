// The first-run pages and the import dialog over a sample model
// (`--view onboarding-basics`, `onboarding-import`, `import-<source>` and
// `import-<source>-scanning`, source one of postman, bruno, yaak, insomnia).
#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace demo {

bool is_onboarding_view(std::string_view name);
std::optional<platform::ui::RootView> onboarding_view(std::string_view name, platform::ui::App& ui);

}  // namespace demo
