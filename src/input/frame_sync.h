// The host's push of its model into its inputs (text, caret, placeholder,
// colours) right before a frame is built from both. While a `FrameSync` lives
// on the thread, what the inputs take in asks for no redraw of its own: the
// frame being built is the one that shows it, and a redraw asked for now
// would build that frame a second time for nothing.
#pragma once

namespace input {

class FrameSync {
public:
    FrameSync();
    ~FrameSync();
    FrameSync(FrameSync const&) = delete;
    FrameSync& operator=(FrameSync const&) = delete;

    static bool active();

private:
    bool outer_;
};

}  // namespace input
