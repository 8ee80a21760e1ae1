// Function tables built once for each value of a flag and shared by every
// engine that asks: for registrars whose functions read their run back
// through the engine instead of capturing it.
#pragma once

#include <memory>

#include "platform/rhai/engine.h"

namespace domain::script {

template <void (*Register)(platform::rhai::Engine&, bool)>
std::shared_ptr<platform::rhai::NativeTable const> const& flag_table(bool flag) {
    using platform::rhai::Engine;
    static auto const off = Engine::build_shared_natives([](Engine& e) { Register(e, false); });
    static auto const on = Engine::build_shared_natives([](Engine& e) { Register(e, true); });
    return flag ? on : off;
}

}  // namespace domain::script
