// The first-run pages' memory-only state (`OnboardingState`) and the seam
// through which the onboarding and the import dialog start scans and imports
// (`ImportActions`): the application's import pipeline by default; tests put
// a recording one in its place. Whether onboarding is done is a setting.
#pragma once

#include <cstdint>

#include "app/model/settings_window.h"

namespace platform::ui {
template <class T>
class Context;
}  // namespace platform::ui

namespace app {

class VelmorApp;

namespace onboarding {

struct OnboardingState {
    // 0 the basics page, 1 the import page.
    std::uint8_t page = 0;
    bool scans_started = false;
};

class ImportActions {
public:
    virtual ~ImportActions() = default;
    // Starts the source's scan; nothing while one runs.
    virtual void scan(VelmorApp& app, platform::ui::Context<VelmorApp>& cx, model::ImportSource source) const;
    // The source's import button: imports what is ticked.
    virtual void import_selected(VelmorApp& app, platform::ui::Context<VelmorApp>& cx,
                                 model::ImportSource source) const;
};

}  // namespace onboarding
}  // namespace app
