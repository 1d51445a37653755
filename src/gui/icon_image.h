#pragma once
// A program's icon decoded from its file (PNG, SVG or XPM, with SDL2_image) and fitted into the
// square the screen draws it in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlen {

// The largest icon file read, and the largest picture a PNG or XPM may declare: icon themes
// ship nothing near either, and a small compressed file can declare gigabytes of pixels.
inline constexpr std::size_t kMaxIconFileSize = std::size_t{4} << 20;
inline constexpr int kMaxIconSide = 4096;

// Pixels in rows of bytes r, g, b, a (alpha not premultiplied), with no gap between rows.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool operator==(const IconImage&) const = default;
};

// The picture scaled, keeping its proportions, to fill a square of `side` pixels at its longer
// edge, and centred on a transparent square: each pixel is the average of the source area it
// covers, weighted by alpha so that transparent pixels give no colour to their neighbours.
[[nodiscard]] IconImage fit_icon(const IconImage& source, int side);

// The file decoded and fitted into a square of `side` pixels: an SVG drawn at that size, a PNG
// or XPM decoded whole and scaled. The kind comes from the file's first bytes (an SVG from its
// text or its ".svg" name). None when the file cannot be read, is larger than the limits, is of
// another kind or does not decode.
[[nodiscard]] std::optional<IconImage> load_icon_image(const std::string& path, int side);

// The same for bytes already read; `name` tells an SVG by its extension.
[[nodiscard]] std::optional<IconImage> decode_icon_image(std::string_view bytes,
                                                         std::string_view name, int side);

}  // namespace vorlen
