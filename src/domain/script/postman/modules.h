// What `require` gives in the Postman sandbox (`pm_require_module`), and the
// bytes and content type that `new Blob(...)` and `new File(...)` gather.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/script/postman/buffer.h"
#include "domain/script/postman/sandbox.h"
#include "domain/script/postman/sdk.h"

namespace domain::script::postman {

// The module value, or Error "Cannot find module '<name>'".
rhai::NativeResult pm_require_module(PmSandboxState const& state, std::string_view name);

// The byte count of the elements: a Buffer's own, anything else its
// String() in UTF-8; 0 for a value that is no array.
std::size_t blob_parts_length(rhai::Value const& parts);
// The String() of an options map's `type`.
std::optional<std::string> blob_type_option(rhai::Value const& options);

// A Blob, or a File when it carries a name. Only what the object reports
// about itself is kept, not its bytes.
class PmBlob : public HostObject {
public:
    std::string_view type_name() const override { return name ? "File" : "Blob"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view key) override;
    platform::expected<std::string, rhai::EvalError> to_display() const override {
        return "[object " + std::string(type_name()) + "]";
    }

    std::size_t size = 0;
    std::string type;
    std::optional<std::string> name;
    rhai::Value last_modified;
};

}  // namespace domain::script::postman
