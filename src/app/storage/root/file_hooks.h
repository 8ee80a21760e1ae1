// Points of a save where tests stop or change things: after each file
// operation of a write or a plan, and just before each removal acts.
// Nothing sets them but tests.
#pragma once

#include <filesystem>
#include <functional>

namespace app::storage::root {

// Called after each file operation of a write or a plan (a temporary file
// written and flushed, a rename, a removal). For tests that stop a save at
// a chosen point; set it before any write, empty puts it away.
void set_file_operation_hook(std::function<void()> hook);

// Called just before each removal of a plan acts on its file, with the
// path, one call at a time: for tests that change the file at the last
// moment. Empty puts it away.
void set_before_removal_hook(std::function<void(std::filesystem::path const&)> hook);

// The writer's side of the two: each call reaches the hook, if one is set,
// one at a time (removals run on a few threads).
void file_operation_done();
void removal_about_to_act(std::filesystem::path const& path);

}  // namespace app::storage::root
