// File-system failures of the profile storage as values with a kind (not
// found, invalid input, invalid data, other) and the text a user sees; the
// readers tell a missing file from a broken one by the kind.
#pragma once

#include <string>

#include "platform/result.h"

namespace app::storage::root {

enum class IoErrorKind { not_found, invalid_input, invalid_data, other };

struct IoError {
    IoErrorKind kind = IoErrorKind::other;
    std::string message;

    friend bool operator==(IoError const&, IoError const&) = default;
};

template <class T = void>
using IoResult = platform::expected<T, IoError>;

inline platform::unexpected<IoError> io_fail(IoErrorKind kind, std::string message) {
    return platform::unexpected<IoError>(IoError{kind, std::move(message)});
}

// The kind and the system's text of an errno value; a missing file or a
// missing folder on its way is not found.
IoError io_error_from_errno(int code);

}  // namespace app::storage::root
