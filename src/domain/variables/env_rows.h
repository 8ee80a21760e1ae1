// The rows of an environment, in their stored order. While every row is
// enabled under a name of its own, as nearly every environment's are, they
// live in a shared table (var_table.h): a copy costs nothing and a change by
// name costs about the row, so a send that copies the environments and sets
// a variable costs what it touches, not every variable they hold. Any other
// list, or one a caller edits in place, is held as a plain vector until a
// change by name finds it plain again.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/request/vars.h"
#include "domain/variables/var_table.h"

namespace domain::variables {

class EnvRows {
public:
    using value_type = EnvVar;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = EnvVar&;
    using const_reference = EnvVar const&;
    using iterator = std::vector<EnvVar>::iterator;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = EnvVar;
        using difference_type = std::ptrdiff_t;
        using pointer = EnvVar const*;
        using reference = EnvVar const&;

        const_iterator() = default;
        const_iterator(EnvRows const* rows, std::size_t at) : rows_(rows), at_(at) {}
        reference operator*() const { return (*rows_)[at_]; }
        pointer operator->() const { return &(*rows_)[at_]; }
        reference operator[](difference_type n) const { return (*rows_)[at_ + static_cast<std::size_t>(n)]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return {rows_, at_++}; }
        const_iterator& operator--() {
            --at_;
            return *this;
        }
        const_iterator operator--(int) { return {rows_, at_--}; }
        const_iterator& operator+=(difference_type n) {
            at_ = static_cast<std::size_t>(static_cast<difference_type>(at_) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.at_ == b.at_; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.at_ <=> b.at_; }

    private:
        EnvRows const* rows_ = nullptr;
        std::size_t at_ = 0;
    };

    EnvRows() = default;
    EnvRows(std::vector<EnvVar> rows);  // NOLINT: a list stands for its rows
    EnvRows(std::initializer_list<EnvVar> rows) : EnvRows(std::vector<EnvVar>(rows)) {}
    template <class It>
    EnvRows(It first, It last) : EnvRows(std::vector<EnvVar>(first, last)) {}

    std::size_t size() const { return in_table_ ? table_.size() : list_.size(); }
    bool empty() const { return size() == 0; }
    EnvVar const& operator[](std::size_t at) const { return in_table_ ? table_.at(at) : list_[at]; }
    EnvVar const& at(std::size_t at) const {
        if (at >= size()) throw std::out_of_range("EnvRows::at");
        return (*this)[at];
    }
    EnvVar const& front() const { return (*this)[0]; }
    EnvVar const& back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // Access that may change a row in place holds the rows as a vector.
    std::vector<EnvVar>& list();
    iterator begin() { return list().begin(); }
    iterator end() { return list().end(); }
    EnvVar& operator[](std::size_t at) { return list()[at]; }
    EnvVar& front() { return list().front(); }
    EnvVar& back() { return list().back(); }
    iterator erase(iterator at) { return list().erase(at); }
    iterator erase(iterator first, iterator last) { return list().erase(first, last); }
    iterator insert(iterator at, EnvVar row) { return list().insert(at, std::move(row)); }
    template <class It>
    iterator insert(iterator at, It first, It last) {
        return list().insert(at, first, last);
    }
    void reserve(std::size_t n) {
        if (!in_table_) list_.reserve(n);
    }

    // Edits the rows as a vector, then takes them back into a table if
    // they allow it.
    template <class F>
    void edit(F&& f) {
        f(list());
        take_table_if_plain();
    }

    void push_back(EnvVar row);
    template <class... Args>
    void emplace_back(Args&&... args) {
        push_back(EnvVar(std::forward<Args>(args)...));
    }
    void clear();
    // Removes the rows the predicate holds for; returns how many.
    template <class Pred>
    std::size_t erase_if(Pred pred) {
        std::vector<EnvVar> rest;
        std::size_t removed = 0;
        for (EnvVar const& row : std::as_const(*this)) {
            if (pred(row))
                ++removed;
            else
                rest.push_back(row);
        }
        if (removed) *this = EnvRows(std::move(rest));
        return removed;
    }

    // A row that wins over every other of its name: first in a vector; in a
    // table, in the place of the one of its name.
    void put_first(EnvVar row);
    // By name. Sets the first row of the name (enabling it, its other fields
    // kept), or adds one last.
    void upsert(std::string_view key, std::string_view value, std::optional<request::EnvVarKind> kind);
    // Removes every row of the name.
    bool remove(std::string_view key);
    // The list rule's row of the name: the first enabled row, unless a later
    // enabled one is local; null for an empty name.
    EnvVar const* find(std::string_view name) const;
    // The shared table the rows live in, or null while they are a vector.
    VarTable const* table() const { return in_table_ ? &table_ : nullptr; }
    // The rows while they are a vector, or null.
    std::vector<EnvVar> const* vector() const { return in_table_ ? nullptr : &list_; }
    std::vector<EnvVar> to_vector() const;
    // The rows as a vector, made once until the next change while they are
    // in a table; for readers that need one (the editor), from the thread
    // that changes the rows.
    std::vector<EnvVar> const& as_vector() const;

    friend bool operator==(EnvRows const& a, EnvRows const& b);
    friend bool operator==(EnvRows const& a, std::vector<EnvVar> const& b);

private:
    // Into the table when the vector's rows allow it.
    void take_table_if_plain();

    bool in_table_ = true;
    VarTable table_;
    std::vector<EnvVar> list_;
    mutable std::shared_ptr<std::vector<EnvVar> const> as_vector_;
};

EnvVar const* find_entry_in_vector(std::vector<EnvVar> const& list, std::string_view name);

}  // namespace domain::variables
