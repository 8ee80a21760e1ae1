// The image element; apart from the other elements, as it reads the
// image decoders (and so their libraries) to tell bytes it cannot show.
#include "platform/ui/elements.h"
#include "platform/ui/image/image.h"

namespace platform::ui {

Img Img::from_path(std::string path) {
    Img i;
    i.path_ = std::move(path);
    return i;
}

Img Img::from_bytes(std::shared_ptr<std::vector<std::uint8_t> const> bytes) {
    Img i;
    i.bytes_ = std::move(bytes);
    return i;
}

bool Img::missing(App& app) const {
    // Bytes that no decoder reads fall back like missing ones.
    if (bytes_) return !image::can_decode(*bytes_);
    return path_.empty() || !app.assets().load(path_);
}

layout::NodeId Img::request_layout(Window& w, App& app) {
    fallback_ = AnyElement();
    if (fallback_builder_ && missing(app)) {
        fallback_ = fallback_builder_();
        if (fallback_) {
            node = fallback_->request_layout(w, app);
            return node;
        }
    }
    node = w.request_layout(layout, {});
    return node;
}

void Img::prepaint(Window& w, App& app, Bounds bounds) {
    if (fallback_) fallback_->prepaint(w, app, bounds);
}

void Img::paint(Window& w, App& app, Bounds bounds) {
    if (fallback_) {
        fallback_->paint(w, app, bounds);
        return;
    }
    w.paint_image({bounds, {}, path_, bytes_, radii_, 1});
}

}  // namespace platform::ui
