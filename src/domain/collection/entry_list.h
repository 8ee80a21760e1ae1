// `EntryList`: a history or favourite list whose entries are shared,
// immutable records. Copying the list copies pointers, so a save can take
// ten thousand entries on the UI thread at little cost, and changing an
// entry that such a copy still holds replaces that one entry alone.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "domain/collection/model.h"

namespace domain::collection {

class EntryList {
public:
    using Entry = std::shared_ptr<SavedRequest const>;
    using value_type = SavedRequest;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = SavedRequest const&;
    using const_reference = SavedRequest const&;

    // Walks the entries as `SavedRequest const&`.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = SavedRequest;
        using difference_type = std::ptrdiff_t;
        using pointer = SavedRequest const*;
        using reference = SavedRequest const&;

        const_iterator() = default;
        explicit const_iterator(std::vector<Entry>::const_iterator at) : at_(at) {}

        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        reference operator[](difference_type n) const { return *at_[n]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--() {
            --at_;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(at_--); }
        const_iterator& operator+=(difference_type n) {
            at_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            at_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.at_ - b.at_; }
        friend bool operator==(const_iterator a, const_iterator b) { return a.at_ == b.at_; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.at_ <=> b.at_; }

        std::vector<Entry>::const_iterator base() const { return at_; }

    private:
        std::vector<Entry>::const_iterator at_;
    };
    using iterator = const_iterator;

    EntryList() = default;
    EntryList(std::initializer_list<SavedRequest> entries);
    // Each entry moved into a record of its own.
    EntryList(std::vector<SavedRequest> entries);

    // A copy shares the entries and the stamp until either side changes.
    EntryList(EntryList const&) = default;
    EntryList& operator=(EntryList const&) = default;
    EntryList(EntryList&& other) noexcept;
    EntryList& operator=(EntryList&& other) noexcept;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return const_iterator(entries_.begin()); }
    const_iterator end() const { return const_iterator(entries_.end()); }
    SavedRequest const& operator[](std::size_t i) const { return *entries_[i]; }
    SavedRequest const& front() const { return *entries_.front(); }
    SavedRequest const& back() const { return *entries_.back(); }

    // The shared records themselves.
    std::vector<Entry> const& entries() const { return entries_; }
    // Raised by every change, and unique across lists: a view that keeps
    // pointers into the entries knows them current while it is the same.
    std::uint64_t stamp() const { return stamp_; }

    // The entry to change in place; copied first when someone else still
    // holds it, so the other holder keeps the entry as it was.
    SavedRequest& edit(std::size_t i);
    void set(std::size_t i, SavedRequest entry);
    // Moved out when this list holds the only reference, else copied; the
    // list's own entry is then left moved from.
    SavedRequest take(std::size_t i);

    void push_back(SavedRequest entry);
    // An entry of another list, shared.
    void push_back(Entry entry);
    const_iterator insert(const_iterator at, SavedRequest entry);
    const_iterator erase(const_iterator at);
    template <class Pred>
    std::size_t erase_if(Pred pred) {
        auto const removed = std::erase_if(entries_, [&](Entry const& e) { return pred(*e); });
        if (removed) touch();
        return removed;
    }
    template <class Less>
    void stable_sort(Less less) {
        std::stable_sort(entries_.begin(), entries_.end(),
                         [&](Entry const& a, Entry const& b) { return less(*a, *b); });
        touch();
    }
    void clear();
    void reserve(std::size_t n) { entries_.reserve(n); }

    // Plain copies of the entries, for code that merges values.
    std::vector<SavedRequest> to_vector() const;

    friend bool operator==(EntryList const& a, EntryList const& b);

private:
    void touch();

    std::vector<Entry> entries_;
    std::uint64_t stamp_ = 0;
};

}  // namespace domain::collection
