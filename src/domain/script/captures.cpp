/*
 * Reads post-response variables from a response record and turns them into variable changes.
 * Evaluation leaves the record untouched; the capturing function then applies the changes to the
 * run and appends the same list to the record, failed captures included.
 */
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
        // The cast carries the number over, so the enumerators of both types must keep matching
        // values; reordering one would send captures to another scope.
        change.scope = static_cast<variables::VarScope>(static_cast<std::uint8_t>(capture.target));
        if (auto value = assertions::resolve_response_target(capture.expression, record)) {
            change.value = assertions::json_value_text(*value);
            // Strings and null stay Plain, so the text "42" is not taken for a number.
            change.kind = value->is_number()                        ? variables::VariableKind::Number
                          : value->is_bool()                        ? variables::VariableKind::Boolean
                          : value->is_array() || value->is_object() ? variables::VariableKind::Json
                                                                    : variables::VariableKind::Plain;
        } else {
            // A failed capture does not stop the loop, so later captures are still evaluated.
            change.value_tag = 1;
            change.value = value.error().message;
        }
        out.push_back(std::move(change));
    }
    return out;
}

void capture_post_response_vars(std::span<request::PostResponseVar const> captures,
                                response::ResponseRecord& record, ScriptRunState& run) {
    auto changes = evaluate_post_response_vars(captures, record);
    if (changes.empty()) return;
    apply_script_variable_changes(run.variables, changes, {});
    record.variable_changes.insert(record.variable_changes.end(), changes.begin(), changes.end());
}

}  // namespace domain::script
