// The instants at which ctrl-g and ctrl-k armed their two-key chords
// (`KeyChords`), on the dispatcher's clock. The key dispatcher itself keeps
// no state; these live on `VelmorApp`.
#pragma once

#include <optional>

#include "platform/ui/dispatcher.h"

namespace app::model {

struct KeyChords {
    std::optional<platform::ui::Duration> git;
    std::optional<platform::ui::Duration> diff;
};

}  // namespace app::model
