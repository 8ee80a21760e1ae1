// Cookies of Postman scripts: `pm.cookies`, the snapshot list of the
// cookies that apply to the request URL, and `pm.cookies.jar()`, which works
// on the run's live jar (get, getAll, set, unset, clear) and answers through
// a Node-style callback queued on the event loop or a settled promise.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/cookies/cookie.h"
#include "domain/cookies/transfer_cookie_store.h"
#include "domain/script/postman/list.h"
#include "domain/script/postman/sandbox.h"

namespace domain::script::postman {

// name, expires, domain, path, secure, httpOnly, hostOnly, value; each
// optional one only when it says something.
rhai::Value cookie_to_script_object(cookies::Cookie const& cookie);

// The cookies that apply to the URL now, or every cookie for a blank URL.
std::shared_ptr<PmPropertyList> cookie_list_for_url(cookies::SharedCookieJar const& jar,
                                                    std::string_view url);

// `pm.cookies`: a cookie list that also hands out the jar.
class PmCookieList : public PmPropertyList {
public:
    explicit PmCookieList(SharedPmState const& state) : PmPropertyList(PmListKind::cookie), state_(state) {}
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override;

private:
    std::weak_ptr<PmSandboxState> state_;
};

class PmCookieJar : public HostObject {
public:
    explicit PmCookieJar(SharedPmState const& state) : state_(state) {}
    std::string_view type_name() const override { return "PostmanCookieJar"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override;

private:
    std::weak_ptr<PmSandboxState> state_;
};

}  // namespace domain::script::postman
