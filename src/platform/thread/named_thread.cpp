/*
 * Cuts thread names to the kernel's limit and applies them to the calling thread.
 */
#include "platform/thread/named_thread.h"

#include <pthread.h>

namespace platform::thread {

std::string os_thread_name(std::string_view name) {
    if (name.size() <= kMaxThreadNameBytes) return std::string(name);
    // If byte 15, the first one dropped, continues a character, the cut moves back until that
    // character goes whole.
    std::size_t end = kMaxThreadNameBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xc0) == 0x80) --end;
    return std::string(name.substr(0, end));
}

void set_current_thread_name(std::string_view name) {
    pthread_setname_np(pthread_self(), os_thread_name(name).c_str());
}

}  // namespace platform::thread
