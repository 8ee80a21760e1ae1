// A text placed just before a page that cannot be read, for tests of code
// that reads in blocks: a read past the text's end faults.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace platform::json::testing {

// A copy of a text whose last byte is the last readable one: the page after
// it cannot be read, so a block read past the text's end faults.
class TextBeforeAGuardPage {
public:
    explicit TextBeforeAGuardPage(std::string_view text) {
        auto const page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        size_ = (text.size() / page + 2) * page;
        void* map = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) return;
        base_ = static_cast<char*>(map);
        mprotect(base_ + size_ - page, page, PROT_NONE);
        char* const start = base_ + size_ - page - text.size();
        std::memcpy(start, text.data(), text.size());
        text_ = {start, text.size()};
    }
    ~TextBeforeAGuardPage() {
        if (base_) munmap(base_, size_);
    }
    TextBeforeAGuardPage(TextBeforeAGuardPage const&) = delete;
    TextBeforeAGuardPage& operator=(TextBeforeAGuardPage const&) = delete;
    bool ok() const { return base_ != nullptr; }
    std::string_view text() const { return text_; }

private:
    char* base_ = nullptr;
    std::size_t size_ = 0;
    std::string_view text_;
};

}  // namespace platform::json::testing
