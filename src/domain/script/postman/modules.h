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

// The elements' bytes in order: a Buffer's own, anything else its String().
Bytes blob_part_bytes(rhai::Value const& parts);
// The String() of an options map's `type`.
std::optional<std::string> blob_type_option(rhai::Value const& options);

// A Blob, or a File when it carries a name.
class PmBlob : public HostObject {
public:
    std::string_view type_name() const override { return name ? "File" : "Blob"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view key) override;
    std::vector<std::string> keys() const override;

    Bytes bytes;
    std::string type;
    std::optional<std::string> name;
};

}  // namespace domain::script::postman
