// Saving the active tab's response body to a file: the suggested name (the
// Content-Disposition file name made safe, else "response.<ext>" by media
// type), the save dialog starting in the home folder, and the background
// write through a temporary file beside the target, renamed over it so a
// failed save leaves the old file whole.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "domain/response/stored.h"
#include "platform/result.h"
#include "platform/ui/app.h"

namespace app {
class VelmorApp;
}

namespace app::response {

inline constexpr std::string_view kSavingTo = "Saving to ";
inline constexpr std::string_view kSavedResponseTo = "Saved response to ";
inline constexpr std::string_view kCouldNotSaveResponse = "Could not save response: ";

// The extension for a media type (parameters already cut off or not).
std::string extension_for_media_type(std::string_view content_type);
// From the Content-Disposition "filename=", else by the Content-Type.
std::string suggested_response_file_name(std::span<domain::response::HeaderPair const> headers);

// Writes all bytes; the path, or the system's reason.
platform::Result<std::filesystem::path> write_response_file(std::filesystem::path const& path,
                                                            std::string const& bytes);

// False without a response on the active tab.
bool save_response_body(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);

}  // namespace app::response
