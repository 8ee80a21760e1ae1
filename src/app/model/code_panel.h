// The generated-code panel's model (`CodePanel`): the chosen language, the
// fingerprint of the request code an edit started from, the cache of the
// code with variables resolved, and when "Copied" was last shown. The edit's
// text is the `CodeEditor` field's; none of it is saved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/variables/env_var.h"
#include "platform/ui/dispatcher.h"
#include "platform/ui/element.h"

namespace app::model {

enum class CodeLanguage : std::uint8_t { Curl, Python, JavaScript, Go, Java };

// "curl", "python", "javascript", "go", "java".
std::string_view code_language_id(CodeLanguage language);

// What the resolved code depends on besides the request.
struct CodeVariableInputs {
    std::vector<domain::variables::Environment> environments;
    std::optional<std::string> active_environment_id;
    domain::variables::Environment globals;

    bool operator==(CodeVariableInputs const&) const = default;
};

struct CodeCache {
    std::string tab_id;
    std::string unresolved;
    CodeVariableInputs inputs;
    std::string resolved;
};

struct CodePanel {
    CodeLanguage language = CodeLanguage::Curl;
    // Present while the user edits the code.
    std::optional<std::string> edit_fingerprint;
    std::optional<CodeCache> cache;
    // When the copy button last said "Copied"; the mark itself is
    // `VelmorApp::code_copied`.
    std::optional<platform::ui::Duration> copied_at;
    // The generated-code view's scroll area.
    platform::ui::ScrollHandle scroll;
};

}  // namespace app::model
