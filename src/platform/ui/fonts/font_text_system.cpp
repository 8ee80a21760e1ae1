/*
 * Turns text into positioned glyphs and glyphs into alpha bitmaps, with FreeType for faces,
 * HarfBuzz for shaping and Fontconfig for system fallbacks. Faces sit in one list that only grows
 * until destruction, so an index into it stays valid and glyphs can carry it inside their font id.
 * Shaping looks in a cache first, then picks a face for each character, shapes each stretch that
 * shares a face and stores the result; rasterizing later takes the font id back to the face. The
 * shaping buffer, cache key and caches are shared members, so calls must not overlap.
 */
#include "platform/ui/fonts/font_text_system.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/ascii.h"
#include "platform/ui/fonts/embedded_fonts.h"

namespace platform::ui::fonts {

namespace {

constexpr float kObliqueShear = 0.2f;
// Lines per cache generation: a window of long lists shows a few thousand.
constexpr std::size_t kShapedGeneration = 4096;

// One code point from `s` at `i`; invalid bytes read as U+FFFD, one byte each.
char32_t next_code_point(std::string_view s, std::size_t& i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the leading byte, then adds six per continuation byte: C3 A9
    // starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Only the leading byte is skipped, so a valid character right after a broken sequence
            // is still read.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    i += len;
    return cp;
}

bool same_family(std::string_view a, std::string_view b) { return ascii::equals_ignoring_case(a, b); }

// Marks and joiners stay with the face of the character they attach to.
bool attaches_to_previous(char32_t c) {
    // The two joiners are format characters, which the mark categories below would miss.
    if (c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F)) return true;
    auto cat = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

}  // namespace

struct FontTextSystem::Library {
    FT_Library ft = nullptr;
    FcConfig* fc = nullptr;
    hb_buffer_t* buffer = hb_buffer_create();
    ~Library() {
        hb_buffer_destroy(buffer);
        if (fc) FcConfigDestroy(fc);
        if (ft) FT_Done_FreeType(ft);
    }
};

// A face is in one of three states: bytes waiting in `unopened`, open with both `ft` and `hb` set,
// or failed with neither. Code that needs glyphs goes through `opened`, which moves it on from the
// first state.
struct FontTextSystem::Face {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    // An embedded file not opened yet: its bytes stay untouched until then.
    std::span<std::uint8_t const> unopened;
    std::string family;
    int weight = 400;
    bool italic = false;
    bool mono = false;
    bool registered = false;  // from add_font, not a system fallback face
    ~Face() {
        if (hb) hb_font_destroy(hb);
        if (ft) FT_Done_Face(ft);
    }
};

FontTextSystem::FontTextSystem() : lib_(std::make_unique<Library>()) {
    if (FT_Init_FreeType(&lib_->ft) != 0) lib_->ft = nullptr;
}

FontTextSystem::~FontTextSystem() {
    // Faces go first: FT_Done_FreeType destroys faces still open in the library, and a later
    // FT_Done_Face would touch freed memory.
    faces_.clear();
    lib_.reset();
}

namespace {

// FreeType reads the bytes in place, so they must outlive the face.
bool open_memory_face(FT_Library lib, std::span<std::uint8_t const> data, FT_Face& ft, hb_font_t*& hb) {
    if (FT_New_Memory_Face(lib, data.data(), static_cast<FT_Long>(data.size()), 0, &ft) != 0) {
        ft = nullptr;
        return false;
    }
    hb = hb_ft_font_create_referenced(ft);
    // Takes metrics and glyph lookups from the font tables, so the size and transform set on the
    // FreeType face for rasterizing do not affect shaping.
    hb_ot_font_set_funcs(hb);
    return true;
}

void describe(FT_Face ft, std::string& family, int& weight, bool& italic, bool& mono) {
    family = ft->family_name ? ft->family_name : "";
    italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    mono = FT_IS_FIXED_WIDTH(ft);
    weight = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    // The OS/2 table gives finer weights than the bold flag; a value outside 100 to 1000 is
    // ignored and the 400 or 700 from the flag stays.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF)
        if (os2->usWeightClass >= 100 && os2->usWeightClass <= 1000) weight = os2->usWeightClass;
}

}  // namespace

Result<void> FontTextSystem::add_font(std::span<std::uint8_t const> data) {
    if (!lib_->ft) return fail("the font library could not be started");
    if (data.empty()) return fail("font data is empty");
    auto face = std::make_unique<Face>();
    // Most embedded faces are not drawn in the first frames: opening one
    // makes most of its bytes resident.
    if (auto known = embedded_face_of(data)) {
        face->unopened = data;
        face->family = known->family;
        face->weight = known->weight;
        face->italic = known->italic;
        face->mono = known->mono;
    } else {
        if (!open_memory_face(lib_->ft, data, face->ft, face->hb))
            return fail("font data is not a font this system reads");
        describe(face->ft, face->family, face->weight, face->italic, face->mono);
    }
    face->registered = true;
    faces_.push_back(std::move(face));
    ++registered_;
    // A new face may hold characters that came from system fonts so far.
    fallback_cache_.clear();
    shaped_now_.clear();
    shaped_before_.clear();
    return {};
}

std::vector<std::string> FontTextSystem::font_families() const {
    std::vector<std::string> out;
    for (auto const& f : faces_)
        if (f->registered && std::find(out.begin(), out.end(), f->family) == out.end())
            out.push_back(f->family);
    return out;
}

std::string FontTextSystem::family_of(std::uint32_t font_id) const {
    // Each face has two ids, upright and slanted, so 6 and 7 both mean face 3.
    std::size_t face = font_id / 2;
    return face < faces_.size() ? faces_[face]->family : std::string();
}

std::optional<std::uint32_t> FontTextSystem::face_for(Font const& font) const {
    std::optional<std::uint32_t> best;
    int best_score = 0;
    int want = static_cast<int>(font.weight);
    auto consider = [&](bool family_only) {
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            auto const& f = *faces_[i];
            if (!f.registered || (family_only && !same_family(f.family, font.family))) continue;
            // The 1000 lets a matching slant beat a closer weight. For italic 600 with upright
            // faces of 400, 500, 600 and 700 the scores are 1200, 1100, 1000 and 1100, so the 600
            // face wins and is slanted later. On a tie the face added first stays.
            int score = std::abs(f.weight - want) + (f.italic != font.italic ? 1000 : 0);
            if (!best || score < best_score) {
                best = static_cast<std::uint32_t>(i);
                best_score = score;
            }
        }
    };
    consider(true);
    if (!best) {
        // An unknown family: the interface family, else any registered face.
        Font inter = font;
        inter.family = "Inter";
        // The recursion ends after one step, since a registered Inter is known to match by then.
        for (auto const& f : faces_)
            if (f->registered && same_family(f->family, "Inter")) return face_for(inter);
        consider(false);
    }
    return best;
}

FontTextSystem::Face* FontTextSystem::opened(std::uint32_t index) {
    Face& f = *faces_[index];
    if (!f.unopened.empty()) {
        // Emptied before the attempt, so a file that fails to open is tried once and gives null
        // from then on.
        auto data = std::exchange(f.unopened, {});
        open_memory_face(lib_->ft, data, f.ft, f.hb);
    }
    return f.ft ? &f : nullptr;
}

std::size_t FontTextSystem::opened_faces() const {
    return static_cast<std::size_t>(
        std::count_if(faces_.begin(), faces_.end(), [](auto const& f) { return f->ft != nullptr; }));
}

bool FontTextSystem::has_char(std::uint32_t face, char32_t c) {
    Face* f = opened(face);
    return f && FT_Get_Char_Index(f->ft, c) != 0;
}

std::optional<std::uint32_t> FontTextSystem::load_system_face(std::string const& file, int index) {
    // Keyed by file and index, as one file can hold several fonts; characters found in the same
    // font then share one face.
    auto key = std::make_pair(file, index);
    if (auto it = system_faces_.find(key); it != system_faces_.end()) return it->second;
    auto face = std::make_unique<Face>();
    if (FT_New_Face(lib_->ft, file.c_str(), index, &face->ft) != 0) {
        face->ft = nullptr;
        return std::nullopt;
    }
    describe(face->ft, face->family, face->weight, face->italic, face->mono);
    face->hb = hb_ft_font_create_referenced(face->ft);
    hb_ot_font_set_funcs(face->hb);
    // `registered` stays false, so style matching passes over this face and only fallback uses it.
    faces_.push_back(std::move(face));
    auto id = static_cast<std::uint32_t>(faces_.size() - 1);
    system_faces_[key] = id;
    return id;
}

std::optional<std::uint32_t> FontTextSystem::fallback_for(char32_t c, std::optional<std::uint32_t> primary) {
    int weight = primary ? faces_[*primary]->weight : 400;
    if (primary && has_char(*primary, c)) return primary;
    // Another registered face of the same weight first (code glyphs from
    // JetBrains Mono in Inter text, say), then the system's fonts.
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i]->registered && faces_[i]->weight == weight &&
            has_char(static_cast<std::uint32_t>(i), c))
            return static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i]->registered && has_char(static_cast<std::uint32_t>(i), c))
            return static_cast<std::uint32_t>(i);
    if (!system_fallback_ || !lib_->ft) return std::nullopt;
    // An empty result is cached too, so a character that no font has costs one system search until
    // a face is added.
    if (auto it = fallback_cache_.find(c); it != fallback_cache_.end()) return it->second;
    std::optional<std::uint32_t> found;
    if (!lib_->fc) lib_->fc = FcInitLoadConfigAndFonts();
    if (lib_->fc) {
        FcPattern* pat = FcPatternCreate();
        FcCharSet* cs = FcCharSetCreate();
        FcCharSetAddChar(cs, c);
        FcPatternAddCharSet(pat, FC_CHARSET, cs);
        FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
        FcConfigSubstitute(lib_->fc, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        FcPattern* match = FcFontMatch(lib_->fc, pat, &res);
        if (match) {
            FcCharSet* mcs = nullptr;
            FcChar8* file = nullptr;
            int index = 0;
            // Fontconfig returns its nearest match even when that font lacks the character, hence
            // the coverage check here and a second one on the opened face. `file` belongs to
            // `match`, so the face is loaded before the pattern is destroyed.
            if (FcPatternGetCharSet(match, FC_CHARSET, 0, &mcs) == FcResultMatch &&
                FcCharSetHasChar(mcs, c) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                found = load_system_face(reinterpret_cast<char const*>(file), index);
                if (found && !has_char(*found, c)) found.reset();
            }
            FcPatternDestroy(match);
        }
        FcCharSetDestroy(cs);
        FcPatternDestroy(pat);
    }
    fallback_cache_[c] = found;
    return found;
}

ShapedLine FontTextSystem::shape_line(std::string_view text, float font_size, std::span<TextRun const> runs) {
    // Only the run lengths and fonts change the glyphs; colours do not.
    key_.assign(reinterpret_cast<char const*>(&font_size), sizeof font_size);
    for (auto const& r : runs) {
        std::uint64_t len = r.len;
        auto weight = static_cast<std::uint16_t>(r.font.weight);
        key_.append(reinterpret_cast<char const*>(&len), sizeof len);
        key_.append(reinterpret_cast<char const*>(&weight), sizeof weight);
        key_.push_back(r.font.italic ? '\1' : '\0');
        key_.append(r.font.family);
        key_.push_back('\0');
    }
    key_.push_back('\n');
    key_.append(text);
    if (auto it = shaped_now_.find(key_); it != shaped_now_.end()) return it->second;
    if (auto it = shaped_before_.find(key_); it != shaped_before_.end()) {
        // The node is taken out before the generations turn, because the exchange would destroy it
        // with the old map. Moving it to the current generation keeps a line in steady use cached.
        auto node = shaped_before_.extract(it);
        ShapedLine line = node.mapped();
        if (shaped_now_.size() >= kShapedGeneration) shaped_before_ = std::exchange(shaped_now_, {});
        shaped_now_.insert(std::move(node));
        return line;
    }
    ShapedLine line = shape_uncached(text, font_size, runs);
    // Once the current map holds 4096 lines it becomes the older one and the previous older map is
    // dropped, so at most 8192 lines stay cached and those unused for a whole generation go.
    if (shaped_now_.size() >= kShapedGeneration) shaped_before_ = std::exchange(shaped_now_, {});
    shaped_now_.emplace(key_, line);
    return line;
}

ShapedLine FontTextSystem::shape_uncached(std::string_view text, float font_size,
                                          std::span<TextRun const> runs) {
    ShapedLine line;
    line.font_size = font_size;
    line.len = text.size();
    // Estimates for when no font gives extents: a size of 15 yields 12 above the baseline and 3
    // below.
    line.ascent = font_size * 0.8f;
    line.descent = font_size * 0.2f;
    if (registered_ == 0 && !system_fallback_) return line;

    // Value 0 over the whole range switches ligatures and contextual forms off, so characters in a
    // monospaced face are not merged into joined shapes.
    static hb_feature_t const kNoLigatures[] = {
        {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u},
        {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u},
        {HB_TAG('c', 'a', 'l', 't'), 0, 0, ~0u},
        {HB_TAG('d', 'l', 'i', 'g'), 0, 0, ~0u},
    };
    // HarfBuzz works in 64ths of a pixel here: size 14 gives a scale of 896, and a returned
    // advance of 512 is 8 pixels.
    unsigned scale = static_cast<unsigned>(std::lround(font_size * 64));
    bool metrics_set = false;
    float x = 0;

    // Appends the glyphs of one segment at the pen position `x`, which carries on across faces and
    // runs.
    auto shape = [&](std::size_t start, std::size_t end, std::uint32_t face, bool oblique,
                     std::uint32_t run) {
        if (start >= end) return;
        Face* opened_face = opened(face);
        if (!opened_face) return;
        Face& f = *opened_face;
        hb_font_set_scale(f.hb, static_cast<int>(scale), static_cast<int>(scale));
        hb_buffer_t* buf = lib_->buffer;
        hb_buffer_clear_contents(buf);
        // Passing the whole text with a range lets HarfBuzz see the neighbouring characters and
        // makes each cluster a byte offset into the line, not into the segment.
        hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(start),
                           static_cast<int>(end - start));
        hb_buffer_guess_segment_properties(buf);
        if (f.mono)
            hb_shape(f.hb, buf, kNoLigatures, std::size(kNoLigatures));
        else
            hb_shape(f.hb, buf, nullptr, 0);
        unsigned n = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        for (unsigned i = 0; i < n; ++i) {
            line.glyphs.push_back({x + static_cast<float>(pos[i].x_offset) / 64.f, info[i].cluster,
                                   info[i].codepoint, run, font_id_of(face, oblique)});
            x += static_cast<float>(pos[i].x_advance) / 64.f;
        }
    };

    std::size_t run_start = 0;
    std::vector<TextRun> single;
    if (runs.empty()) {
        single.push_back(TextRun{text.size()});
        runs = single;
    }
    for (std::uint32_t r = 0; r < runs.size() && run_start < text.size(); ++r) {
        std::size_t run_end = std::min(text.size(), run_start + runs[r].len);
        // The last run is stretched to the end: 10 bytes with runs of 4 and 3 split into 0 to 4
        // and 4 to 10. Runs that would start past the text are ignored.
        if (r + 1 == runs.size()) run_end = text.size();
        auto primary = face_for(runs[r].font);
        // Italic asked of an upright face is made by slanting, and the flag applies to the run's
        // fallback segments too.
        bool oblique = runs[r].font.italic && primary && !faces_[*primary]->italic;
        // The line's height comes from the first run whose primary face opens, so fallback faces
        // do not change it.
        if (Face* f = primary && !metrics_set ? opened(*primary) : nullptr) {
            hb_font_set_scale(f->hb, static_cast<int>(scale), static_cast<int>(scale));
            hb_font_extents_t ext{};
            if (hb_font_get_h_extents(f->hb, &ext)) {
                line.ascent = static_cast<float>(ext.ascender) / 64.f;
                line.descent = static_cast<float>(-ext.descender) / 64.f;
            }
            metrics_set = true;
        }
        std::size_t seg_start = run_start;
        std::optional<std::uint32_t> seg_face;
        auto flush = [&](std::size_t end) {
            if (seg_face) shape(seg_start, end, *seg_face, oblique, r);
        };
        // Cuts the run wherever the face changes. In "a→b", with the arrow in another face, the
        // segments are 0 to 1, 1 to 4 and 4 to 5, since the arrow takes three bytes.
        for (std::size_t i = run_start; i < run_end;) {
            std::size_t at = i;
            char32_t c = next_code_point(text, i);
            std::optional<std::uint32_t> face;
            // A character that no face holds goes to the primary face, which shapes it as its
            // missing glyph; only without a primary does it end up with no face.
            if (c != '\n') {
                if (seg_face && attaches_to_previous(c))
                    face = seg_face;
                else if (primary)
                    face = fallback_for(c, *primary).value_or(*primary);
                else
                    face = fallback_for(c, std::nullopt);
            }
            if (!face) {
                // A line break, or a character no face has: no glyph.
                flush(at);
                seg_face.reset();
                seg_start = i;
                continue;
            }
            if (seg_face && *seg_face != *face) {
                flush(at);
                seg_start = at;
            } else if (!seg_face) {
                seg_start = at;
            }
            seg_face = face;
        }
        flush(run_end);
        run_start = run_end;
    }
    line.width = x;
    return line;
}

std::optional<GlyphRaster> FontTextSystem::rasterize_glyph(std::uint32_t font_id, std::uint32_t glyph_id,
                                                           float size_px, float subpixel_x) {
    std::size_t fi = font_id / 2;
    if (fi >= faces_.size() || size_px <= 0) return std::nullopt;
    Face* face = opened(static_cast<std::uint32_t>(fi));
    if (!face) return std::nullopt;
    FT_Face ft = face->ft;
    if (FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(size_px * 64)), 72, 72) != 0)
        return std::nullopt;
    FT_Matrix m{0x10000, (font_id & 1) ? static_cast<FT_Fixed>(kObliqueShear * 0x10000) : 0, 0, 0x10000};
    FT_Vector delta{static_cast<FT_Pos>(std::lround(subpixel_x * 64)), 0};
    // Set before loading, because FT_Load_Glyph applies it, and cleared even after an error,
    // because the face would keep it for later loads. A subpixel offset of 0.25 becomes 16 units.
    FT_Set_Transform(ft, &m, &delta);
    FT_Error err = FT_Load_Glyph(ft, glyph_id, FT_LOAD_TARGET_LIGHT);
    if (err == 0) err = FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL);
    FT_Set_Transform(ft, nullptr, nullptr);
    if (err != 0) return std::nullopt;
    FT_Bitmap const& bm = ft->glyph->bitmap;
    // Blank glyphs such as the space end here, so an empty result does not always mean an error.
    if (bm.width == 0 || bm.rows == 0) return std::nullopt;
    GlyphRaster g;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.left = ft->glyph->bitmap_left;
    g.top = ft->glyph->bitmap_top;
    g.alpha.resize(static_cast<std::size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        unsigned char const* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            std::uint8_t a = 0;
            // In one-bit rows pixel 10 is bit 0x20 of byte 1; from colour bitmaps only the alpha
            // byte is kept.
            switch (bm.pixel_mode) {
                case FT_PIXEL_MODE_GRAY: a = row[x]; break;
                case FT_PIXEL_MODE_MONO: a = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0; break;
                case FT_PIXEL_MODE_BGRA: a = row[x * 4 + 3]; break;
                default: return std::nullopt;
            }
            g.alpha[static_cast<std::size_t>(y) * g.width + x] = a;
        }
    }
    return g;
}

}  // namespace platform::ui::fonts
