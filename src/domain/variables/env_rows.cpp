/*
 * Holds a list of variables as a shared table or as a plain vector and moves it between the two as
 * it changes. in_table_ tells which of table_ and list_ holds the rows; the other is left empty.
 * upsert and remove first try to bring the rows back into the table, while access for editing in
 * place, or a row that breaks the table's conditions, turns them into a vector. Changes drop
 * as_vector_, the copy kept for readers.
 */
#include "domain/variables/env_rows.h"

#include <string>
#include <unordered_set>

namespace domain::variables {

namespace {

bool plain_row(EnvVar const& row) { return row.enabled && !row.key.empty(); }

// One disabled row, empty key or repeated name makes the whole list fail; an empty list passes.
bool plain_rows(std::vector<EnvVar> const& rows) {
    std::unordered_set<std::string_view> names;
    names.reserve(rows.size());
    for (EnvVar const& row : rows)
        if (!plain_row(row) || !names.insert(row.key).second) return false;
    return true;
}

}  // namespace

// With A=1, A=2 local and A=3 local, A=1 is chosen first, then A=2 replaces it and ends the
// search. The pointer is into the list, so it lasts only until the list changes.
EnvVar const* find_entry_in_vector(std::vector<EnvVar> const& list, std::string_view name) {
    if (name.empty()) return nullptr;
    EnvVar const* chosen = nullptr;
    for (EnvVar const& v : list) {
        if (!v.enabled || v.key != name) continue;
        if (!chosen) {
            chosen = &v;
            if (v.local) break;
        } else if (v.local) {
            chosen = &v;
            break;
        }
    }
    return chosen;
}

EnvRows::EnvRows(std::vector<EnvVar> rows) {
    if (plain_rows(rows)) {
        table_ = VarTable::from_rows(std::move(rows));
        return;
    }
    in_table_ = false;
    list_ = std::move(rows);
}

std::vector<EnvVar>& EnvRows::list() {
    as_vector_.reset();
    if (in_table_) {
        // to_vector reads the table only while in_table_ is true, so the copy must come before the
        // two lines below.
        list_ = to_vector();
        table_.clear();
        in_table_ = false;
    }
    return list_;
}

void EnvRows::take_table_if_plain() {
    as_vector_.reset();
    if (in_table_ || !plain_rows(list_)) return;
    table_ = VarTable::from_rows(std::exchange(list_, {}));
    in_table_ = true;
}

void EnvRows::push_back(EnvVar row) {
    as_vector_.reset();
    // Setting a name the table already has would replace its row, so a second row of a name goes
    // to the vector, which keeps both.
    if (in_table_ && plain_row(row) && !table_.find(row.key)) {
        table_.set(std::move(row));
        return;
    }
    list().push_back(std::move(row));
}

void EnvRows::put_first(EnvVar row) {
    as_vector_.reset();
    if (in_table_ && plain_row(row)) {
        table_.set(std::move(row));
        return;
    }
    auto& rows = list();
    rows.insert(rows.begin(), std::move(row));
}

void EnvRows::clear() {
    as_vector_.reset();
    table_.clear();
    list_.clear();
    in_table_ = true;
}

void EnvRows::upsert(std::string_view key, std::string_view value, std::optional<request::EnvVarKind> kind) {
    as_vector_.reset();
    take_table_if_plain();
    if (in_table_ && !key.empty()) {
        EnvVar row;
        // The row is changed as a copy and then set, since copies of this object may share the
        // stored one.
        if (EnvVar const* old = table_.find(key))
            row = *old;
        else
            row.key = std::string(key);
        row.value = std::string(value);
        row.kind = kind;
        row.enabled = true;
        table_.set(std::move(row));
        return;
    }
    // The first row of the name is changed even if it is disabled and a later one is enabled. An
    // empty key also comes here, which turns a table into a vector.
    for (auto& row : list()) {
        if (row.key == key) {
            row.value = value;
            row.kind = kind;
            row.enabled = true;
            return;
        }
    }
    list_.push_back(EnvVar{.key = std::string(key), .value = std::string(value), .kind = kind});
}

bool EnvRows::remove(std::string_view key) {
    as_vector_.reset();
    take_table_if_plain();
    if (in_table_) return table_.remove(key);
    return std::erase_if(list_, [&](EnvVar const& row) { return row.key == key; }) > 0;
}

EnvVar const* EnvRows::find(std::string_view name) const {
    if (!in_table_) return find_entry_in_vector(list_, name);
    if (name.empty()) return nullptr;
    return table_.find(name);
}

std::vector<EnvVar> EnvRows::to_vector() const {
    if (!in_table_) return list_;
    std::vector<EnvVar> out;
    out.reserve(table_.size());
    for (EnvVar const* row : table_.rows()) out.push_back(*row);
    return out;
}

std::vector<EnvVar> const& EnvRows::as_vector() const {
    if (!in_table_) return list_;
    if (!as_vector_) as_vector_ = std::make_shared<std::vector<EnvVar> const>(to_vector());
    return *as_vector_;
}

// Rows compare by position, whichever form each side is in. The const parameters select the const
// operator[]; the other one would turn a table into a vector.
bool operator==(EnvRows const& a, EnvRows const& b) {
    if (a.size() != b.size()) return false;
    // Copies share their rows: a shared row is not compared byte for byte.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (&a[i] != &b[i] && !(a[i] == b[i])) return false;
    return true;
}

bool operator==(EnvRows const& a, std::vector<EnvVar> const& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

}  // namespace domain::variables
