// A block of settings that copies of a record share until one of them changes
// it (`SharedBlock<T>`). Most requests never set a given auth scheme, and each
// would otherwise carry every field of every scheme inline; used by the auth
// record for its per-scheme blocks.
#pragma once

#include <memory>
#include <utility>

namespace domain::auth {

// A value: copies share one block, `->` on a non-const value (a write, or a
// read that may as well go through a const one) and `mut()` first copy the
// block when another value shares it, and `==` compares contents. Every
// default-constructed value shares one block holding `T::defaults()`, or
// `T{}` for a type without it.
template <class T>
class SharedBlock {
public:
    SharedBlock() : block_(blank()) {}
    SharedBlock(T value) : block_(std::make_shared<T>(std::move(value))) {}

    T const& operator*() const { return *block_; }
    T const* operator->() const { return block_.get(); }
    operator T const&() const { return *block_; }
    T* operator->() { return &mut(); }

    // The block to change, no longer shared with any other value. The blank
    // block is also held by `blank()`, so it is never changed in place.
    T& mut() {
        if (block_.use_count() != 1) block_ = std::make_shared<T>(std::as_const(*block_));
        return *block_;
    }

    // Whether this value still shares the default-constructed block.
    bool is_blank() const { return block_ == blank(); }

    friend bool operator==(SharedBlock const& a, SharedBlock const& b) {
        return a.block_ == b.block_ || *a.block_ == *b.block_;
    }
    friend bool operator==(SharedBlock const& a, T const& b) { return *a.block_ == b; }

private:
    static T initial() {
        if constexpr (requires { T::defaults(); })
            return T::defaults();
        else
            return T{};
    }
    static std::shared_ptr<T> const& blank() {
        static std::shared_ptr<T> const instance = std::make_shared<T>(initial());
        return instance;
    }

    std::shared_ptr<T> block_;
};

}  // namespace domain::auth
