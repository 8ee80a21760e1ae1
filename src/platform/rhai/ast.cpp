/*
 * Finds and stores script functions by name, then by arity and receiver type, and gives the
 * spelling of binary operators. FnLib holds bare pointers, so whoever owns the definitions must
 * outlive it. Adding a function gives the library a new serial, and lookups cached in nodes under
 * the old one stop matching.
 */
#include "platform/rhai/ast.h"

#include <atomic>

namespace platform::rhai {

std::string_view binop_name(BinOp op) {
    // Indexed by the enum value, so the order must follow BinOp: UShr is 8 and gives ">>>".
    static constexpr std::string_view names[] = {"+", "-", "*", "/",  "%",  "**", "<<", ">>", ">>>",
                                                 "&", "|", "^", "==", "!=", "<",  "<=", ">",  ">="};
    return names[static_cast<size_t>(op)];
}

FnDef const* FnLib::find(std::string_view name, size_t arity) const {
    auto it = by_name.find(name);
    if (it == by_name.end()) return nullptr;
    for (FnDef const* f : it->second)
        if (f->arity() == arity && f->this_type.empty()) return f;
    return nullptr;
}

FnDef const* FnLib::find_method(std::string_view type, std::string_view name, size_t arity) const {
    auto it = by_name.find(name);
    if (it == by_name.end()) return nullptr;
    for (FnDef const* f : it->second)
        if (f->arity() == arity && f->this_type == type) return f;
    return nullptr;
}

bool FnLib::has_name(std::string_view name) const { return by_name.find(name) != by_name.end(); }

uint64_t FnLib::fresh_serial() {
    static std::atomic<uint64_t> counter{1};
    // Counting starts at 1, so the 0 a fresh node has in `cache_lib` matches no library.
    return counter.fetch_add(1, std::memory_order_relaxed);
}

void FnLib::add(FnDef const* f) {
    serial = fresh_serial();
    auto& list = by_name[std::string(f->name)];
    for (auto& existing : list) {
        if (existing->arity() == f->arity() && existing->this_type == f->this_type) {
            existing = f;
            return;
        }
    }
    list.push_back(f);
}

}  // namespace platform::rhai
