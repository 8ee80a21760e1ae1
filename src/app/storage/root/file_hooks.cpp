/*
 * Keeps two process-wide hooks and runs them for the writer, under one mutex they share, so a call
 * of one never overlaps a call of the other. With no hook set, a call returns without taking the
 * lock.
 */
#include "app/storage/root/file_hooks.h"

#include <mutex>
#include <utility>

namespace app::storage::root {

namespace {

std::function<void()>& file_operation_hook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void(std::filesystem::path const&)>& before_removal_hook() {
    static std::function<void(std::filesystem::path const&)> hook;
    return hook;
}

// Removals run on a few threads: a test's hooks see one call at a time.
std::mutex& file_operation_hook_mutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

void set_file_operation_hook(std::function<void()> hook) { file_operation_hook() = std::move(hook); }

void set_before_removal_hook(std::function<void(std::filesystem::path const&)> hook) {
    before_removal_hook() = std::move(hook);
}

void file_operation_done() {
    if (auto const& hook = file_operation_hook()) {
        // The mutex is not recursive: a hook must not itself run an operation that reports back
        // here on the same thread.
        std::lock_guard lock(file_operation_hook_mutex());
        hook();
    }
}

void removal_about_to_act(std::filesystem::path const& path) {
    if (auto const& hook = before_removal_hook()) {
        std::lock_guard lock(file_operation_hook_mutex());
        hook(path);
    }
}

}  // namespace app::storage::root
