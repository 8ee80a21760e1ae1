// The generated-code side panel (`render_code_panel`): the language
// drop-down and copy button over the editable code of the active request,
// with its overlay scrollbar and the panel's resize strip. The code and
// its caches are the model's; `CODE_LANGUAGES` names the five choices.
#pragma once

#include <array>
#include <string_view>

#include "app/model/code_panel.h"
#include "ui/chrome/view_context.h"

namespace ui::chrome {

struct CodeLanguageEntry {
    app::model::CodeLanguage language;
    std::string_view key, label, tag;
};

inline constexpr std::array<CodeLanguageEntry, 5> CODE_LANGUAGES{{
    {app::model::CodeLanguage::Python, "python", "Python", "PYTHON"},
    {app::model::CodeLanguage::JavaScript, "javascript", "JavaScript", "JAVASCRIPT"},
    {app::model::CodeLanguage::Go, "go", "Go", "GO"},
    {app::model::CodeLanguage::Java, "java", "Java", "JAVA"},
    {app::model::CodeLanguage::Curl, "curl", "cURL", "CURL"},
}};

CodeLanguageEntry const& code_language_entry(app::model::CodeLanguage language);

// One row of the open language list.
AnyElement render_code_language_row(std::size_t index, ViewContext const& cx);

// The whole panel, "code-side-panel", at the stored width.
AnyElement render_code_panel(ViewContext const& cx);

}  // namespace ui::chrome
