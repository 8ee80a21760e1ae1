/*
 * Decodes encoded images and SVGs into straight-alpha RGBA, and resamples or encodes such pixels.
 * Decoding goes from cheap to costly: the header is read and its size checked against the cap, PNG
 * data is measured by a trial inflate, and only then are pixels allocated and filled. WebP goes to
 * libwebp and other formats to stb. SVGs are drawn by cairo through function pointers loaded on
 * first use, then converted from cairo's pixel layout. Failures come back as a Result with a
 * message; the only shared state here is an atomic count of decodes.
 */
#include "platform/ui/image/image.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>
#include <webp/decode.h>
#include <zlib.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/ui/image/svg_library.h"

namespace platform::ui::image {

namespace {

// Both sides are widened before multiplying: 50,000 x 50,000 is 2.5 billion, which would overflow
// an int.
bool size_ok(int w, int h, std::size_t max_pixels) {
    return w > 0 && h > 0 && static_cast<std::size_t>(w) * static_cast<std::size_t>(h) <= max_pixels;
}

// Reads a big-endian number, as PNG stores chunk lengths: 00 00 01 00 gives 256. The bytes are
// widened first because shifting a high byte by 24 could overflow an int.
std::uint32_t be32(std::uint8_t const* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The decoder grows its buffer for as long as a PNG's compressed pixel data
// keeps inflating, so a few megabytes could claim gigabytes. The data is
// inflated here first, counted but not kept, and refused once it outgrows
// what the header's size can hold (eight bytes a pixel, a filter byte a row).
bool png_data_fits(std::span<std::uint8_t const> bytes, std::size_t w, std::size_t h) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        return true;
    // For 100 x 50 this is 40,000 + 100 + 64 = 40,164 bytes. Two filter bytes a row leave room for
    // interlaced files, whose passes hold nearly twice as many rows as the image.
    std::size_t const limit = w * h * 8 + 2 * h + 64;
    z_stream z{};
    bool started = false, fits = true;
    std::size_t out = 0;
    std::vector<std::uint8_t> scratch(1 << 16);
    // Twelve bytes is the least a chunk takes: length, type and checksum, four each. The condition
    // also keeps the subtraction below from wrapping.
    for (std::size_t at = sizeof kSignature; fits && at + 12 <= bytes.size();) {
        std::uint32_t len = be32(&bytes[at]);
        // A chunk that claims to run past the end stops the walk; what was counted so far stands.
        if (len > bytes.size() - at - 12) break;
        std::uint8_t const* type = &bytes[at + 4];
        std::uint8_t const* data = &bytes[at + 8];
        at += 12 + std::size_t{len};
        if (std::memcmp(type, "IEND", 4) == 0) break;
        // Counts only ahead of the first IDAT, as the stream can be opened just once, either raw
        // or with a zlib wrapper.
        if (std::memcmp(type, "CgBI", 4) == 0 && !started) {
            // Apple's variant stores raw deflate without the zlib wrapper.
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
            started = true;
        }
        if (std::memcmp(type, "IDAT", 4) != 0) continue;
        if (!started) {
            if (inflateInit(&z) != Z_OK) return false;
            started = true;
        }
        // One compressed stream may be split over several IDAT chunks, so `z` keeps its state from
        // chunk to chunk and only its input is replaced.
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = len;
        while (z.avail_in > 0) {
            // Each round overwrites the same 64 KiB, so memory stays constant however far the data
            // inflates.
            z.next_out = scratch.data();
            z.avail_out = static_cast<uInt>(scratch.size());
            int rc = inflate(&z, Z_NO_FLUSH);
            out += scratch.size() - z.avail_out;
            if (out > limit) {
                fits = false;
                break;
            }
            // Broken or finished streams are the decoder's to judge.
            if (rc != Z_OK) break;
        }
    }
    if (started) inflateEnd(&z);
    return fits;
}

// Bytes 4 to 7 hold the RIFF length, which is not compared here.
bool is_webp(std::span<std::uint8_t const> bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

// The size from the header alone; false when libwebp cannot read it.
bool webp_info(std::span<std::uint8_t const> bytes, int& w, int& h) {
    return WebPGetInfo(bytes.data(), bytes.size(), &w, &h) != 0;
}

Result<RgbaImage> decode_webp(std::span<std::uint8_t const> bytes, std::size_t max_pixels) {
    int w = 0, h = 0;
    if (!webp_info(bytes, w, h)) return fail("the image format is not supported");
    if (!size_ok(w, h, max_pixels)) return fail("the image is too large");
    RgbaImage out;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    // Decoded straight into our buffer: its size was checked above.
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), out.pixels.data(), out.pixels.size(), w * 4))
        return fail("the image could not be decoded: broken WebP data");
    return out;
}

std::atomic<std::size_t> g_decodes{0};

}  // namespace

// Relaxed order is enough: the count publishes no other data.
std::size_t decodes_so_far() { return g_decodes.load(std::memory_order_relaxed); }

Result<ImageSize> header_size(std::span<std::uint8_t const> bytes, std::size_t max_pixels) {
    if (bytes.empty()) return fail("the image is empty");
    // stb takes the length as an int, so a longer input could not be passed on whole.
    if (bytes.size() > INT_MAX) return fail("the image is too large");
    int w = 0, h = 0, comp = 0;
    bool const named =
        is_webp(bytes) ? webp_info(bytes, w, h)
                       : stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp);
    if (!named) return fail("the image format is not supported");
    // Tested apart from the cap, since size_ok would also refuse a zero size and the message would
    // then call it too large.
    if (w <= 0 || h <= 0) return fail("the image names no size");
    if (!size_ok(w, h, max_pixels)) return fail("the image is too large");
    return ImageSize{w, h};
}

bool can_decode(std::span<std::uint8_t const> bytes, std::size_t max_pixels) {
    return header_size(bytes, max_pixels).has_value();
}

Result<RgbaImage> decode(std::span<std::uint8_t const> bytes, std::size_t max_pixels) {
    // Counted before any check, so refused and broken inputs count as well.
    g_decodes.fetch_add(1, std::memory_order_relaxed);
    auto const size = TRY(header_size(bytes, max_pixels));
    if (is_webp(bytes)) return decode_webp(bytes, max_pixels);
    int w = size.width, h = size.height, comp = 0;
    if (!png_data_fits(bytes, static_cast<std::size_t>(w), static_cast<std::size_t>(h)))
        return fail("the image holds more pixel data than its size");
    // The 4 asks stb for RGBA whatever the file holds; `comp` receives the file's own channel
    // count. The pointer frees stb's buffer on every return.
    std::unique_ptr<stbi_uc, void (*)(void*)> px(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp, 4),
        stbi_image_free);
    if (!px) return fail(std::string("the image could not be decoded: ") + stbi_failure_reason());
    RgbaImage out;
    out.width = w;
    out.height = h;
    out.pixels.assign(px.get(), px.get() + static_cast<std::size_t>(w) * h * 4);
    return out;
}

// An unchanged size returns a plain copy. Otherwise sizes below one are raised to one, so asking
// for 0 x 5 gives 1 x 5.
RgbaImage resize(RgbaImage const& img, int width, int height) {
    if (width == img.width && height == img.height) return img;
    RgbaImage out;
    out.width = std::max(1, width);
    out.height = std::max(1, height);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    // Strides of 0 mean tightly packed rows. Channel 3 is named as alpha, so colours are weighted
    // by it and transparent pixels do not bleed into edges.
    stbir_resize_uint8_srgb(img.pixels.data(), img.width, img.height, 0, out.pixels.data(), out.width,
                            out.height, 0, 4, 3, 0);
    return out;
}

Result<RgbaImage> rasterize_svg(std::span<std::uint8_t const> svg, int width, int height) {
    if (width <= 0 || height <= 0 || !size_ok(width, height, kMaxImagePixels)) return fail("bad icon size");
    auto lib = load_svg_library();
    if (!lib) return fail("icons cannot be drawn: " + lib.error().message);
    SvgLibrary const& svg_lib = **lib;
    GError* err = nullptr;
    RsvgHandle* handle = svg_lib.handle_new_from_data(svg.data(), svg.size(), &err);
    if (!handle) {
        std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        return fail("the SVG could not be read: " + msg);
    }
    // Cairo answers a size it cannot hold, or no memory, with a surface in an
    // error state that has no pixels to read.
    cairo_surface_t* surface = svg_lib.image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (auto status = svg_lib.surface_status(surface); status != CAIRO_STATUS_SUCCESS) {
        std::string why = svg_lib.status_to_string(status);
        svg_lib.surface_destroy(surface);
        svg_lib.object_unref(handle);
        return fail("the SVG could not be drawn: " + why);
    }
    cairo_t* cr = svg_lib.create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    bool ok = svg_lib.handle_render_document(handle, cr, &viewport, &err);
    std::string msg = err ? err->message : "";
    if (err) g_error_free(err);
    // Cairo records drawing errors in the context instead of returning them, so a render that
    // reports success is checked again here.
    if (ok && svg_lib.status(cr) != CAIRO_STATUS_SUCCESS) {
        ok = false;
        msg = svg_lib.status_to_string(svg_lib.status(cr));
    }
    // From here on, success and failure share one path, so that the context, surface and handle
    // are released in both cases.
    svg_lib.destroy(cr);
    // Pending drawing must reach memory before the pixels are read directly.
    svg_lib.surface_flush(surface);
    unsigned char const* data = ok ? svg_lib.image_surface_get_data(surface) : nullptr;
    if (ok && !data) {
        ok = false;
        msg = "no pixels to read";
    }
    RgbaImage out;
    if (ok) {
        out.width = width;
        out.height = height;
        out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
        // Cairo may pad its rows, so each row is found by the stride and not by width * 4.
        int stride = svg_lib.image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            auto const* row =
                reinterpret_cast<std::uint32_t const*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < width; ++x) {
                // Cairo keeps premultiplied ARGB in native order.
                std::uint32_t p = row[x];
                std::uint8_t a = p >> 24;
                // Undoes the premultiplication: red 64 at alpha 128 becomes 64 * 255 / 128 = 127.
                // Alpha 0 gives 0, which avoids dividing by zero.
                auto un = [a](std::uint32_t c) -> std::uint8_t {
                    return a ? static_cast<std::uint8_t>(c * 255 / a) : 0;
                };
                std::uint8_t* o = &out.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                o[0] = un((p >> 16) & 0xFF);
                o[1] = un((p >> 8) & 0xFF);
                o[2] = un(p & 0xFF);
                o[3] = a;
            }
        }
    }
    svg_lib.surface_destroy(surface);
    svg_lib.object_unref(handle);
    if (!ok) return fail("the SVG could not be drawn: " + msg);
    return out;
}

Result<std::vector<std::uint8_t>> encode_png(RgbaImage const& img) {
    if (img.width <= 0 || img.height <= 0) return fail("the image is empty");
    std::vector<std::uint8_t> out;
    // stb may hand over the file in several pieces, so each is appended to the vector passed as
    // context.
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        auto* d = static_cast<std::uint8_t*>(data);
        v->insert(v->end(), d, d + size);
    };
    if (!stbi_write_png_to_func(sink, &out, img.width, img.height, 4, img.pixels.data(), img.width * 4))
        return fail("the PNG could not be encoded");
    return out;
}

Result<void> write_png(std::string const& path, RgbaImage const& img) {
    // Encoded before the file is opened, because "wb" empties an existing file; an image that
    // cannot be encoded leaves it untouched.
    auto bytes = encode_png(img);
    if (!bytes) return fail(bytes.error().message);
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f) return fail("cannot write " + path);
    if (std::fwrite(bytes->data(), 1, bytes->size(), f.get()) != bytes->size())
        return fail("cannot write " + path);
    return {};
}

}  // namespace platform::ui::image
