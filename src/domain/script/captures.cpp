#include "domain/script/captures.h"

#include "domain/script/assertions/assertions.h"
#include "platform/text/white_space.h"

namespace domain::script {

std::vector<variables::VariableChange> evaluate_post_response_vars(
    std::span<request::PostResponseVar const> captures, response::ResponseRecord const& record) {
    std::vector<variables::VariableChange> out;
    if (record.error) return out;
    for (auto const& capture : captures) {
        if (!capture.enabled || platform::text::is_blank(capture.name) ||
            platform::text::is_blank(capture.expression))
            continue;
        variables::VariableChange change;
        change.name = std::string(platform::text::trim(capture.name));
        change.kind = variables::VariableKind::Plain;
        change.scope = static_cast<variables::VarScope>(static_cast<std::uint8_t>(capture.target));
        if (auto value = assertions::resolve_response_target(capture.expression, record)) {
            change.value = assertions::json_value_text(*value);
        } else {
            change.value_tag = 1;
            change.value = value.error().message;
        }
        out.push_back(std::move(change));
    }
    return out;
}

}  // namespace domain::script
