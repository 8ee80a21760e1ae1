/*
 * Keeps the assertion factory in one process-wide atomic pointer, which is loaded once per call so
 * that the pointer tested is the pointer called.
 */
#include "domain/script/postman/assertion_hook.h"

#include <atomic>

namespace domain::script::postman {

namespace {
std::atomic<PmAssertionFactory> g_factory{nullptr};
}

void set_pm_assertion_factory(PmAssertionFactory factory) { g_factory.store(factory); }

platform::rhai::Value pm_assertion_on(platform::rhai::Value target) {
    PmAssertionFactory factory = g_factory.load();
    return factory ? factory(std::move(target)) : platform::rhai::Value();
}

}  // namespace domain::script::postman
