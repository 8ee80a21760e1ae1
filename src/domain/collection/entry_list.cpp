/*
 * Keeps a list of shared records so that every change leaves other holders' view of them intact
 * and gives the list a new stamp. Records enter through `own`, and `edit` and `take` ask
 * `sole_holder` whether a record may be written or moved from directly or must be copied. Stamps
 * come from one counter shared by all lists. Stamp 0 goes only with an empty list, one
 * default-built or moved from.
 */
#include "domain/collection/entry_list.h"

#include <atomic>
#include <utility>

namespace domain::collection {

namespace {

// Starts at 1, which leaves 0 for default-built and moved-from lists. Relaxed order is enough: the
// numbers only have to differ, and no other data is published through them.
std::uint64_t next_stamp() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

EntryList::Entry own(SavedRequest entry) { return std::make_shared<SavedRequest>(std::move(entry)); }

// Only this list refers to the entry: the writer thread that held it last
// has let go, and its release is seen before the entry is touched here.
bool sole_holder(EntryList::Entry const& e) {
    if (e.use_count() != 1) return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

}  // namespace

EntryList::EntryList(std::initializer_list<SavedRequest> entries) : stamp_(next_stamp()) {
    entries_.reserve(entries.size());
    for (auto const& e : entries) entries_.push_back(own(e));
}

// Unlike the initializer list, whose elements are const and have to be copied, the vector is the
// constructor's own, so its entries are moved out.
EntryList::EntryList(std::vector<SavedRequest> entries) : stamp_(next_stamp()) {
    entries_.reserve(entries.size());
    for (auto& e : entries) entries_.push_back(own(std::move(e)));
}

EntryList::EntryList(EntryList&& other) noexcept
    : entries_(std::move(other.entries_)), stamp_(std::exchange(other.stamp_, 0)) {
    other.entries_.clear();
}

EntryList& EntryList::operator=(EntryList&& other) noexcept {
    if (this != &other) {
        entries_ = std::move(other.entries_);
        // Move assignment leaves the source vector in an unspecified state; clearing it keeps
        // stamp 0 paired with an empty list.
        other.entries_.clear();
        stamp_ = std::exchange(other.stamp_, 0);
    }
    return *this;
}

void EntryList::touch() { stamp_ = next_stamp(); }

// Every record was made by `own` as a non-const object, so writing through
// it is sound once no one else can see it.
SavedRequest& EntryList::edit(std::size_t i) {
    // The index isn't checked. Finish writing before the list is copied again: a later copy shares
    // this record and would see writes made through the old reference, and such writes get no new
    // stamp.
    auto& e = entries_[i];
    if (!sole_holder(e)) e = own(*e);
    touch();
    return const_cast<SavedRequest&>(*e);
}

void EntryList::set(std::size_t i, SavedRequest entry) {
    // Only the pointer is swapped, so another holder keeps the old record and nothing of it is
    // copied.
    entries_[i] = own(std::move(entry));
    touch();
}

SavedRequest EntryList::take(std::size_t i) {
    auto& e = entries_[i];
    touch();
    if (!sole_holder(e)) return *e;
    return std::move(const_cast<SavedRequest&>(*e));
}

void EntryList::push_back(SavedRequest entry) {
    entries_.push_back(own(std::move(entry)));
    touch();
}

void EntryList::push_back(Entry entry) {
    entries_.push_back(std::move(entry));
    touch();
}

EntryList::const_iterator EntryList::insert(const_iterator at, SavedRequest entry) {
    // `at` must come from this list. The insertion may reallocate, so continue with the returned
    // iterator and drop older ones.
    auto it = entries_.insert(at.base(), own(std::move(entry)));
    touch();
    return const_iterator(it);
}

EntryList::const_iterator EntryList::erase(const_iterator at) {
    auto it = entries_.erase(at.base());
    touch();
    return const_iterator(it);
}

void EntryList::clear() {
    entries_.clear();
    touch();
}

std::vector<SavedRequest> EntryList::to_vector() const {
    std::vector<SavedRequest> out;
    out.reserve(entries_.size());
    for (auto const& e : entries_) out.push_back(*e);
    return out;
}

// Equal pointers settle a pair without comparing the records, which makes lists that share entries
// cheap to compare. Stamps don't count: two lists built separately from equal entries are equal.
bool operator==(EntryList const& a, EntryList const& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a.entries_[i] != b.entries_[i] && *a.entries_[i] != *b.entries_[i]) return false;
    return true;
}

}  // namespace domain::collection
