// The open-collection chooser over the whole window
// (`render_open_collection_select`): the folders a scan found, filtered by
// text, ticked one by one or in bulk, then opened together or dropped. An
// empty element while no chooser is open. `render_open_collection_row` is
// one row of its list.
#pragma once

#include <cstddef>

#include "ui/chrome/view_context.h"

namespace ui::dialogs {

platform::ui::AnyElement render_open_collection_select(ui::chrome::ViewContext const& cx);

platform::ui::AnyElement render_open_collection_row(ui::chrome::ViewContext const& cx,
                                                    app::root_handlers::OpenCollectionPicker const& picker,
                                                    std::size_t index);

}  // namespace ui::dialogs
