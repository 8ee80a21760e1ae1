// Draws a few Extensions page cards in a real window, in a dark and a light
// built-in theme, and writes what a person would see to a PNG:
// `gallery_cards [--out FILE] [--show-ms N]`.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/theme/registry.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/fonts/embedded_fonts.h"
#include "platform/ui/image/image.h"
#include "platform/ui/sdl/runtime.h"
#include "ui/settings/extension_card.h"

using namespace platform::ui;
using app::theme_gallery::GalleryRow;

namespace {

// Simple stand-ins for the application's icons.
constexpr char kDownload[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M7 1h2v8l3-3 1.4 1.4L8 12.8 2.6 7.4 4 6l3 3z M2 13h12v2H2z" fill="#000"/></svg>)";
constexpr char kPerson[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><circle cx="8" cy="5" r="3" fill="#000"/><path d="M2 15c0-3.5 2.7-6 6-6s6 2.5 6 6z" fill="#000"/></svg>)";
constexpr char kGithub[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><circle cx="8" cy="8" r="7" fill="none" stroke="#000" stroke-width="2"/><circle cx="8" cy="8" r="2.5" fill="#000"/></svg>)";
constexpr char kLink[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M6 10l4-4M5 7L3.5 8.5a2.5 2.5 0 0 0 3.5 3.5L8.5 10.5M11 9l1.5-1.5A2.5 2.5 0 0 0 9 4L7.5 5.5" fill="none" stroke="#000" stroke-width="1.6"/></svg>)";

// A download count of 0 leaves the field unset, so the card receives no count instead of a zero.
// The installed version is separate from the offered one, and an empty optional means not
// installed.
GalleryRow row(std::string id, std::string name, std::optional<std::string> version,
               std::optional<std::string> installed, std::uint64_t downloads, std::string description,
               std::optional<std::string> repository) {
    GalleryRow r;
    r.id = std::move(id);
    r.name = std::move(name);
    r.version = std::move(version);
    r.installed_version = std::move(installed);
    if (downloads) r.download_count = downloads;
    r.description = std::move(description);
    r.repository = std::move(repository);
    r.authors = {"Ada Lovelace", "Grace Hopper"};
    return r;
}

// Built on the first call and kept for the rest of the run, so the references handed out stay
// valid. The rows cover a theme not installed, one installed at an older version (2.0.3 against
// 2.1.0), one up to date with an overlong description, and one in the middle of installing.
std::vector<GalleryRow> const& rows() {
    static std::vector<GalleryRow> const r = {
        row("midnight", "Midnight", "1.4.2", std::nullopt, 1234567, "A calm dark theme for long nights",
            "https://github.com/example/midnight"),
        row("paper", "Paper", "2.1.0", "2.0.3", 1000, "Soft light colours, easy on the eyes",
            "https://example.org/paper"),
        row("ember", "Ember", "0.9.0", "0.9.0", 999,
            "A warm theme whose description is far too long to fit on the single line of a card",
            std::nullopt),
        row("busy", "Busy Install", "3.0.0", std::nullopt, 42, "Being installed right now", std::nullopt),
    };
    return r;
}

AnyElement column(app::theme::Theme const& palette) {
    // Holds row ids, not names: "busy" has to match the id of the last row for that card to be
    // drawn as installing.
    std::set<std::string> installing = {"busy"};
    // The cards are only drawn, so the actions are left value-initialised.
    ui::settings::ExtensionCardActions none{};
    // The column takes an equal share of the row it is placed in, and its background comes from
    // the palette, so each theme is seen on its own colour.
    auto list = div().flex_1().h_full().flex_col().gap(8).p(12).bg(from_rgba(palette.background));
    for (std::size_t i = 0; i < rows().size(); ++i)
        list.child(ui::settings::render_extension_card(installing, i, rows()[i], palette, none));
    return std::move(list).into_any();
}

}  // namespace

// Returns 0 once the PNG is written, 2 for an unknown option and 1 when any later step fails. Each
// failure prints its reason to stderr.
int main(int argc, char** argv) {
    std::string out = "gallery_cards.png";
    long show_ms = 300;
    // Options are read as name and value pairs; the loop condition ensures that argv[i + 1] exists
    // before it is used.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view a = argv[i];
        if (a == "--out")
            out = argv[i + 1];
        else if (a == "--show-ms")
            show_ms = std::strtol(argv[i + 1], nullptr, 10);
        else {
            std::fprintf(stderr, "gallery_cards: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    // The icons are added before the runtime is created with these assets. Ownership is shared, so
    // the runtime can hold on to them too.
    auto assets = std::make_shared<MemoryAssets>();
    assets->add("icons/zed/download.svg", kDownload);
    assets->add("icons/zed/person.svg", kPerson);
    assets->add("icons/zed/github.svg", kGithub);
    assets->add("icons/zed/link.svg", kLink);
    auto rt = sdl::Runtime::create(assets);
    if (!rt) {
        std::fprintf(stderr, "gallery_cards: %s\n", rt.error().message.c_str());
        return 1;
    }
    // The first star opens the result, which was checked above, and the second reaches the runtime
    // it holds.
    auto& runtime = **rt;
    // Fonts are registered before the window is opened, so the first frame already has them for
    // its text.
    if (auto r = runtime.text_system().add_fonts(fonts::embedded_fonts()); !r) {
        std::fprintf(stderr, "gallery_cards: failed to register embedded fonts: %s\n",
                     r.error().message.c_str());
        return 1;
    }
    auto registry = app::theme::ThemeRegistry::load({});
    // Only one theme is active at a time, so each palette is taken right after its selection.
    // Taking both after the second select would give two light columns.
    registry.select("One Dark");
    auto dark = registry.active_palette();
    registry.select("One Light");
    auto light = registry.active_palette();

    App app(runtime.services());
    WindowOptions options;
    options.title = "Velmor gallery cards";
    options.app_id = "dev.velmor.GalleryCards";
    options.bounds = bounds(0, 0, 1200, 520);
    // The palettes are captured by value, so the builder owns what it draws from each time it is
    // called.
    auto w = app.try_open_window(options, [dark, light](Window&, App&) {
        return div().size_full().flex_row().child(column(dark)).child(column(light)).into_any();
    });
    if (!w) {
        std::fprintf(stderr, "gallery_cards: failed to open a window: %s\n", w.error().message.c_str());
        return 1;
    }
    // The condition is never true, so the loop runs until show_ms has passed, 300 by default. That
    // gives the window time to draw before the screenshot is taken.
    runtime.run_until(
        app, [] { return false; }, std::chrono::milliseconds(show_ms));
    // Taken while the app and its window are still alive, as it reads from that window.
    auto shot = runtime.screenshot(**w);
    if (!shot) {
        std::fprintf(stderr, "gallery_cards: %s\n", shot.error().message.c_str());
        return 1;
    }
    if (auto r = image::write_png(out, *shot); !r) {
        std::fprintf(stderr, "gallery_cards: %s\n", r.error().message.c_str());
        return 1;
    }
    // The size comes from the screenshot itself, not from the 1200 by 520 that was requested.
    std::printf("gallery_cards: wrote %s (%dx%d)\n", out.c_str(), shot->width, shot->height);
    return 0;
}
