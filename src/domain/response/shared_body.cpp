/*
 * Copy-on-write storage for a shared body text. A null pointer reads as the empty body through
 * static empty strings. Writers go through edit(), which copies the text unless this is its sole
 * holder.
 */
#include "domain/response/shared_body.h"

#include <ostream>

namespace domain::response {

std::string const& SharedBody::empty_text() {
    static std::string const empty;
    return empty;
}

SharedText SharedBody::shared() const {
    if (text_) return text_;
    static SharedText const empty = std::make_shared<std::string const>();
    return empty;
}

void SharedBody::set(std::string text) {
    if (text.empty())
        text_.reset();
    else
        text_ = std::make_shared<std::string>(std::move(text));
}

bool SharedBody::unique() const {
    if (!text_ || text_.use_count() != 1) return false;
    // Reads of a holder that has just let go happen before our writes.
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

std::string& SharedBody::edit() {
    if (!text_)
        text_ = std::make_shared<std::string>();
    else if (!unique())
        text_ = std::make_shared<std::string>(*text_);
    // Write through this reference only until the body is next copied or shared; later writes
    // would show up in those holders too.
    return *text_;
}

std::string SharedBody::release() {
    std::string out = unique() ? std::move(*text_) : std::string(str());
    text_.reset();
    return out;
}

std::ostream& operator<<(std::ostream& os, SharedBody const& body) { return os << body.view(); }

}  // namespace domain::response
