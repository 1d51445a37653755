/*
 * Turns the bytes of an icon file into a square RGBA picture. load_icon_image reads the file and
 * hands it to decode_icon_image, which picks a decoder from the content and, for a PNG or XPM,
 * checks the declared size before any pixel is decoded. The decoded surface passes through
 * image_of, which brings it to one byte layout, and then through fit_icon, unless an SVG already
 * came out at the wanted size. Failures along the way end as an empty optional, and no state is
 * kept between calls.
 */
#include "gui/icon_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "paths/file_io.h"

namespace vorlen {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kXpmMarker = "/* XPM */";

// The caller must make sure that four bytes exist from `at`. The cast to an unsigned byte stops
// values above 0x7F from sign-extending into the higher bits. Bytes 00 00 01 00 give 256.
std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | std::uint8_t(bytes[at + i]);
    return value;
}

// The picture size a PNG's header declares; none when there is no header.
std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(std::string_view bytes) {
    // A PNG has 8 signature bytes, 4 of chunk length, 4 of chunk type (at 12), then width (at 16)
    // and height (at 20), so 24 bytes are the least that hold both sides.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    return std::pair{big_endian(bytes, 16), big_endian(bytes, 20)};
}

// The width and height at the start of an XPM's first string; none when they cannot be read.
std::optional<std::pair<long, long>> xpm_size(std::string_view bytes) {
    const std::size_t quote = bytes.find('"');
    if (quote == std::string_view::npos) return std::nullopt;
    // The copy ends in a zero byte, which strtol needs and a string_view does not promise. For "48
    // 32 5 1" the two calls read 48 and 32.
    const std::string values(bytes.substr(quote + 1, 64));
    char* end = nullptr;
    const long width = std::strtol(values.c_str(), &end, 10);
    if (end == values.c_str()) return std::nullopt;
    const char* rest = end;
    const long height = std::strtol(rest, &end, 10);
    if (end == rest) return std::nullopt;
    return std::pair{width, height};
}

// The wide parameters take both the unsigned 32-bit sides of a PNG and the long sides of an XPM
// unchanged, so a huge PNG side cannot turn negative on the way in.
bool side_ok(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxIconSide && height <= kMaxIconSide;
}

// The surface's pixels as an IconImage, through one known layout.
std::optional<IconImage> image_of(SDL_Surface* decoded) {
    // Takes ownership of the surface and frees it on each path. Null is expected here: it stands
    // for a refused size, an unknown kind or a failed decode.
    if (decoded == nullptr) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (rgba == nullptr) return std::nullopt;
    IconImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(std::size_t(rgba->w) * std::size_t(rgba->h) * 4);
    const bool locked = SDL_MUSTLOCK(rgba) ? SDL_LockSurface(rgba) == 0 : true;
    if (locked) {
        // Copied row by row because a surface's pitch can be larger than four bytes times its
        // width, while IconImage has no gaps.
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            std::copy_n(
                row, std::size_t(rgba->w) * 4,
                image.rgba.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(rgba->w) * 4));
        }
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    // Tested only after the surface is freed, so that a failed lock does not leak it.
    if (!locked || image.width <= 0 || image.height <= 0) return std::nullopt;
    return image;
}

}  // namespace

IconImage fit_icon(const IconImage& source, int side) {
    IconImage out;
    out.width = side;
    out.height = side;
    // The square starts fully transparent, so the margins around the picture and the skipped
    // pixels need no writing.
    out.rgba.assign(std::size_t(side) * std::size_t(side) * 4, 0);
    if (side <= 0 || source.width <= 0 || source.height <= 0 ||
        source.rgba.size() < std::size_t(source.width) * std::size_t(source.height) * 4) {
        return out;
    }
    // The scaled picture's size and place in the square.
    const double scale = double(side) / double(std::max(source.width, source.height));
    // The lower bound of 1 keeps a very thin picture visible and the steps below free of a
    // division by zero: 1000x1 in a side of 16 gives a height of 0.016, rounded to 0 and raised to
    // 1.
    const int width = std::clamp(int(std::lround(source.width * scale)), 1, side);
    const int height = std::clamp(int(std::lround(source.height * scale)), 1, side);
    const int left = (side - width) / 2;
    const int top = (side - height) / 2;
    // Source pixels per drawn pixel. A 48-pixel width drawn at 32 gives 1.5, so drawn column 1
    // covers source columns 1.5 to 3.
    const double step_x = double(source.width) / width;
    const double step_y = double(source.height) / height;
    for (int y = 0; y < height; ++y) {
        const double y0 = y * step_y, y1 = (y + 1) * step_y;
        for (int x = 0; x < width; ++x) {
            const double x0 = x * step_x, x1 = (x + 1) * step_x;
            double r = 0, g = 0, b = 0, a = 0, area = 0;
            for (int sy = int(y0); sy < int(std::ceil(y1)) && sy < source.height; ++sy) {
                // The part of this source row inside the covered span. For a span of 1.5 to 3, row
                // 1 counts 0.5 and row 2 counts 1.
                const double cover_y = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = int(x0); sx < int(std::ceil(x1)) && sx < source.width; ++sx) {
                    const double cover =
                        cover_y * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    if (cover <= 0) continue;
                    const std::uint8_t* p =
                        &source
                             .rgba[(std::size_t(sy) * std::size_t(source.width) + std::size_t(sx)) *
                                   4];
                    const double alpha = p[3] / 255.0;
                    r += cover * alpha * p[0];
                    g += cover * alpha * p[1];
                    b += cover * alpha * p[2];
                    a += cover * alpha;
                    area += cover;
                }
            }
            std::uint8_t* q =
                &out.rgba[(std::size_t(top + y) * std::size_t(side) + std::size_t(left + x)) * 4];
            // Nothing visible was covered: the pixel stays transparent, and the divisions by `a`
            // and `area` below are avoided.
            if (area <= 0 || a <= 0) continue;
            const auto channel = [](double v) {
                return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
            };
            // The sums were weighted by alpha, so dividing by the alpha sum gives back plain
            // colour. An area half opaque red and half transparent stays full red, with alpha 0.5
            // * 255 rounded to 128.
            q[0] = channel(r / a);
            q[1] = channel(g / a);
            q[2] = channel(b / a);
            q[3] = channel(a / area * 255.0);
        }
    }
    return out;
}

std::optional<IconImage> decode_icon_image(std::string_view bytes, std::string_view name,
                                           int side) {
    if (side <= 0 || side > kMaxIconSide || bytes.empty() || bytes.size() > kMaxIconFileSize) {
        return std::nullopt;
    }
    // The file size limit checked above makes the cast to int fit. The stream reads the caller's
    // bytes in place, so they must outlive it.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (source == nullptr) return std::nullopt;
    SDL_Surface* decoded = nullptr;
    bool drawn_at_size = false;
    if (bytes.starts_with(kPngSignature)) {
        const auto size = png_size(bytes);
        // A refused size leaves `decoded` null, which image_of turns into an empty result.
        if (size && side_ok(size->first, size->second)) decoded = IMG_LoadPNG_RW(source);
    } else if (bytes.starts_with(kXpmMarker)) {
        const auto size = xpm_size(bytes);
        if (size && side_ok(size->first, size->second)) decoded = IMG_LoadXPM_RW(source);
    } else if (name.ends_with(".svg") || IMG_isSVG(source) != 0) {
        decoded = IMG_LoadSizedSVG_RW(source, side, side);
        drawn_at_size = true;
    }
    SDL_RWclose(source);
    std::optional<IconImage> image = image_of(decoded);
    if (!image) return std::nullopt;
    if (drawn_at_size && image->width == side && image->height == side) return image;
    // A picture that already has the wanted size passes through with steps of 1, each visible
    // pixel covering only itself.
    return fit_icon(*image, side);
}

std::optional<IconImage> load_icon_image(const std::string& path, int side) {
    const std::optional<std::string> bytes = read_whole_file(path, nullptr, kMaxIconFileSize);
    if (!bytes) return std::nullopt;
    return decode_icon_image(*bytes, path, side);
}

}  // namespace vorlen
