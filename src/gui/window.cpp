// The selector window: SDL2 opens it and delivers its events, OpenGL 3 draws, ImGui lays out.
//
// Index:
//   - process settings held for the window's life (locale, environment)
//   - Window: the SDL window, its GL context and ImGui, torn down in reverse order; the
//     programs' icons, asked of their thread after each frame and made textures as they arrive
//   - run_selector: checks, creation, the frame loop, Apply on its own thread

#include "gui/window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>

#include "gui/apply_runner.h"
#include "gui/display_scale.h"
#include "gui/event_input.h"
#include "gui/fonts.h"
#include "gui/icon_loader.h"
#include "gui/icon_textures.h"
#include "gui/icon_theme.h"
#include "gui/keyboard.h"
#include "gui/option_icon.h"
#include "gui/option_list.h"
#include "gui/screen.h"
#include "gui/selector_app.h"
#include "gui/window_fit.h"
#include "gui/window_icon.h"
#include "paths/file_io.h"

namespace vorlen {

namespace {

// ---- process settings -----------------------------------------------------------------------

// Sets an environment variable and puts the old value back when it dies.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// SDL writes the title into _NET_WM_NAME as UTF-8 only under a UTF-8 character type; without it
// the em dash comes out garbled. Only LC_CTYPE changes, so messages and numbers are untouched.
class ScopedUtf8Ctype {
  public:
    ScopedUtf8Ctype() {
        if (const char* old = std::setlocale(LC_CTYPE, nullptr)) old_ = old;
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    ~ScopedUtf8Ctype() {
        if (!old_.empty()) std::setlocale(LC_CTYPE, old_.c_str());
    }
    ScopedUtf8Ctype(const ScopedUtf8Ctype&) = delete;
    ScopedUtf8Ctype& operator=(const ScopedUtf8Ctype&) = delete;

  private:
    std::string old_;
};

std::string sdl_error(std::string_view what) {
    std::string text(what);
    const char* detail = SDL_GetError();
    if (detail != nullptr && *detail != '\0') {
        text += ": ";
        text += detail;
    }
    return text;
}

// ---- Window ---------------------------------------------------------------------------------

Key key_of(SDL_Keycode code) {
    switch (code) {
        case SDLK_TAB:
        case SDLK_KP_TAB:
            return Key::tab;
        case SDLK_ESCAPE:
            return Key::escape;
        case SDLK_SPACE:
            return Key::space;
        case SDLK_q:
            return Key::q;
        case SDLK_w:
            return Key::w;
        default:
            return Key::other;
    }
}

// A fingerprint of a frame's draw data: the vertices, indices and commands of every list and
// the size they are drawn at. Equal fingerprints draw equal pixels.
std::uint64_t fingerprint(const ImDrawData& data) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&](const void* bytes, std::size_t size) {
        const std::string_view view(static_cast<const char*>(bytes), size);
        hash = (hash ^ std::hash<std::string_view>{}(view)) * 1099511628211ull;
    };
    const float sizes[] = {data.DisplayPos.x, data.DisplayPos.y, data.DisplaySize.x,
                           data.DisplaySize.y, data.FramebufferScale.x, data.FramebufferScale.y};
    mix(sizes, sizeof sizes);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        mix(list->VtxBuffer.Data, std::size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        mix(list->IdxBuffer.Data, std::size_t(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            const std::uintptr_t fields[] = {
                std::uintptr_t(cmd.TextureId), cmd.VtxOffset, cmd.IdxOffset, cmd.ElemCount,
                std::uintptr_t(reinterpret_cast<const void*>(cmd.UserCallback))};
            mix(fields, sizeof fields);
            mix(&cmd.ClipRect, sizeof cmd.ClipRect);
        }
    }
    return hash;
}

class Window {
  public:
    Window() = default;
    ~Window() {
        // The icons' thread ends before SDL, which it wakes the loop through; their textures go
        // while the OpenGL context is there.
        icon_loader_.reset();
        if (context_ != nullptr) clear_icon_textures(icons_);
        if (opengl_backend_) ImGui_ImplOpenGL3_Shutdown();
        if (sdl_backend_) ImGui_ImplSDL2_Shutdown();
        if (imgui_) ImGui::DestroyContext();
        if (context_ != nullptr) SDL_GL_DeleteContext(context_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        if (sdl_) SDL_Quit();
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window; an error text when it cannot.
    std::optional<std::string> open() {
        // The last resort of SDL when no display answers is its invisible "offscreen" driver, with
        // which the window would never show and the process never end. Ask for the real ones.
        if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER,
                        std::getenv("WAYLAND_DISPLAY") != nullptr ? "wayland,x11" : "x11");
        }
        // A settings window, not a game: let the screensaver run and the compositor composite.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // Video only: the joystick and sensor subsystems would make SDL poll while idle.
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return sdl_error("cannot start SDL video");
        sdl_ = true;
        icon_event_ = SDL_RegisterEvents(1);
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string_view name = driver != nullptr ? driver : "";
        if (name != "x11" && name != "wayland") {
            return "no X11 or Wayland display answered (video driver \"" + std::string(name) +
                   "\")";
        }

        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // Hidden until it has its scaled size, so it maps once at the size it keeps.
        constexpr Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                                 SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
        window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   kInitialWidth, kInitialHeight, flags);
        if (window_ == nullptr) return sdl_error("cannot open the window");
        // On X11 the window's size is in pixels: it is scaled here, and the layout in points is
        // mapped onto it in every frame. Wayland scales the window itself.
        ui_scale_ = x11_interface_scale(window_);
        const auto scaled = [&](int points) { return int(std::lround(float(points) * ui_scale_)); };
        const auto place = [&] {
            place_window(window_, scaled(kInitialWidth), scaled(kInitialHeight),
                         scaled(kMinimumWidth), scaled(kMinimumHeight));
        };
        place();
        set_window_icon(window_);
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) return sdl_error("cannot create the OpenGL context");
        if (SDL_GL_MakeCurrent(window_, context_) != 0) {
            return sdl_error("cannot use the OpenGL context");
        }

        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        imgui_ = true;
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // nothing of the window is remembered between runs
        io.LogFilename = nullptr;
        // The arrow keys, Enter, Space and Escape work the widgets; Tab is ours (keyboard.h).
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        if (!ImGui_ImplSDL2_InitForOpenGL(window_, context_)) return "cannot start ImGui for SDL";
        sdl_backend_ = true;
        if (!ImGui_ImplOpenGL3_Init("#version 150")) return "cannot start ImGui for OpenGL";
        opengl_backend_ = true;
        characters_ = base_characters();
        SDL_ShowWindow(window_);
        // A window manager's frame is known once the window is mapped: the framed window must
        // fit too.
        FrameBorders frame;
        if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom,
                                     &frame.right) == 0 &&
            (frame.top | frame.left | frame.bottom | frame.right) != 0) {
            place();
        }
        return std::nullopt;
    }

    // Rasterises the fonts again when the output's scale changed, when the screen is about to
    // show characters the atlas lacks, and the first time, so text stays sharp on a HiDPI
    // output while the layout stays in logical points.
    void update_fonts(const SelectorApp& app) {
        int window_width = 0, window_height = 0, drawable_width = 0, drawable_height = 0;
        SDL_GetWindowSize(window_, &window_width, &window_height);
        SDL_GL_GetDrawableSize(window_, &drawable_width, &drawable_height);
        float scale = window_width > 0 ? float(drawable_width) / float(window_width) : 1.0f;
        if (scale <= 0.0f) scale = 1.0f;
        scale *= ui_scale_;
        const bool new_characters = collect_screen_characters(app, characters_);
        if (scale == font_scale_ && !new_characters && font_files_) return;
        if (new_characters || !font_files_) font_files_ = find_font_files(characters_);
        font_scale_ = scale;
        ImGuiIO& io = ImGui::GetIO();
        // Only the font texture is replaced; the shader program and buffers, made once with the
        // first atlas, stay. (Making them again while frames are drawn left the renderer in an
        // invalid state; making them before the first atlas would build an atlas of ImGui's own
        // font.)
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        load_screen_fonts(*io.Fonts, *font_files_, scale, characters_);
        io.FontGlobalScale = 1.0f / scale;
        if (device_objects_) {
            ImGui_ImplOpenGL3_CreateFontsTexture();
        } else {
            device_objects_ = ImGui_ImplOpenGL3_CreateDeviceObjects();
        }
        // The glyphs live on in the fonts and the pixels in the texture: free the copies.
        io.Fonts->ClearTexData();
        io.Fonts->ClearInputData();
        redraw_ = true;
    }

    // Whether the event is the icons' thread saying that icons arrived.
    bool is_icon_event(const SDL_Event& event) const {
        return icon_event_ != Uint32(-1) && event.type == icon_event_;
    }

    // Makes textures of the icons that arrived; the frame that follows shows them.
    void take_icons() {
        if (!icon_loader_) return;
        bool added = false;
        for (const LoadedIcon& loaded : icon_loader_->take_arrived()) {
            // One asked for at a scale the window has since left is dropped.
            if (loaded.request.side != icons_.side || !icons_.asked.contains(loaded.request.name)) {
                continue;
            }
            if (!loaded.image) continue;
            add_icon_texture(icons_, loaded.request.name, *loaded.image);
            added = true;
        }
        // The benchmark reads the icons' own bytes apart from the rest of the memory.
        if (const char* report = std::getenv("VORLEN_ICON_BYTES_FILE");
            added && report != nullptr) {
            (void)replace_file(report, std::to_string(icons_.bytes) + "\n");
        }
    }

    // Asks the icons' thread for every icon the option lists show that it was not asked for at
    // this scale yet; the thread starts with the first such request, after the first frame.
    void request_icons(const SelectorApp& app) {
        const int side = std::max(1, int(std::lround(kOptionIconSize * font_scale_)));
        if (side != icons_.side) {
            clear_icon_textures(icons_);
            icons_.side = side;
        }
        const int scale = std::max(1, int(std::ceil(font_scale_)));
        std::vector<IconRequest> wanted;
        for (const auto& options : app.options) {
            for (const OptionRow& row : options) {
                if (row.icon.empty() || icons_.asked.contains(row.icon)) continue;
                icons_.asked.insert(row.icon);
                wanted.push_back({row.icon, int(kOptionIconSize), scale, side});
            }
        }
        if (wanted.empty()) return;
        if (!icon_loader_) {
            const Uint32 event_type = icon_event_;
            icon_loader_ = std::make_unique<IconLoader>(
                IconSearch{user_icon_theme(), icon_base_folders()}, [event_type] {
                    if (event_type == Uint32(-1)) return;
                    SDL_Event event{};
                    event.type = event_type;
                    SDL_PushEvent(&event);
                });
        }
        icon_loader_->request(std::move(wanted));
    }

    // Takes the window off the screen at once; the process may still have work to end.
    void hide() {
        if (window_ != nullptr) SDL_HideWindow(window_);
    }

    // Passes one event to ImGui; false when it asks the window to close.
    bool handle(const SDL_Event& event) {
        if (is_icon_event(event)) {
            take_icons();
            return true;
        }
        // A key SDL never said was released is let go of before another key's press.
        const int let_go = take_event(input_, event);
        if (let_go >= 0 && let_go < int(IM_ARRAYSIZE(ImGui::GetIO().KeysDown))) {
            ImGui::GetIO().KeysDown[let_go] = false;
        }
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            const Uint16 mods = event.key.keysym.mod;
            const bool list_open = !ImGui::GetCurrentContext()->OpenPopupStack.empty();
            switch (key_action(key_of(event.key.keysym.sym), event.type == SDL_KEYDOWN,
                               (mods & KMOD_CTRL) != 0, (mods & KMOD_SHIFT) != 0, list_open,
                               list_filter_active())) {
                case KeyAction::pass:
                    break;
                case KeyAction::swallow:
                    return true;
                case KeyAction::focus_next:
                    move_focus(+1);
                    return true;
                case KeyAction::focus_previous:
                    move_focus(-1);
                    return true;
                case KeyAction::close_window:
                    return false;
                case KeyAction::clear_filter:
                    clear_list_filter();
                    redraw_ = true;
                    return true;
            }
        }
        if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // On Wayland with a decoration plugin, the compositor's first configure of the
                // decorated window comes after it was shown, as a move; a frame drawn before it
                // never shows.
                case SDL_WINDOWEVENT_MOVED:
                    redraw_ = true;  // the window's pixels are not ours to keep
                    break;
                default:
                    break;
            }
        }
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_QUIT) return false;
        return !(event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                 event.window.windowID == SDL_GetWindowID(window_));
    }

    // The shortest time between two frames: one display refresh, 60 a second when the display
    // does not say.
    Uint64 frame_interval_ms() const {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        int rate = 0;
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) rate = mode.refresh_rate;
        if (rate <= 0) rate = 60;
        return Uint64(std::max(1, 1000 / rate));
    }

    void draw(SelectorApp& app) {
        update_fonts(app);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        // The layout is in points: the window's pixels are the interface scale times as many.
        if (ui_scale_ != 1.0f) {
            io.DisplaySize = ImVec2(io.DisplaySize.x / ui_scale_, io.DisplaySize.y / ui_scale_);
            io.DisplayFramebufferScale = ImVec2(io.DisplayFramebufferScale.x * ui_scale_,
                                                io.DisplayFramebufferScale.y * ui_scale_);
        }
        // The pointer, its buttons and the modifiers as the events that led to this frame left
        // them, over what the back end read from SDL's state of the moment (event_input.h).
        const FrameInput input = frame_input(input_, ui_scale_);
        io.MousePos = input.pointer_valid ? ImVec2(input.pointer_x, input.pointer_y)
                                          : ImVec2(-FLT_MAX, -FLT_MAX);
        for (std::size_t i = 0; i < input.mouse_down.size(); ++i) {
            io.MouseDown[i] = input.mouse_down[i];
        }
        io.KeyShift = input.shift;
        io.KeyCtrl = input.ctrl;
        io.KeyAlt = input.alt;
        io.KeySuper = input.super;
        // ImGui 1.86 activates with Space only; Enter works the focused button or picker too.
        if (input.activate) io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
        ImGui::NewFrame();
        selector_frame(app, &icons_);
        ImGui::Render();
        // A frame that would put the same pixels on screen is not handed to OpenGL: under
        // software rendering that is most of a frame's cost, and a pointer moving inside one
        // widget changes nothing.
        const std::uint64_t print = fingerprint(*ImGui::GetDrawData());
        if (!redraw_ && print == last_fingerprint_) return;
        redraw_ = false;
        last_fingerprint_ = print;
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window_);
    }

  private:
    bool sdl_ = false, imgui_ = false, sdl_backend_ = false, opengl_backend_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    float ui_scale_ = 1.0f;
    EventInput input_;
    std::optional<FontFiles> font_files_;
    CharacterSet characters_;
    float font_scale_ = 0.0f;
    bool device_objects_ = false;
    bool redraw_ = true;
    std::uint64_t last_fingerprint_ = 0;
    Uint32 icon_event_ = Uint32(-1);
    IconTextures icons_;
    std::unique_ptr<IconLoader> icon_loader_;
};

// Frames drawn after each batch of events: ImGui counts a click on the frame after the press,
// and a popup opened by a frame appears on the next one.
constexpr int kFramesPerBatch = 3;

// ImGui 1.86 keeps only the state of a button or key, not its changes: a press and its release
// taken before the same frame would cancel out. A frame is drawn after each of them, and the
// events behind it wait in SDL's queue until the frames of its batch are drawn: a list opened
// by Enter takes the keyboard only a frame or two later, and an arrow key taken before that
// would be spent on the list's first focus instead of moving in it.
bool ends_batch(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return true;
        default:
            return false;
    }
}

// Tells the tests what the status row says: the whole message, written again when it changes.
void report_status(const SelectorApp& app, std::string& reported) {
    const char* report = std::getenv("VORLEN_STATUS_FILE");
    if (report == nullptr || app.status_text == reported) return;
    reported = app.status_text;
    (void)replace_file(report, reported + "\n");
}

std::optional<std::string> run_window() {
    // SDL 2.26 has no hint for the application id; both the X11 WM_CLASS and the Wayland app id
    // follow these variables, which must be set before SDL starts.
    const ScopedEnv x11_class("SDL_VIDEO_X11_WMCLASS", kApplicationId);
    const ScopedEnv wayland_class("SDL_VIDEO_WAYLAND_WMCLASS", kApplicationId);
    const ScopedUtf8Ctype utf8;

    Window window;
    if (auto error = window.open()) return error;
    // The creation hook: the model exists from here until the window closes.
    SelectorApp app = SelectorApp::create();
    const Uint64 interval = window.frame_interval_ms();

    // Apply runs on its own thread, which wakes the loop with this event when a category starts
    // and when it ends. It is declared after the window, so it ends first: a closed window waits
    // there for the category under way.
    const Uint32 apply_event = SDL_RegisterEvents(1);
    ApplyRunner apply_runner([apply_event] {
        if (apply_event == Uint32(-1)) return;
        SDL_Event event{};
        event.type = apply_event;
        SDL_PushEvent(&event);
    });
    app.apply_elsewhere = apply_event != Uint32(-1);
    std::string reported_status;
    // Shows what the Apply thread has done since the last frame.
    const auto follow_apply = [&] {
        if (std::optional<SelectorApp> done = apply_runner.take_finished()) {
            app.take_applied(std::move(*done));
            app.applying = false;
        } else if (app.applying) {
            app.set_status(applying_text(apply_runner.current()), false);
        }
    };

    // The loop sleeps in SDL_WaitEvent and never draws on its own: an idle window costs nothing.
    // Every pending event is taken before a frame (up to a press or release, which a frame must
    // see on its own, and whose batch is drawn whole before the next event is taken), and frames
    // are at least one display refresh apart: a stream of pointer motion costs at most one frame
    // per refresh, however fast it comes; keys typed however fast are each handled in turn.
    int frames_left = kFramesPerBatch;
    int settling = 0;  // frames still to draw after a press or release before taking more
    bool open = true;
    Uint64 last_frame = 0;
    // Takes one event; true when a frame must see it before the next event is taken.
    const auto take = [&](const SDL_Event& event) {
        if (apply_event != Uint32(-1) && event.type == apply_event) {
            follow_apply();
            frames_left = std::max(frames_left, 1);
            return false;
        }
        open = window.handle(event);
        // Arrived icons change nothing but their own pixels: one frame shows them.
        if (window.is_icon_event(event)) {
            frames_left = std::max(frames_left, 1);
            return false;
        }
        frames_left = kFramesPerBatch;
        return ends_batch(event);
    };
    while (open) {
        SDL_Event event;
        bool batch_ends = false;
        const bool taking = settling == 0;
        if (taking) {
            if (frames_left == 0) {
                if (SDL_WaitEvent(&event) == 0) return sdl_error("cannot wait for events");
                batch_ends = take(event);
            }
            while (open && !batch_ends && SDL_PollEvent(&event) != 0) batch_ends = take(event);
        } else {
            --settling;
        }
        // Until the next refresh is due, events that arrive meanwhile join this frame.
        for (Uint64 now = SDL_GetTicks64(); open && last_frame != 0 && now < last_frame + interval;
             now = SDL_GetTicks64()) {
            const int wait = int(last_frame + interval - now);
            if (batch_ends || !taking) {
                SDL_Delay(Uint32(wait));
            } else if (SDL_WaitEventTimeout(&event, wait) != 0) {
                batch_ends = take(event);
            }
        }
        if (!open) break;
        last_frame = SDL_GetTicks64();
        window.draw(app);
        --frames_left;
        if (batch_ends) settling = kFramesPerBatch - 1;
        if (app.apply_requested) {
            app.apply_requested = false;
            if (apply_runner.start(app)) {
                app.applying = true;
                app.set_status(applying_text(std::nullopt), false);
                frames_left = std::max(frames_left, 1);
            }
        }
        report_status(app, reported_status);
        window.request_icons(app);
    }
    // Closed while Apply runs: the window goes at once, the process when the category under
    // way is written and its programs have ended.
    if (apply_runner.busy()) {
        window.hide();
        apply_runner.finish();
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> run_selector() {
    try {
        return run_window();
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

}  // namespace vorlen
