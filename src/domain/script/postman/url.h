// The Postman SDK `Url` object (`PmUrl`): updated from URL text (read with
// placeholders kept whole) or a plain object, written back to text, its
// host and path texts with path variables filled in, its plain-object form
// and query items, and the script surface of a Url.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "domain/script/postman/host_object.h"
#include "domain/script/postman/list.h"

namespace domain::script::postman {

class PmUrl : public HostObject {
public:
    static std::shared_ptr<PmUrl> from_text(std::string_view text);
    std::string_view type_name() const override { return "Url"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    platform::expected<void, rhai::EvalError> set(HostHandle const& self, std::string_view name,
                                                  rhai::Value value) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override;
    std::vector<std::string> keys() const override;
    rhai::Value to_json() const override;
    platform::expected<std::string, rhai::EvalError> to_display() const override { return to_string(false); }

    void update(rhai::Value const& value);
    std::string to_string(bool force_protocol) const;
    std::string host_text() const;
    std::string path_text(bool unresolved) const;
    std::vector<rhai::Value> query_items() const;

    std::vector<std::pair<char const*, rhai::Value const*>> present_parts() const;

    rhai::Value protocol, auth, host, port, path, hash;
    HostHandle query = std::make_shared<PmPropertyList>(PmListKind::parameter);
    HostHandle variables = std::make_shared<PmPropertyList>(PmListKind::parameter);
};

bool is_header_list(rhai::Value const& value);
bool is_cookie_list(rhai::Value const& value);

}  // namespace domain::script::postman
