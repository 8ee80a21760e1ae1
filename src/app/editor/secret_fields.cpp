/*
 * Matches a field's tag against a fixed list of secret-taking tags; the field's row number plays
 * no part.
 */
#include "app/editor/secret_fields.h"

namespace app::editor {

bool keeps_no_history(model::InputField field) {
    using Tag = model::InputFieldTag;
    auto const t = field.tag();
    return t == Tag::GitSecret || t == Tag::SyncSecret || t == Tag::YaakWorkspaceKey ||
           t == Tag::SyncEnvPassword || t == Tag::SyncEnvPasswordConfirm || t == Tag::SyncEnvUnlock;
}

}  // namespace app::editor
