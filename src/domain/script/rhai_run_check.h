// Whether a Rhai text would run where a Rhai-syntax script of some kind
// runs: every function it calls is registered in that phase's engine, every
// variable it reads is declared or handed to such a run, and every method it
// calls on the run's own values (`res`, `req`, ...) exists for what those
// values are in a Rhai run. Asked before a JavaScript script is replaced by
// its Rhai translation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "domain/opencollection/runtime.h"

namespace domain::script {

using opencollection::ScriptKind;

// Builds each phase's engine and values on first use and keeps them, so one
// check serves many scripts. Not shared between threads.
class RhaiRunCheck {
public:
    RhaiRunCheck();
    ~RhaiRunCheck();
    RhaiRunCheck(RhaiRunCheck&&) noexcept;
    RhaiRunCheck& operator=(RhaiRunCheck&&) noexcept;

    // What in `text` a Rhai run of `kind` lacks, as a short phrase ("calls
    // pm_test, which a Rhai script does not have"); none when it has it all.
    std::optional<std::string> gap(ScriptKind kind, std::string_view text);

    // One phase's engine and values.
    struct Phase;

private:
    Phase& phase(ScriptKind kind);
    static std::optional<std::string> find_gap(Phase& p, std::string_view text);
    std::unique_ptr<Phase> before_;
    std::unique_ptr<Phase> after_;
};

}  // namespace domain::script
