// The clipboard as another program holds it: a window of a connection of its
// own takes the CLIPBOARD selection with a text and hands that text to
// whoever asks, on a thread of its own, as a browser, a clipboard tool or a
// virtual machine's clipboard agent does. The window the test drives keeps
// the keyboard focus all along.
#pragma once

#include <memory>
#include <string>

namespace real_input {

class OutsideClipboard {
public:
    // None without a display.
    static std::unique_ptr<OutsideClipboard> open();
    ~OutsideClipboard();
    OutsideClipboard(OutsideClipboard const&) = delete;
    OutsideClipboard& operator=(OutsideClipboard const&) = delete;

    // Takes the selection (again) with the text; returns once the server
    // has the new owner.
    void copy(std::string text);

private:
    OutsideClipboard() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace real_input
