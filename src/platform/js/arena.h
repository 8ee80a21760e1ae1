// Bump allocator that owns the nodes, lists and texts of one parsed JavaScript
// module; the syntax layer allocates from it and frees everything at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::js {

// A list being gathered before the arena takes a copy of it, or a short
// work stack: most hold a few items, so it reaches the heap only past its
// inline room, and stays there once it has.
template <class T, std::size_t N = 8>
class SmallList {
public:
    void push_back(T item) {
        if (!spilled_ && size_ < N) {
            inline_[size_++] = item;
            return;
        }
        if (!spilled_) {
            spill_.assign(inline_, inline_ + size_);
            spilled_ = true;
        }
        spill_.push_back(item);
        ++size_;
    }
    void pop_back() {
        if (spilled_) spill_.pop_back();
        --size_;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T const* data() const { return spilled_ ? spill_.data() : inline_; }
    T const& operator[](std::size_t i) const { return data()[i]; }
    T const& back() const { return data()[size_ - 1]; }

private:
    T inline_[N];
    std::size_t size_ = 0;
    bool spilled_ = false;
    std::vector<T> spill_;
};

class Arena {
public:
    Arena() = default;
    Arena(Arena const&) = delete;
    Arena& operator=(Arena const&) = delete;

    // `align` is an alignof, so a power of two: a mask stands in for the
    // division, and the common case is inlined.
    void* allocate(std::size_t size, std::size_t align) {
        auto pad = static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(next_)) & (align - 1);
        if (next_ == nullptr || pad + size > left_) return allocate_in_new_block(size, align);
        auto* out = next_ + pad;
        next_ = out + size;
        left_ -= pad + size;
        used_ += size;
        return out;
    }

    // Nodes are never destroyed one by one, so only trivially destructible
    // types may live here.
    template <class T, class... Args>
    T* make(Args&&... args) {
        static_assert(std::is_trivially_destructible_v<T>);
        return new (allocate(sizeof(T), alignof(T))) T{std::forward<Args>(args)...};
    }

    template <class T>
    std::span<T* const> copy_list(std::vector<T*> const& items) {
        return copy_list(std::span<T* const>(items.data(), items.size()));
    }
    template <class T, std::size_t N>
    std::span<T* const> copy_list(SmallList<T*, N> const& items) {
        return copy_list(std::span<T* const>(items.data(), items.size()));
    }
    template <class T>
    std::span<T* const> copy_list(std::span<T* const> items) {
        if (items.empty()) return {};
        auto* out = static_cast<T**>(allocate(sizeof(T*) * items.size(), alignof(T*)));
        for (std::size_t i = 0; i < items.size(); ++i) out[i] = items[i];
        return {out, items.size()};
    }

    std::string_view copy_text(std::string_view text);

    std::size_t bytes_used() const { return used_; }

private:
    void* allocate_in_new_block(std::size_t size, std::size_t align);

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t used_ = 0;
};

}  // namespace platform::js
