// A response body as scripts and assertions read it: a UTF-16 body (by its
// byte-order mark or its Content-Type charset) decoded to UTF-8, and a
// leading UTF-8 byte-order mark dropped; any other body is the record's own
// text, not copied.
#pragma once

#include <string>

#include "domain/response/record.h"

namespace domain::script {

response::SharedBody script_body_text(response::ResponseRecord const& record);

}  // namespace domain::script
