// An image answer under real X input: a PNG fetched with the pointer on
// Send and the Visualizer tab pressed shows the picture stretched over the
// tab, after a second send of the same request, and after a restart from
// the response the profile keeps.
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

// One small picture, and one larger than a body the window formats at once
// and than one it keeps in a hidden tab unpacked.
Picture const kPictures[] = {{"small", 64, 48, 0}, {"large", 512, 384, 8}};

class PngServer : public journeys::LoopbackServer {
public:
    PngServer() {
        for (auto const& p : kPictures) {
            auto png = gradient_png(p.width, p.height, p.noise);
            http.Get("/" + std::string(p.name) + ".png",
                     [png](httplib::Request const&, httplib::Response& res) {
                         res.set_content(png, "image/png");
                     });
        }
        start();
    }
    ~PngServer() { stop(); }
};

// Where the gradient should be: the picture's pixel at each of these
// fractions of the panel's content box, read from the frame on the screen.
::testing::AssertionResult gradient_fills_panel(RealWindow& w, std::string const& name) {
    // A large picture's bytes reach the preview off the UI thread.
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
    Bounds const box{{panel->origin.x + pad, panel->origin.y + pad},
                     {panel->size.width - 2 * pad, panel->size.height - 2 * pad}};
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
                   << name << ": at " << p.fx << "," << p.fy << " of the panel (" << x << "," << y << ") "
                   << int(px[0]) << "," << int(px[1]) << "," << int(px[2]) << " where the picture has "
                   << want_r << "," << want_g << ",128";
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

TEST_F(RealInputImageResponse, APngShowsSizedToTheVisualizerAfterResendTabSwitchAndRestart) {
    ASSERT_TRUE(click_list_orders(*w));
    for (auto const& p : kPictures) {
        SCOPED_TRACE(p.name);
        std::string const shot = std::string("real-input-image-") + p.name;
        ASSERT_TRUE(retype_url(*w, server.url("/" + std::string(p.name) + ".png")));
        ASSERT_TRUE(send_and_wait());
        ASSERT_TRUE(w->click("response-tab-visualizer"));
        EXPECT_TRUE(gradient_fills_panel(*w, shot + "-first"));

        ASSERT_TRUE(send_and_wait());
        EXPECT_TRUE(gradient_fills_panel(*w, shot + "-again"));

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
        EXPECT_TRUE(gradient_fills_panel(*w, shot + "-back"));
    }

    // A new session shows no response on the restored tab; sent there, the
    // picture comes as before.
    ASSERT_TRUE(quit_by_keys());
    start();
    ASSERT_TRUE(w->wait_for([&] { return drawn(*w, "No response to visualize."); }, 10s))
        << "the Visualizer tab was not kept";
    ASSERT_TRUE(send_and_wait());
    EXPECT_TRUE(gradient_fills_panel(*w, "real-input-image-restarted"));
}

}  // namespace
}  // namespace real_input
