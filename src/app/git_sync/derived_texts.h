// Computing the derived texts of many saved requests at once
// (`refresh_derived_texts`), spread over worker threads when there are
// enough of them: a pull or take-over of a large history computes them for
// thousands of entries. Background threads only.
#pragma once

#include <span>
#include <vector>

#include "domain/collection/model.h"

namespace app::git_sync {

// `refresh_derived` on each entry whose `skip` flag is not set (`skip` is
// empty or as long as `entries`).
void refresh_derived_texts(std::span<domain::collection::SavedRequest> entries,
                           std::vector<bool> const& skip = {});

}  // namespace app::git_sync
