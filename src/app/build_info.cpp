/*
 * Turns build macros into string views. A macro the build leaves undefined gets a default, and
 * each function returns a view of the resulting literal, valid for the whole run. Each macro must
 * therefore expand to a string literal, and the guards must precede the functions.
 */
#include "app/build_info.h"

#ifndef VELMOR_VERSION_TEXT
#define VELMOR_VERSION_TEXT "0.0.0"
#endif
#ifndef VELMOR_COMMIT_SHA
#define VELMOR_COMMIT_SHA "0000000000000000000000000000000000000000"
#endif
#ifndef VELMOR_CRASH_ENDPOINT
#define VELMOR_CRASH_ENDPOINT ""
#endif
#ifndef VELMOR_RELEASE_SERVICE
#define VELMOR_RELEASE_SERVICE ""
#endif
#ifndef VELMOR_FEEDBACK_BASE
#define VELMOR_FEEDBACK_BASE ""
#endif
#ifndef VELMOR_UPDATE_SIGNING_KEY
#define VELMOR_UPDATE_SIGNING_KEY ""
#endif

namespace app::build_info {

std::string_view version() { return VELMOR_VERSION_TEXT; }
std::string_view commit_sha() { return VELMOR_COMMIT_SHA; }
std::string_view crash_endpoint() { return VELMOR_CRASH_ENDPOINT; }
std::string_view release_service() { return VELMOR_RELEASE_SERVICE; }
std::string_view feedback_base() { return VELMOR_FEEDBACK_BASE; }
std::string_view update_signing_key() { return VELMOR_UPDATE_SIGNING_KEY; }

}  // namespace app::build_info
