#include "gui/icon_textures.h"

#include <SDL_opengl.h>

#include "gui/icon_image.h"

namespace vorlen {

unsigned int icon_texture(const IconTextures* textures, std::string_view icon) {
    if (textures == nullptr || icon.empty()) return 0;
    const auto found = textures->textures.find(icon);
    return found == textures->textures.end() ? 0 : found->second.id;
}

void add_icon_texture(IconTextures& textures, const std::string& icon, const IconImage& image) {
    if (image.width <= 0 || image.height <= 0) return;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The font atlas's sampling state (linear, the default wrap), so that a software renderer
    // draws icons with the shader it already built for text instead of building another. An
    // icon is drawn at its own pixel size on whole pixels, so no sample reaches the far edge.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    const std::size_t bytes = std::size_t(image.width) * std::size_t(image.height) * 4;
    IconTexture& entry = textures.textures[icon];
    if (entry.id != 0) {
        glDeleteTextures(1, &entry.id);
        textures.bytes -= entry.bytes;
    }
    entry = {texture, bytes};
    textures.bytes += bytes;
}

void clear_icon_textures(IconTextures& textures) {
    for (auto& [icon, texture] : textures.textures) glDeleteTextures(1, &texture.id);
    textures.textures.clear();
    textures.asked.clear();
    textures.bytes = 0;
}

}  // namespace vorlen
