// A data root whose one workspace links a collection to a folder below it,
// loaded as a start-up hands it to the next save.
#pragma once

#include <gtest/gtest.h>

#include "load_support.h"
#include "write_support.h"

namespace app::storage::write_testing {

struct LinkedFolderProfile {
    LinkedFolderProfile() { load_testing::put_linking_profile(root.path(), folder()); }
    fs::path folder() const { return root.path() / "user/api"; }
    ProfileSnapshot load() {
        tree_read::LoadErrors errors;
        auto s = load_testing::load_for_save(root.path(), errors);
        EXPECT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
        return s;
    }
    DataRoot root;
};

}  // namespace app::storage::write_testing
