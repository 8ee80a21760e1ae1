// A developer window that shows one text input of each kind side by side,
// for trying the text editing by hand. It opens beside the main window when
// the environment has `VELMOR_INPUT_GALLERY` (whatever its value) and stores
// nothing.
#pragma once

#include <string>
#include <vector>

#include "input/text_input.h"

namespace input {

class Gallery {
public:
    static constexpr std::string_view kTypeName = "velmor::input::gallery::Gallery";
    struct Row {
        std::string label;
        ui::Entity<TextInput> input;
    };
    std::vector<Row> rows;
    // The name of the last `menu::` action that reached the gallery.
    std::string last_action;
};

inline constexpr std::string_view kGalleryVariable = "VELMOR_INPUT_GALLERY";
inline constexpr std::string_view kGalleryTitle = "Velmor Input Gallery";

// Opens the gallery window when the environment asks for it; called once by
// the start-up task after the main window has opened. Returns the window, or
// none when the gallery was not asked for or could not open.
ui::Window* render_input_gallery(ui::App& app);
// The gallery's view.
ui::AnyElement render_input_gallery_view(ui::Entity<Gallery> const& gallery, ui::Window& window,
                                         ui::App& app);

}  // namespace input
