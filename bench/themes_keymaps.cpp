// Cost of building the theme registry (the built-in families alone, then
// with a folder of theme files), of loading every keymap source for a preset,
// and of one shortcut lookup through the per-thread preset cache.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/theme/registry.h"
#include "keymap/keymap.h"
#include "keymap/load.h"

namespace fs = std::filesystem;

namespace {

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <class F>
double best_ms(int runs, F&& f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto t = std::chrono::steady_clock::now();
        f();
        best = std::min(best, ms_since(t));
    }
    return best;
}

}  // namespace

int main() {
    std::vector<fs::path> none;
    std::size_t themes = 0;
    double builtin = best_ms(10, [&] { themes = app::theme::ThemeRegistry::load(none).themes.size(); });
    std::printf("registry, built-in families only: %zu themes in %.2f ms\n", themes, builtin);

    auto dir = fs::temp_directory_path() / ("velmor-bench-themes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // One of the built-in family files copied under 200 names: 200 files of
    // realistic size, each replacing the same themes in place.
    auto family = app::theme::builtin_theme_families()[1].bytes();
    for (int i = 0; i < 200; ++i) std::ofstream(dir / ("family-" + std::to_string(i) + ".json")) << family;
    std::vector<fs::path> folders{dir};
    double folder = best_ms(5, [&] { themes = app::theme::ThemeRegistry::load(folders).themes.size(); });
    std::printf("registry, 200 files of %zu bytes: %zu themes in %.2f ms\n", family.size(), themes, folder);
    fs::remove_all(dir);

    for (auto preset : {keymap::KeymapPreset::Velmor, keymap::KeymapPreset::Bruno}) {
        std::size_t bindings = 0;
        double load = best_ms(20, [&] {
            bindings =
                keymap::load_keymap_bindings(keymap::kBindingPlatform, preset, std::nullopt).bindings.size();
        });
        std::printf("keymap load, preset %s: %zu bindings in %.3f ms\n",
                    std::string(keymap::preset_name(preset)).c_str(), bindings, load);
    }

    keymap::Keymap km;
    km.preset = keymap::KeymapPreset::Postman;
    (void)km.shortcut_for(keymap::KeymapCommand::Save);
    constexpr int kLookups = 1'000'000;
    std::size_t sink = 0;
    auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < kLookups; ++i)
        sink += km.shortcut_for(static_cast<keymap::KeymapCommand>(i % keymap::kCommandCount)).key.size();
    double lookup_ns = ms_since(t) * 1e6 / kLookups;
    std::printf("shortcut lookup through the preset cache: %.0f ns (%zu)\n", lookup_ns, sink);
    return 0;
}
