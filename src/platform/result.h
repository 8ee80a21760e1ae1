// Results as values: `Result<T>` holds a value or an `Error` with a user-facing
// message. Failures that outside input can cause travel as results; only a
// broken internal invariant ends the program, through `fatal`.
#pragma once

#include <new>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#if __has_include(<expected>)
#include <expected>
#endif

namespace platform {

#if defined(__cpp_lib_expected)
template <class T, class E>
using expected = std::expected<T, E>;
template <class E>
using unexpected = std::unexpected<E>;
#else
// clang 14 (used for fuzzing) cannot compile libstdc++'s <expected>; this keeps
// the subset the code base uses.
template <class E>
class unexpected {
public:
    explicit unexpected(E e) : error_(std::move(e)) {}
    E& error() & { return error_; }
    E const& error() const& { return error_; }
    E&& error() && { return std::move(error_); }

private:
    E error_;
};
template <class E>
unexpected(E) -> unexpected<E>;

template <class T, class E>
class expected {
public:
    using value_type = T;
    using error_type = E;
    expected() requires std::is_default_constructible_v<T> : has_(true), value_() {}
    template <class U = T>
    requires(!std::is_same_v<std::remove_cvref_t<U>, expected> && std::is_constructible_v<T, U>)
        expected(U&& v)
        : has_(true), value_(std::forward<U>(v)) {}
    template <class G>
    expected(unexpected<G> u) : has_(false), error_(std::move(u.error())) {}
    expected(expected const& o) : has_(o.has_) {
        if (has_)
            new (&value_) T(o.value_);
        else
            new (&error_) E(o.error_);
    }
    expected(expected&& o) noexcept : has_(o.has_) {
        if (has_)
            new (&value_) T(std::move(o.value_));
        else
            new (&error_) E(std::move(o.error_));
    }
    expected& operator=(expected o) {
        this->~expected();
        new (this) expected(std::move(o));
        return *this;
    }
    ~expected() {
        if (has_)
            value_.~T();
        else
            error_.~E();
    }
    bool has_value() const { return has_; }
    explicit operator bool() const { return has_; }
    T& value() & { return value_; }
    T const& value() const& { return value_; }
    T&& value() && { return std::move(value_); }
    T& operator*() & { return value_; }
    T const& operator*() const& { return value_; }
    T&& operator*() && { return std::move(value_); }
    T* operator->() { return &value_; }
    T const* operator->() const { return &value_; }
    E& error() & { return error_; }
    E const& error() const& { return error_; }
    E&& error() && { return std::move(error_); }
    template <class U>
    T value_or(U&& d) const& {
        return has_ ? value_ : T(std::forward<U>(d));
    }

private:
    bool has_;
    union {
        T value_;
        E error_;
    };
};

template <class E>
class expected<void, E> {
public:
    using value_type = void;
    using error_type = E;
    expected() : has_(true) {}
    template <class G>
    expected(unexpected<G> u) : has_(false), error_(std::move(u.error())) {}
    bool has_value() const { return has_; }
    explicit operator bool() const { return has_; }
    void value() const {}
    void operator*() const {}
    E& error() & { return error_; }
    E const& error() const& { return error_; }
    E&& error() && { return std::move(error_); }

private:
    bool has_;
    E error_{};
};
#endif

// A failure with the text a user or a log sees.
struct Error {
    std::string message;

    Error() = default;
    explicit Error(std::string m) : message(std::move(m)) {}
    friend bool operator==(Error const&, Error const&) = default;
};

template <class T = void>
using Result = expected<T, Error>;

inline unexpected<Error> fail(std::string message) { return unexpected<Error>(Error(std::move(message))); }

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// clang 14 (the fuzz builds) has no std::source_location with libstdc++ 12;
// the same members from the builtins it has.
struct SourceLocation {
    static constexpr SourceLocation current(char const* file = __builtin_FILE(),
                                            char const* function = __builtin_FUNCTION(),
                                            unsigned line = __builtin_LINE(),
                                            unsigned column = __builtin_COLUMN()) noexcept {
        SourceLocation s;
        s.file_ = file;
        s.function_ = function;
        s.line_ = line;
        s.column_ = column;
        return s;
    }
    constexpr char const* file_name() const noexcept { return file_; }
    constexpr char const* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }
    constexpr unsigned column() const noexcept { return column_; }

private:
    char const* file_ = "";
    char const* function_ = "";
    unsigned line_ = 0;
    unsigned column_ = 0;
};
#endif

// Runs on the raising thread before a fatal error ends the program; the
// default prints one line with the message and where it was raised.
using FatalHook = void (*)(std::string_view message, SourceLocation where);
// Installs `hook` and returns the one it replaces, so hooks can chain.
FatalHook set_fatal_hook(FatalHook hook);
void default_fatal_hook(std::string_view message, SourceLocation where);

// Ends the program with a fixed message; for broken internal invariants only.
[[noreturn]] void fatal(std::string_view message, SourceLocation where = SourceLocation::current());

}  // namespace platform

// Returns early with the error of a failed result; otherwise yields its value.
#define TRY(expr)                                                                        \
    ({                                                                                   \
        auto&& try_result_ = (expr);                                                     \
        if (!try_result_) return ::platform::unexpected(std::move(try_result_).error()); \
        std::move(try_result_).value();                                                  \
    })
