// Icons decoded from PNG, SVG and XPM files written by the test, and fitted into their square.

#include "gui/icon_image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace vorlen {
namespace {

using testing::TempDir;

// Each test puts a small picture into a temporary folder, has load_icon_image turn it into a
// square RGBA image of a given side, and checks chosen pixels of the result. The pictures come
// from write_png, from two text constants, or from damaged bytes that must give no image. The
// pixels are fetched through `at` as Rgba values, which compare field by field and print
// themselves when an expectation fails. The last test skips files and hands raw pixels to
// fit_icon, so that the averaging can be checked with exact numbers.
struct Rgba {
    // These are ints, though the source bytes are std::uint8_t, because a stream prints a
    // std::uint8_t as a character and a failure message would be unreadable.
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Rgba;
// without it a failed comparison shows raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// The pixel offset assumes rows without padding, four bytes a pixel: in an image 16 wide, (8, 4)
// starts at byte (4 * 16 + 8) * 4 = 288. The caller keeps x and y inside the image.
Rgba at(const IconImage& image, int x, int y) {
    const std::uint8_t* p =
        &image.rgba[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Writes a PNG with SDL2_image: opaque red, its left `clear` columns transparent.
void write_png(const std::string& path, int width, int height, int clear) {
    // RGBA32 means the byte order R, G, B, A in memory on little- and big-endian machines alike,
    // so the loop below can store the channels by index.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // A failed ASSERT returns from this helper alone, not from the test that called it, and it
    // compiles only because the helper returns void.
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, in bytes, since SDL may pad a row beyond width * 4.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = row + x * 4;
            p[0] = 255;
            p[1] = 0;
            p[2] = 0;
            // With width 48 and clear 24, columns 0 to 23 are transparent and 24 to 47 opaque. The
            // clear pixels keep their red, so the tests look only at alpha there.
            p[3] = x < clear ? 0 : 255;
        }
    }
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(surface);
}

// Blue on the left half, nothing on the right.
constexpr std::string_view kHalfBlueSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
    "<rect x=\"0\" y=\"0\" width=\"32\" height=\"64\" fill=\"#0000ff\"/></svg>\n";

// A 4 x 4 picture: green top half, transparent bottom half.
constexpr std::string_view kGreenXpm =
    "/* XPM */\n"
    "static char * green_xpm[] = {\n"
    "\"4 4 2 1\",\n"
    "\". c None\",\n"
    "\"# c #00FF00\",\n"
    "\"####\",\n"
    "\"####\",\n"
    "\"....\",\n"
    "\"....\"};\n";

TEST(IconImage, PngIsDecodedAndScaledToTheSquare) {
    TempDir tmp;
    const std::string path = tmp.file("gthumb.png");
    write_png(path, 48, 48, 24);
    // 13 and 26 shrink the 48-pixel picture and 64 enlarges it. At 13 the edge falls at 6.5,
    // inside column 6, so the checks below use the outermost columns, which no blending at the
    // edge reaches.
    for (const int side : {13, 26, 64}) {
        SCOPED_TRACE(side);
        const auto image = load_icon_image(path, side);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, side);
        EXPECT_EQ(image->height, side);
        EXPECT_EQ(image->rgba.size(), std::size_t(side * side * 4));
        EXPECT_EQ(at(*image, 0, side / 2).a, 0);
        EXPECT_EQ(at(*image, side - 1, side / 2), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(at(*image, side - 1, 0), (Rgba{255, 0, 0, 255}));
    }
}

TEST(IconImage, SvgIsDrawnAtEachSizeAskedFor) {
    TempDir tmp;
    const std::string path = tmp.write("icons/atril.svg", kHalfBlueSvg);
    for (const int side : {16, 40}) {
        SCOPED_TRACE(side);
        const auto image = load_icon_image(path, side);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, side);
        EXPECT_EQ(image->height, side);
        EXPECT_EQ(at(*image, 1, side / 2), (Rgba{0, 0, 255, 255}));
        // The blue ends at side / 2, so two columns before it (6 of 16, 18 of 40) is clear of a
        // smoothed edge. The bottom row shows that the drawing fills the full height.
        EXPECT_EQ(at(*image, side / 2 - 2, side - 1), (Rgba{0, 0, 255, 255}));
        EXPECT_EQ(at(*image, side - 2, side / 2).a, 0);
    }
    // An SVG is known by its text too, whatever its name.
    const std::string unnamed = tmp.write("icons/atril-icon", kHalfBlueSvg);
    const auto image = load_icon_image(unnamed, 16);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(at(*image, 1, 8), (Rgba{0, 0, 255, 255}));
}

TEST(IconImage, XpmIsDecodedAndScaled) {
    TempDir tmp;
    const std::string path = tmp.write("pixmaps/xterm.xpm", kGreenXpm);
    // Going from 4 to 8 doubles each pixel exactly: source rows 0 and 1 become rows 0 to 3, and
    // rows 2 and 3 become 4 to 7. Rows 3 and 4 therefore meet without a blended row between them.
    const auto image = load_icon_image(path, 8);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 8);
    for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(at(*image, x, 0), (Rgba{0, 255, 0, 255}));
        EXPECT_EQ(at(*image, x, 3), (Rgba{0, 255, 0, 255}));
        EXPECT_EQ(at(*image, x, 4).a, 0);
        EXPECT_EQ(at(*image, x, 7).a, 0);
    }
}

TEST(IconImage, AWidePictureIsCentredKeepingItsProportions) {
    TempDir tmp;
    const std::string path = tmp.file("wide.png");
    write_png(path, 32, 16, 0);
    const auto image = load_icon_image(path, 16);
    ASSERT_TRUE(image.has_value());
    // 16 x 8 in the middle of 16 x 16: rows 4 to 11.
    EXPECT_EQ(at(*image, 8, 3).a, 0);
    // Rows 4 and 11 are the first and last of the picture, checked against the transparent rows 3
    // and 12 just outside. Column 0 in row 11 shows that the full width is used.
    EXPECT_EQ(at(*image, 8, 4), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(*image, 0, 11), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(*image, 8, 12).a, 0);
}

TEST(IconImage, MissingCorruptForeignAndOversizedFilesGiveNothing) {
    TempDir tmp;
    std::string huge_png = "\x89PNG\r\n\x1a\n";
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    huge_png += std::string("\0\0\0\x0dIHDR", 8);
    huge_png += std::string("\0\x01\x86\xa0\0\x01\x86\xa0", 8);  // 100000 x 100000
    huge_png += std::string(64, '\0');
    struct Case {
        const char* what;
        std::string name;
        std::optional<std::string> content;  // none: no file
    };
    // The last case begins with the complete drawing that loads in the SVG test, so only its size
    // can be the reason for refusal: the spaces alone reach kMaxIconFileSize.
    const Case cases[] = {
        {"missing", "missing.png", std::nullopt},
        {"empty", "empty.png", std::string()},
        {"corrupt png", "broken.png", std::string("\x89PNG\r\n\x1a\n") + std::string(100, 'x')},
        {"text named png", "text.png", std::string("hello, not a picture\n")},
        {"corrupt svg", "broken.svg", std::string("<svg width=\"10\" height=")},
        {"corrupt xpm", "broken.xpm", std::string("/* XPM */\nstatic char * x[] = {\n\"4 4 9")},
        {"huge xpm", "huge.xpm",
         std::string("/* XPM */\nstatic char * x[] = {\n\"90000 90000 1 1\",\n")},
        {"huge png", "huge.png", huge_png},
        {"a bitmap of another kind", "other.png", std::string("BM") + std::string(100, '\0')},
        {"too large a file", "large.svg",
         std::string(kHalfBlueSvg) + std::string(kMaxIconFileSize, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty string still counts as content and makes a file of zero bytes; only nullopt
        // leaves the file out.
        const std::string path = c.content ? tmp.write(c.name, *c.content) : tmp.file(c.name);
        EXPECT_EQ(load_icon_image(path, 16), std::nullopt);
    }
    // A folder is no icon.
    EXPECT_EQ(load_icon_image(tmp.path(), 16), std::nullopt);
}

TEST(IconImage, ScalingAveragesCoveredAreaWithoutDarkeningEdges) {
    // Three opaque red pixels and one transparent black one, down to one pixel: red, three
    // quarters covered. Black must not bleed into the colour.
    IconImage source{2, 2, {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}};
    // Colour is weighted by alpha: red is 3 * 255 * 255 / (3 * 255) = 255, where a plain mean
    // would give 191. Alpha itself is the plain mean, 765 / 4 = 191.25, cut to 191.
    const IconImage one = fit_icon(source, 1);
    EXPECT_EQ(at(one, 0, 0), (Rgba{255, 0, 0, 191}));
    // Up: every pixel of a 1 x 1 picture is the same.
    const IconImage up = fit_icon(IconImage{1, 1, {10, 20, 30, 255}}, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(at(up, x, y), (Rgba{10, 20, 30, 255}));
    }
    // Nothing to scale: a transparent square.
    const IconImage empty = fit_icon(IconImage{}, 4);
    EXPECT_EQ(empty.rgba, std::vector<std::uint8_t>(64, 0));
}

}  // namespace
}  // namespace vorlen
