// The request-changing functions of the before-request engine (`set_header`,
// `remove_header`, `set_param`, `set_url`, `set_method`, `set_body`,
// `set_headers`, `set_timeout`, `set_header_object`, `clear_headers`,
// `repopulate_headers`): each records the wanted change in the level's
// journal; the phase applies what was recorded to the request once the
// level's scripts have finished.
#pragma once

#include "domain/request/request_state.h"
#include "domain/script/journal.h"
#include "platform/rhai/engine.h"

namespace domain::script {

void register_request_mutation_fns(platform::rhai::Engine& engine, SharedJournal const& journal);

// Method (trimmed, upper case), URL, raw body, header removals, header sets
// and parameter sets, in that order; names compared without ASCII case.
void apply_request_changes(request::RequestState& request, JournalContents const& recorded);

}  // namespace domain::script
