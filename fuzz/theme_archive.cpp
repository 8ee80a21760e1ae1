// Reads arbitrary bytes as a downloaded theme extension archive, then every
// theme file it yields as a theme family and palette, and the bytes as
// "extension.meta"; all of it comes from the extension server or the disk.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/theme/palette.h"
#include "app/theme_gallery/archive.h"
#include "app/theme_gallery/installed.h"
#include "domain/theme/zed_theme.h"

namespace gallery = app::theme_gallery;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    auto files = gallery::read_theme_archive(bytes, {.max_files = 8, .max_file_bytes = 64 * 1024});
    if (files) {
        if (files->size() > 8) std::abort();
        for (auto const& f : *files) {
            if (!gallery::plain_file_name(f.name) || f.content.size() > 64 * 1024) std::abort();
            if (auto family = domain::theme::parse_theme_family(f.content))
                for (auto const& t : family->themes) (void)app::theme::Theme::from_zed_theme(t);
        }
    }
    if (auto family = domain::theme::parse_theme_family(bytes))
        for (auto const& t : family->themes) (void)app::theme::Theme::from_zed_theme(t);
    auto meta = gallery::parse_extension_meta("fuzz", bytes);
    if (meta.name.empty()) std::abort();
    return 0;
}
