// Where a request tab stands against its saved request: which of the two
// changed since the tab last agreed with it. A tab writes only its own
// edits; a newer saved version is taken into a tab with none, and edits on
// both sides go to the disk-conflict dialog.
#pragma once

#include <cstdint>

#include "app/model/request_tab.h"

namespace app::model {

enum class TabSync : std::uint8_t {
    // The tab shows the saved version.
    InStep,
    // Only the tab changed: saving writes it.
    Edited,
    // Only the saved request changed: the tab takes it.
    ChangedElsewhere,
    // Both changed: nothing is written until the user chooses.
    BothChanged,
};

// A tab without a base counts its differences as its own edits, unless it
// was restored without one: then they wait for the user's choice.
TabSync tab_sync(RequestTab const& tab, domain::request::RequestState const& saved);

}  // namespace app::model
