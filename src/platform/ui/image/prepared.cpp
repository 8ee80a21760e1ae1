#include "platform/ui/image/prepared.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

#include "platform/memory/idle_release.h"
#include "platform/thread/named_thread.h"

namespace platform::ui::image {

namespace {

constexpr char kPrepareThreadName[] = "velmor-imgprep";

struct Sized {
    PixelSize size;
    RgbaImage pixels;
};

struct Formed {
    std::string name;
    RgbaImage pixels;
};

struct Entry {
    // Held so that the address the lookups go by stays these bytes'.
    EncodedImage bytes;
    bool done = false;
    bool decodable = false;
    std::vector<Sized> sized;
    std::vector<Formed> formed;
};

std::mutex g_prepared_mutex;  // guards g_prepared
std::condition_variable g_prepared_cv;
std::map<void const*, Entry> g_prepared;

void begin(EncodedImage const& bytes) {
    std::lock_guard lock(g_prepared_mutex);
    auto& e = g_prepared[bytes.get()];
    e = Entry{};
    e.bytes = bytes;
}

void finish(EncodedImage const& bytes, std::vector<PixelSize> const& sizes,
            std::vector<PreparedForm> const& forms) {
    Entry made;
    made.bytes = bytes;
    made.done = true;
    auto img = decode(*bytes);
    made.decodable = bool(img);
    if (img)
        for (auto s : sizes)
            if (s.width > 0 && s.height > 0) made.sized.push_back({s, resize(*img, s.width, s.height)});
    // Bytes that do not decode still answer for their forms, so nobody
    // decodes them again to find that out.
    for (auto const& f : forms) made.formed.push_back({f.name, img && f.make ? f.make(*img) : RgbaImage{}});
    {
        std::lock_guard lock(g_prepared_mutex);
        g_prepared[bytes.get()] = std::move(made);
    }
    g_prepared_cv.notify_all();
}

// The entry for `bytes` once it is done; null when there is none.
Entry const* wait_for(std::unique_lock<std::mutex>& lock, void const* bytes) {
    auto it = g_prepared.find(bytes);
    if (it == g_prepared.end()) return nullptr;
    g_prepared_cv.wait(lock, [&] { return it->second.done; });
    return &it->second;
}

}  // namespace

void prepare_image(EncodedImage const& bytes, std::vector<PixelSize> const& sizes,
                   std::vector<PreparedForm> const& forms) {
    if (!bytes) return;
    begin(bytes);
    finish(bytes, sizes, forms);
}

std::unique_ptr<ImagePreparation> ImagePreparation::start(EncodedImage bytes, std::vector<PixelSize> sizes,
                                                          std::vector<PreparedForm> forms) {
    if (!bytes) return nullptr;
    std::unique_ptr<ImagePreparation> prep(new ImagePreparation);
    begin(bytes);
    auto thread = platform::thread::start_named_thread(kPrepareThreadName, [bytes, sizes, forms] {
        finish(bytes, sizes, forms);
        // The full-size decode's pages go back before the thread waits to be joined.
        platform::memory::release_idle_thread_memory();
    });
    if (thread)
        prep->thread_ = std::move(*thread);
    else
        // No thread to be had: done here, before anything looks for it.
        finish(bytes, sizes, forms);
    return prep;
}

ImagePreparation::~ImagePreparation() {
    if (thread_.joinable()) thread_.join();
}

std::optional<bool> prepared_decodable(void const* bytes) {
    std::unique_lock lock(g_prepared_mutex);
    auto const* e = wait_for(lock, bytes);
    if (!e) return std::nullopt;
    return e->decodable;
}

std::optional<RgbaImage> prepared_image(void const* bytes, int width, int height) {
    std::unique_lock lock(g_prepared_mutex);
    auto const* e = wait_for(lock, bytes);
    if (!e) return std::nullopt;
    for (auto const& s : e->sized)
        if (s.size.width == width && s.size.height == height) return s.pixels;
    return std::nullopt;
}

std::optional<RgbaImage> prepared_form(void const* bytes, std::string_view name) {
    std::unique_lock lock(g_prepared_mutex);
    auto const* e = wait_for(lock, bytes);
    if (!e) return std::nullopt;
    for (auto const& f : e->formed)
        if (f.name == name) return f.pixels;
    return std::nullopt;
}

}  // namespace platform::ui::image
