/*
 * Turns the desktop's scale settings into one factor for drawing the interface.
 * x11_interface_scale() fetches the raw settings for a window, and interface_scale() parses them,
 * chooses between them and rounds, working on text alone without a display.
 */
#include "gui/display_scale.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vorlen {

namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// The whole trimmed text must be a finite number above zero: "96x", "0", "-1", "inf" and empty
// text all give nullopt.
std::optional<double> number(std::string_view text) {
    text = trim(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(value) || value <= 0.0) return std::nullopt;
    return value;
}

// The value of the last "Xft.dpi:" line; the database text lists each resource once, but a
// later line would win in Xlib's own reading too.
std::optional<double> xft_dpi(std::string_view resources) {
    std::optional<double> dpi;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        // The last line may lack a newline; emptying the view then ends the loop.
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        line = trim(line);
        constexpr std::string_view kName = "Xft.dpi";
        if (!line.starts_with(kName)) continue;
        line.remove_prefix(kName.size());
        line = trim(line);
        if (!line.starts_with(':')) continue;
        // An unusable value leaves an earlier good one standing.
        if (const auto value = number(line.substr(1))) dpi = value;
    }
    return dpi;
}

}  // namespace

std::optional<float> interface_scale(std::string_view resources, const char* gdk_scale) {
    std::optional<double> scale;
    if (const auto dpi = xft_dpi(resources)) {
        scale = *dpi / 96.0;
    } else if (gdk_scale != nullptr) {
        // Reached also when Xft.dpi is present but unusable.
        scale = number(gdk_scale);
    }
    if (!scale) return std::nullopt;
    // 110 dpi gives 1.146, times 4 is 4.58, rounded to 5, so 1.25; 72 dpi gives 0.75, which the
    // clamp raises to 1.
    const double quarters = std::round(*scale * 4.0) / 4.0;
    return static_cast<float>(std::clamp(quarters, 1.0, 4.0));
}

float x11_interface_scale(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return 1.0f;
    }
    // Null when the display has no resource text, hence the check before it becomes a string_view.
    // Xlib owns the string; don't free it.
    const char* resources = XResourceManagerString(info.info.x11.display);
    return interface_scale(resources != nullptr ? resources : "", std::getenv("GDK_SCALE"))
        .value_or(1.0f);
}

}  // namespace vorlen
