// The window's icon is the project's SVG icon, drawn at run time.

#include "gui/window_icon.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "gui/window_icon_svg.h"
#include "test_support.h"

namespace vorlen::testing {
namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba pixel_at(const SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    const Uint8* p = row + x * 4;  // SDL_PIXELFORMAT_RGBA32: bytes r, g, b, a
    return {p[0], p[1], p[2], p[3]};
}

TEST(WindowIcon, BuiltInIconIsTheInstalledOne) {
    const auto installed =
        read_file(std::string(VORLEN_SOURCE_DIR) + "/data/vorlen-default-apps.svg");
    ASSERT_TRUE(installed.has_value());
    EXPECT_EQ(std::string(kWindowIconSvg), *installed);
}

TEST(WindowIcon, DrawnAtTheAskedSizeWithTransparentCornersAndTheLitTile) {
    for (const int size : {kWindowIconSize, 128, 32}) {
        SCOPED_TRACE(size);
        SDL_Surface* icon = render_window_icon(size);
        ASSERT_NE(icon, nullptr) << SDL_GetError();
        EXPECT_EQ(icon->w, size);
        EXPECT_EQ(icon->h, size);
        EXPECT_EQ(icon->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        // Outside the rounded card.
        EXPECT_EQ(pixel_at(icon, 0, 0).a, 0);
        EXPECT_EQ(pixel_at(icon, size - 1, size - 1).a, 0);
        // The card between the tiles: opaque and dark.
        const Rgba card = pixel_at(icon, size / 2, size / 2);
        EXPECT_EQ(card.a, 255);
        EXPECT_LT(card.r + card.g + card.b, 3 * 0x40);
        // The chosen tile, top left, is lit in the accent blue (just inside its corner).
        const Rgba tile = pixel_at(icon, size * 30 / 128, size * 28 / 128);
        EXPECT_EQ(tile.a, 255);
        EXPECT_GT(tile.b, tile.r + 0x40) << tile.r << "," << tile.g << "," << tile.b;
        SDL_FreeSurface(icon);
    }
}

}  // namespace
}  // namespace vorlen::testing
