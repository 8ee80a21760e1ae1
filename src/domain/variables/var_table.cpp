/*
 * Keeps the rows as shared handles in two hashed segments: a base that is never altered once
 * installed, and a small recent segment for rows set since. A read asks the recent segment first,
 * so its row hides the base row of the same name, while the order stays that of the base followed
 * by the recent rows that replace none. A change clones the recent segment if another copy holds
 * it, then writes there; once it outgrows a bound tied to the base, both are rebuilt into a new
 * base. Removal rebuilds at once, since neither segment can mark a row as gone.
 */
#include "domain/variables/var_table.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace domain::variables {

namespace {

// The largest size_t, so it cannot collide with a real base position.
constexpr std::size_t kNew = static_cast<std::size_t>(-1);

// Only the opening braces are looked for, so "a{{b" counts although nothing closes it.
bool is_templated(EnvVar const& row) { return row.value.find("{{") != std::string::npos; }
bool has_kind(EnvVar const& row) { return row.kind.has_value(); }

// The base rows an index names that no recent change replaced, then the
// recent rows that pass the same test.
template <class Segment>
std::vector<EnvVar const*> indexed_rows(Segment const* base, Segment const* recent,
                                        std::vector<std::size_t> const* index, bool (*holds)(EnvVar const&)) {
    std::vector<EnvVar const*> out;
    if (base)
        for (std::size_t at : *index) {
            // A replaced base row is skipped even if its old value qualified; the loop below
            // judges its new version, so no name comes out twice.
            EnvVar const& row = *base->rows[at];
            if (!recent || !recent->position(row.key)) out.push_back(&row);
        }
    if (recent)
        for (auto const& row : recent->rows)
            if (holds(*row)) out.push_back(row.get());
    return out;
}

}  // namespace

// Rows, replaces and index grow together through add, because the index stores places in rows.
// There is no removal: emptying a slot would cut the probe chains that pass over it.
struct VarTable::Segment {
    std::vector<std::shared_ptr<EnvVar const>> rows;
    // In the recent segment, the base position each row replaces, or kNew.
    std::vector<std::size_t> replaces;
    // Lets size() answer without walking replaces.
    std::size_t added = 0;  // rows that replace none
    // Open addressing over positions in `rows` plus one (0: empty).
    std::vector<std::uint32_t> index;
    // In the base, the positions of the rows whose value holds a placeholder.
    std::vector<std::size_t> templated;
    // In the base, the positions of the rows that have a kind.
    std::vector<std::size_t> typed;

    std::optional<std::size_t> position(std::string_view name) const {
        if (index.empty()) return std::nullopt;
        std::size_t const mask = index.size() - 1;
        // Needs no bound, because add keeps at least half the slots at 0 and a probe stops at the
        // first of them. The mask works as a modulo since the index size is a power of two.
        for (std::size_t slot = std::hash<std::string_view>{}(name)&mask;; slot = (slot + 1) & mask) {
            std::uint32_t const at = index[slot];
            if (at == 0) return std::nullopt;
            if (rows[at - 1]->key == name) return at - 1;
        }
    }

    void index_row(std::size_t at) {
        std::size_t const mask = index.size() - 1;
        std::size_t slot = std::hash<std::string_view>{}(rows[at]->key) & mask;
        while (index[slot] != 0) slot = (slot + 1) & mask;
        index[slot] = static_cast<std::uint32_t>(at + 1);
    }

    void add(std::shared_ptr<EnvVar const> row, std::size_t replaced) {
        rows.push_back(std::move(row));
        replaces.push_back(replaced);
        if (replaced == kNew) ++added;
        // Kept at most half full.
        if (rows.size() * 2 <= index.size()) {
            index_row(rows.size() - 1);
            return;
        }
        // The first 16 slots serve 8 rows; the ninth needs 18, so the index doubles to 32. All
        // rows are then placed again, as their slots depend on the mask.
        std::size_t size = 16;
        while (size < rows.size() * 2) size *= 2;
        index.assign(size, 0);
        for (std::size_t i = 0; i < rows.size(); ++i) index_row(i);
    }
};

VarTable VarTable::from_rows(std::vector<EnvVar> rows) {
    std::vector<std::shared_ptr<EnvVar const>> shared;
    shared.reserve(rows.size());
    for (auto& row : rows) shared.push_back(std::make_shared<EnvVar const>(std::move(row)));
    return from_shared(std::move(shared));
}

VarTable VarTable::from_shared(std::vector<std::shared_ptr<EnvVar const>> rows) {
    VarTable table;
    // An empty table has no segments at all, hence the null tests in the readers.
    if (rows.empty()) return table;
    auto base = std::make_shared<Segment>();
    base->rows.reserve(rows.size());
    for (auto& row : rows) base->add(std::move(row), kNew);
    base->replaces.clear();
    // These positions stay right for the life of the base, since later changes go to the recent
    // segment.
    for (std::size_t i = 0; i < base->rows.size(); ++i) {
        if (is_templated(*base->rows[i])) base->templated.push_back(i);
        if (base->rows[i]->kind) base->typed.push_back(i);
    }
    table.base_ = std::move(base);
    return table;
}

std::shared_ptr<EnvVar const> VarTable::find_shared(std::string_view name) const {
    if (recent_)
        if (auto at = recent_->position(name)) return recent_->rows[*at];
    if (base_)
        if (auto at = base_->position(name)) return base_->rows[*at];
    return nullptr;
}

// The temporary handle dies here, but the table still owns the row, so the pointer holds.
EnvVar const* VarTable::find(std::string_view name) const { return find_shared(name).get(); }

// Cloning copies handles and index, not the rows. Without it a change would show in every copy
// holding this segment.
VarTable::Segment& VarTable::recent_for_change() {
    if (!recent_)
        recent_ = std::make_shared<Segment>();
    else if (recent_.use_count() > 1)
        recent_ = std::make_shared<Segment>(*recent_);
    return *recent_;
}

void VarTable::set(EnvVar row) { set_shared(std::make_shared<EnvVar const>(std::move(row))); }

void VarTable::set_shared(std::shared_ptr<EnvVar const> row) {
    Segment& recent = recent_for_change();
    if (auto at = recent.position(row->key)) {
        // The key is the same, so index, replaces and added remain correct and swapping the handle
        // is enough.
        recent.rows[*at] = std::move(row);
        return;
    }
    // Looked up before the row is moved into add, while its key can still be read.
    std::optional<std::size_t> in_base = base_ ? base_->position(row->key) : std::nullopt;
    recent.add(std::move(row), in_base.value_or(kNew));
    // The recent rows stay few beside the base, so a change copies few
    // handles and folding them in costs little a change.
    std::size_t const base_size = base_ ? base_->rows.size() : 0;
    // With 100 base rows the bound is 16 + 10, so the 27th recent row folds. Folding frees the
    // segment `recent` refers to, so nothing may use that reference afterwards.
    if (recent.rows.size() > 16 + static_cast<std::size_t>(std::sqrt(static_cast<double>(base_size)))) fold();
}

std::vector<std::shared_ptr<EnvVar const>> VarTable::shared_rows() const {
    std::vector<std::shared_ptr<EnvVar const>> out;
    out.reserve(size());
    if (base_)
        for (auto const& row : base_->rows) {
            auto at = recent_ ? recent_->position(row->key) : std::nullopt;
            out.push_back(at ? recent_->rows[*at] : row);
        }
    if (recent_)
        for (std::size_t i = 0; i < recent_->rows.size(); ++i)
            if (recent_->replaces[i] == kNew) out.push_back(recent_->rows[i]);
    return out;
}

std::vector<EnvVar const*> VarTable::rows() const {
    std::vector<EnvVar const*> out;
    for (auto const& row : shared_rows()) out.push_back(row.get());
    return out;
}

std::vector<EnvVar const*> VarTable::templated_rows() const {
    return indexed_rows(base_.get(), recent_.get(), base_ ? &base_->templated : nullptr, is_templated);
}

std::vector<EnvVar const*> VarTable::typed_rows() const {
    return indexed_rows(base_.get(), recent_.get(), base_ ? &base_->typed : nullptr, has_kind);
}

void VarTable::fold() { *this = from_shared(shared_rows()); }

bool VarTable::remove(std::string_view name) {
    if (!find(name)) return false;
    auto rest = shared_rows();
    // The table keeps its own handles until the assignment below, so a `name` that views one of
    // its keys stays readable here.
    std::erase_if(rest, [&](auto const& row) { return row->key == name; });
    *this = from_shared(std::move(rest));
    return true;
}

void VarTable::clear() {
    base_.reset();
    recent_.reset();
}

std::size_t VarTable::size() const {
    return (base_ ? base_->rows.size() : 0) + (recent_ ? recent_->added : 0);
}

EnvVar const& VarTable::at(std::size_t at) const {
    std::size_t const base_size = base_ ? base_->rows.size() : 0;
    if (at < base_size) {
        EnvVar const& row = *base_->rows[at];
        if (recent_)
            if (auto changed = recent_->position(row.key)) return *recent_->rows[*changed];
        return row;
    }
    std::size_t added = at - base_size;
    // With 3 base rows and recent rows b (a replacement), d and e (new), at(4) starts with added =
    // 1: b is skipped, d counts it down to 0, e is returned. The precondition on `at` is what ends
    // the loop.
    for (std::size_t i = 0;; ++i)
        if (recent_->replaces[i] == kNew && added-- == 0) return *recent_->rows[i];
}

bool operator==(VarTable const& a, VarTable const& b) {
    // Compares what a reader sees, so the split between base and recent does not matter, but the
    // order does.
    auto const x = a.rows();
    auto const y = b.rows();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!(*x[i] == *y[i])) return false;
    return true;
}

}  // namespace domain::variables
