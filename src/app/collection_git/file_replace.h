// Replacing a file's content safely: a temporary file beside the target is
// written, flushed and renamed over it, keeping the target's mode. Used for
// ignore files, commit drafts and conflict resolutions.
#pragma once

#include <string_view>

#include "platform/result.h"

namespace app::collection_git {

// The error is the system's text; the target is untouched on failure.
platform::Result<void> replace_file(std::string_view path, std::string_view content);

}  // namespace app::collection_git
