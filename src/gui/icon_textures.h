#pragma once
// The programs' icons as OpenGL textures, one per Icon value, all of one side in pixels: made
// and freed on the drawing thread, from the pictures the loader hands over.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace vorlen {

struct IconImage;

struct IconTexture {
    unsigned int id = 0;    // the OpenGL texture name
    std::size_t bytes = 0;  // its pixels' bytes
};

struct IconTextures {
    int side = 0;  // pixels of every texture; 0 before any was asked for
    // The OpenGL texture of every icon that arrived with a picture.
    std::map<std::string, IconTexture, std::less<>> textures;
    // Every Icon value asked of the loader at this side, arrived or not.
    std::set<std::string, std::less<>> asked;
    // The bytes of the textures' pixels, counted as uploaded (four a pixel).
    std::size_t bytes = 0;
};

// The texture of an icon; 0 when the icon has none (yet), or there are no textures at all.
[[nodiscard]] unsigned int icon_texture(const IconTextures* textures, std::string_view icon);

// Uploads the picture as the icon's texture (replacing one of the same name). Needs the window's
// OpenGL context current.
void add_icon_texture(IconTextures& textures, const std::string& icon, const IconImage& image);

// Frees every texture and forgets what was asked; `side` stays.
void clear_icon_textures(IconTextures& textures);

}  // namespace vorlen
