/*
 * Creates the library state and hands it out, mutable even from a const app.
 */
#include "app/library/app_state.h"

namespace app::library {

std::shared_ptr<LibraryState> make_library_state() { return std::make_shared<LibraryState>(); }

LibraryState& library_state(VelmorApp const& app) { return *app.library; }

}  // namespace app::library
