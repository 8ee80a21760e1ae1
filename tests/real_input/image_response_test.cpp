// An image answer under real X input: a PNG fetched with the pointer on
// Send and the Visualizer tab pressed shows the picture as large as the tab
// holds it with its proportions kept, after a second send of the same
// request, and after a restart from the response the profile keeps; bytes
// that do not decode are said to, not shown as an empty tab.
#include "platform/ui/image/image.h"
#include "send_steps.h"

namespace real_input {
namespace {

// A gradient whose red grows to the right and green downwards, so that
// where a pixel lands in the panel says which pixel of the picture it is.
// Noise of a few steps makes the file large: it does not compress.
std::string gradient_png(int width, int height, int noise) {
    RgbaImage img;
    img.width = width;
    img.height = height;
    img.pixels.resize(std::size_t(width) * height * 4);
    std::uint32_t seed = 12345;
    auto jitter = [&] {
        if (noise == 0) return 0;
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 24) % (2 * noise + 1) - noise;
    };
    auto channel = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto* p = &img.pixels[(std::size_t(y) * width + x) * 4];
            p[0] = channel(x * 255 / (width - 1) + jitter());
            p[1] = channel(y * 255 / (height - 1) + jitter());
            p[2] = channel(128 + jitter());
            p[3] = 255;
        }
    auto png = platform::ui::image::encode_png(img);
    return png ? std::string(png->begin(), png->end()) : std::string();
}

struct Picture {
    char const* name;
    int width, height, noise;
};

// One small picture, one larger than a body the window formats at once and
// than one it keeps in a hidden tab unpacked, and one taller than wide.
Picture const kPictures[] = {{"small", 64, 48, 0}, {"large", 512, 384, 8}, {"tall", 120, 400, 0}};

// Bytes sent as an image/png that do not decode: the message the tab shows.
struct Broken {
    char const* name;
    std::string bytes;
    char const* says;
};

std::vector<Broken> broken_pictures() {
    auto const png = gradient_png(400, 300, 8);
    return {
        {"text", "<html>Server error</html>",
         "Could not show the PNG image (the image format is not supported)"},
        {"cut", png.substr(0, png.size() / 2),
         "Could not show the PNG image (the image could not be decoded"},
    };
}

class PngServer : public journeys::LoopbackServer {
public:
    PngServer() {
        auto serve = [&](std::string const& name, std::string bytes) {
            http.Get("/" + name + ".png", [bytes](httplib::Request const&, httplib::Response& res) {
                res.set_content(bytes, "image/png");
            });
        };
        for (auto const& p : kPictures) serve(p.name, gradient_png(p.width, p.height, p.noise));
        for (auto const& b : broken_pictures()) serve(b.name, b.bytes);
        start();
    }
    ~PngServer() { stop(); }
};

// The box a picture of that size takes in the panel's content box: as large
// as it holds with the proportions kept, centred the other way.
Bounds fitted(Bounds box, Picture const& p) {
    float const scale = std::min(box.size.width / p.width, box.size.height / p.height);
    Size const size{p.width * scale, p.height * scale};
    return {{box.origin.x + (box.size.width - size.width) / 2,
             box.origin.y + (box.size.height - size.height) / 2},
            size};
}

// Where the gradient should be: the picture's pixel at each of these
// fractions of the box it fits, read from the frame on the screen; the
// panel's background beside that box; and the image drawn in that box.
::testing::AssertionResult gradient_fits_panel(RealWindow& w, Picture const& picture,
                                               std::string const& name) {
    // A picture's bytes reach the preview off the UI thread.
    auto const& preview = w.model().response_ui.visualizer_preview;
    if (!w.wait_for([&] { return preview && preview->image && !preview->loading; }, 10s))
        return ::testing::AssertionFailure() << name << ": no picture to show";
    auto shown = w.read_back();
    if (!shown) return ::testing::AssertionFailure() << shown.error().message;
    RealWindow::save_png(name, *shown);
    auto panel = w.bounds("response-visualizer");
    if (!panel) return ::testing::AssertionFailure() << "no Visualizer panel";
    // The panel's padding.
    constexpr float pad = 16;
    Bounds const content{{panel->origin.x + pad, panel->origin.y + pad},
                         {panel->size.width - 2 * pad, panel->size.height - 2 * pad}};
    auto const box = fitted(content, picture);
    std::optional<Bounds> drawn;
    for (auto const& prim : w.window().scene().primitives)
        if (auto const* im = std::get_if<platform::ui::ImagePrimitive>(&prim);
            im && im->data == preview->image)
            drawn = im->bounds;
    if (!drawn) return ::testing::AssertionFailure() << name << ": the picture is not drawn";
    if (std::abs(drawn->origin.x - box.origin.x) > 1 || std::abs(drawn->origin.y - box.origin.y) > 1 ||
        std::abs(drawn->size.width - box.size.width) > 1 ||
        std::abs(drawn->size.height - box.size.height) > 1)
        return ::testing::AssertionFailure()
               << name << ": a " << picture.width << "x" << picture.height << " picture is drawn "
               << drawn->size.width << "x" << drawn->size.height << " where the panel holds it "
               << box.size.width << "x" << box.size.height;
    struct Probe {
        float fx, fy;
    } const probes[] = {{0.05f, 0.05f}, {0.95f, 0.05f}, {0.05f, 0.95f}, {0.95f, 0.95f}, {0.5f, 0.5f}};
    auto const scale = static_cast<float>(shown->width) / w.window().viewport_size().width;
    for (auto const& p : probes) {
        int const x = static_cast<int>((box.origin.x + box.size.width * p.fx) * scale);
        int const y = static_cast<int>((box.origin.y + box.size.height * p.fy) * scale);
        auto const* px = shown->at(x, y);
        int const want_r = static_cast<int>(p.fx * 255), want_g = static_cast<int>(p.fy * 255);
        if (std::abs(px[0] - want_r) > 24 || std::abs(px[1] - want_g) > 24 || std::abs(px[2] - 128) > 24)
            return ::testing::AssertionFailure()
                   << name << ": at " << p.fx << "," << p.fy << " of the picture (" << x << "," << y << ") "
                   << int(px[0]) << "," << int(px[1]) << "," << int(px[2]) << " where it has " << want_r
                   << "," << want_g << ",128";
    }
    // Beside the picture, where the panel has room, its own background.
    std::optional<Point> beside;
    if (box.origin.x - content.origin.x > 8)
        beside = Point{content.origin.x + 4, content.origin.y + content.size.height / 2};
    else if (box.origin.y - content.origin.y > 8)
        beside = Point{content.origin.x + content.size.width / 2, content.origin.y + 4};
    if (beside) {
        auto const* px = shown->at(static_cast<int>(beside->x * scale), static_cast<int>(beside->y * scale));
        auto const* bg = shown->at(static_cast<int>((panel->origin.x + 4) * scale),
                                   static_cast<int>((panel->origin.y + 4) * scale));
        for (int c = 0; c < 3; ++c)
            if (std::abs(px[c] - bg[c]) > 4)
                return ::testing::AssertionFailure() << name << ": the picture is drawn beside its box";
    }
    return ::testing::AssertionSuccess();
}

class RealInputImageResponse : public RealInput {
protected:
    bool send_and_wait() {
        auto const before = w->model().send_flow.send_sequence;
        return press_send(*w) && w->wait_for([&] {
            return w->model().send_flow.send_sequence > before && !w->model().active_tab_sending();
        });
    }
    PngServer server;
};

TEST_F(RealInputImageResponse, APngShowsFittedToTheVisualizerAfterResendTabSwitchAndRestart) {
    ASSERT_TRUE(click_list_orders(*w));
    for (auto const& p : kPictures) {
        SCOPED_TRACE(p.name);
        std::string const shot = std::string("real-input-image-") + p.name;
        ASSERT_TRUE(retype_url(*w, server.url("/" + std::string(p.name) + ".png")));
        ASSERT_TRUE(send_and_wait());
        ASSERT_TRUE(w->click("response-tab-visualizer"));
        EXPECT_TRUE(gradient_fits_panel(*w, p, shot + "-first"));

        ASSERT_TRUE(send_and_wait());
        EXPECT_TRUE(gradient_fits_panel(*w, p, shot + "-again"));

        // Another request in a tab of its own, then back: the picture is
        // shown again, also after its body was packed away meanwhile.
        auto const image_tab = *w->model().tabs.active_id;
        auto const row = request_row(*w, "Get order");
        ASSERT_FALSE(row.empty());
        w->x->key_down("Control_L");
        w->click(row);
        w->x->key_up("Control_L");
        ASSERT_TRUE(w->wait_for([&] { return w->model().tabs.active_id != image_tab; }));
        if (p.noise > 0) {
            ASSERT_TRUE(w->wait_for([&] { return w->model().parking.parked.contains(image_tab); }, 10s))
                << "the hidden tab's body was not packed away";
        }
        ASSERT_TRUE(w->click("page-tab-" + image_tab));
        ASSERT_TRUE(w->wait_for([&] { return w->model().tabs.active_id == image_tab; }));
        EXPECT_TRUE(gradient_fits_panel(*w, p, shot + "-back"));
    }

    // A new session shows no response on the restored tab; sent there, the
    // picture comes as before.
    ASSERT_TRUE(quit_by_keys());
    start();
    ASSERT_TRUE(w->wait_for([&] { return drawn(*w, "No response to visualize."); }, 10s))
        << "the Visualizer tab was not kept";
    ASSERT_TRUE(send_and_wait());
    EXPECT_TRUE(gradient_fits_panel(*w, kPictures[std::size(kPictures) - 1], "real-input-image-restarted"));
}

TEST_F(RealInputImageResponse, BytesThatDoNotDecodeAreSaidTo) {
    ASSERT_TRUE(click_list_orders(*w));
    for (auto const& b : broken_pictures()) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(retype_url(*w, server.url("/" + std::string(b.name) + ".png")));
        ASSERT_TRUE(send_and_wait());
        if (!w->bounds("response-visualizer")) {
            ASSERT_TRUE(w->click("response-tab-visualizer"));
        }
        EXPECT_TRUE(w->wait_for([&] { return drawn(*w, b.says); }, 10s))
            << "the Visualizer does not say why it shows nothing";
        if (auto shot = w->read_back())
            RealWindow::save_png(std::string("real-input-image-") + b.name, *shot);
    }
}

}  // namespace
}  // namespace real_input
