// A response body text shared by reference (`SharedBody`): copies are cheap,
// so a tab, its response view, the history and background readers (the
// format and parking tasks) hold one text. A change made through it copies
// the text first when anyone else still holds it, so every holder keeps the
// value it saw. Reads like a `std::string`.
#pragma once

#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace domain::response {

using SharedText = std::shared_ptr<std::string const>;

class SharedBody {
public:
    SharedBody() = default;
    SharedBody(std::string text) { set(std::move(text)); }
    SharedBody(char const* text) { set(std::string(text)); }
    explicit SharedBody(std::string_view text) { set(std::string(text)); }

    std::string const& str() const { return text_ ? *text_ : empty_text(); }
    std::string_view view() const { return str(); }
    operator std::string const&() const { return str(); }
    operator std::string_view() const { return str(); }

    // The text for readers off the UI thread; never null.
    SharedText shared() const;
    // Whether both hold the very same text (not merely equal ones).
    bool same_as(SharedBody const& other) const { return text_ == other.text_; }

    std::size_t size() const { return text_ ? text_->size() : 0; }
    std::size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    char const* data() const { return str().data(); }
    char const* c_str() const { return str().c_str(); }
    char const* begin() const { return data(); }
    char const* end() const { return data() + size(); }
    char operator[](std::size_t i) const { return str()[i]; }
    char front() const { return str().front(); }
    char back() const { return str().back(); }
    std::size_t capacity() const { return str().capacity(); }
    template <class... A>
    std::size_t find(A&&... a) const {
        return str().find(std::forward<A>(a)...);
    }
    template <class... A>
    std::size_t rfind(A&&... a) const {
        return str().rfind(std::forward<A>(a)...);
    }
    bool starts_with(std::string_view s) const { return view().starts_with(s); }
    bool ends_with(std::string_view s) const { return view().ends_with(s); }
    std::string substr(std::size_t pos = 0, std::size_t n = std::string::npos) const {
        return str().substr(pos, n);
    }

    // The text to change in place; copied first when it is shared.
    std::string& edit();
    void clear() { text_.reset(); }
    void reserve(std::size_t n) { edit().reserve(n); }
    SharedBody& operator+=(std::string_view s) {
        edit().append(s);
        return *this;
    }
    SharedBody& append(std::string_view s) { return *this += s; }
    // The text, moved out when nobody else holds it; this becomes empty.
    std::string release();

    friend bool operator==(SharedBody const& a, SharedBody const& b) {
        return a.text_ == b.text_ || a.view() == b.view();
    }
    friend bool operator==(SharedBody const& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(SharedBody const& a, std::string const& b) { return a.view() == b; }
    friend bool operator==(SharedBody const& a, char const* b) { return a.view() == b; }

private:
    static std::string const& empty_text();
    void set(std::string text);
    bool unique() const;

    // Null for an empty body.
    std::shared_ptr<std::string> text_;
};

std::ostream& operator<<(std::ostream& os, SharedBody const& body);

}  // namespace domain::response
