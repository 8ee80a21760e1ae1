/*
 * Compares two models key by key and goes on to the next key only when the one before it ties.
 */
#include "domain/import/yaak/order.h"

namespace domain::import::yaak {

namespace {

double sort_priority(JsonValue const& model) {
    auto const* p = member(model, "sortPriority");
    return p && p->is_number() ? p->to_double() : 0.0;
}

}  // namespace

std::weak_ordering compare_models(JsonValue const& a, JsonValue const& b) {
    auto pa = sort_priority(a);
    auto pb = sort_priority(b);
    if (pa < pb) return std::weak_ordering::less;
    if (pb < pa) return std::weak_ordering::greater;
    // The texts compare as bytes, which puts creation times in time order when they share one
    // fixed-width format such as ISO 8601.
    if (auto c = text_field(a, "createdAt") <=> text_field(b, "createdAt"); c != 0) return c;
    return text_field(a, "name") <=> text_field(b, "name");
}

}  // namespace domain::import::yaak
