// An insertion-ordered table of variable rows, one per name, that copies in
// constant time: copies share their rows, and a change copies only the few
// row handles changed since the table last folded them in; tables holding
// the same variable may share its one row. The session's runtime variables
// live in one, and every request run reads them through a copy, so a run
// costs the variables it reads, not every variable of the session, and a
// variable costs about its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "domain/request/vars.h"

namespace domain::variables {

// One variable record everywhere: the request record's, which has the JSON form.
using EnvVar = request::EnvVar;

class VarTable {
public:
    // A table of these rows, in this order; their names differ.
    static VarTable from_rows(std::vector<EnvVar> rows);
    // The row of the name, or null. Valid until this copy changes.
    EnvVar const* find(std::string_view name) const;
    // A new name goes last; an existing one keeps its place.
    void set(EnvVar row);
    // The same with a row another table holds, shared rather than copied.
    void set_shared(std::shared_ptr<EnvVar const> row);
    std::shared_ptr<EnvVar const> find_shared(std::string_view name) const;
    bool remove(std::string_view name);
    void clear();
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // The row at this place in the order; `at < size()`.
    EnvVar const& at(std::size_t at) const;
    // Every row, in order.
    std::vector<EnvVar const*> rows() const;
    // The rows whose value holds a placeholder, in order.
    std::vector<EnvVar const*> templated_rows() const;
    // The rows that have a kind, in order.
    std::vector<EnvVar const*> typed_rows() const;
    friend bool operator==(VarTable const& a, VarTable const& b);

private:
    struct Segment;
    static VarTable from_shared(std::vector<std::shared_ptr<EnvVar const>> rows);
    std::vector<std::shared_ptr<EnvVar const>> shared_rows() const;
    void fold();
    // Rows changed since the last fold; copied before a change while shared.
    Segment& recent_for_change();

    std::shared_ptr<Segment const> base_;
    std::shared_ptr<Segment> recent_;
};

}  // namespace domain::variables
