#include "shell/native_app.h"

#include <SDL.h>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "imgui.h"
#include "look/font_set.h"
#include "platform/gio_file_watcher.h"
#include "platform/gio_url_opener.h"
#include "platform/lazy_file_dialogs.h"
#include "platform/portal_system_theme.h"
#include "shell/config_storage.h"
#include "shell/font_texture.h"
#include "shell/frame_presenter.h"
#include "shell/sdl_input.h"
#include "shell/sdl_services.h"
#include "shell/termination_event.h"

namespace tl {
namespace {

constexpr double kSaveInterval = 30.0;
// How often an idle window looks at the desktop's light/dark preference. It
// only draws a frame when the preference changed.
constexpr double kThemePollInterval = 1.0;
// ImGui settles hover and layout state one or two frames after the input that
// changed it.
constexpr int kFramesAfterInput = 2;

double seconds_now() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

// Only a real graphical session counts: SDL would otherwise fall back to its
// invisible offscreen driver and "succeed".
std::optional<RunError> init_video() {
  const char* order_x11_first[] = {"x11", "wayland"};
  const char* order_wayland_first[] = {"wayland", "x11"};
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  const char* const* order = wayland_display && *wayland_display ? order_wayland_first : order_x11_first;
  std::string details;
  for (int i = 0; i < 2; ++i) {
    if (SDL_VideoInit(order[i]) == 0) return std::nullopt;
    if (!details.empty()) details += ", ";
    details += std::string(order[i]) + ": \"" + SDL_GetError() + "\"";
  }
  return RunError{"nenhuma sessão gráfica encontrada (" + details + ")", "VideoInit { " + details + " }"};
}

// The window system may have dropped what the window showed: frames that
// draw the same as before must still be presented.
bool loses_pixels(const SDL_Event& e, Uint32 window_id) {
  if (e.type != SDL_WINDOWEVENT || e.window.windowID != window_id) return false;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return true;
    default:
      return false;
  }
}

void set_env_default(const char* name, const std::string& value) {
  if (!std::getenv(name)) setenv(name, value.c_str(), 0);
}

class ShellLoop {
 public:
  ShellLoop(SDL_Window* window, const std::string& app_name)
      : window_(window),
        window_id_(SDL_GetWindowID(window)),
        storage_(ConfigStorage::default_path(app_name)),
        commands_(window) {}

  void run(const Creator& creator, FontSet& fonts, FontTexture& texture) {
    CreationContext ctx{fonts,
                        Services{.dialogs = &dialogs_,
                                 .urls = &urls_,
                                 .system_theme = &theme_,
                                 .storage = &storage_,
                                 .window = &commands_,
                                 .clipboard = &clipboard_,
                                 .file_watcher = &watcher_,
                                 .request_frame = push_wake_event}};
    // The first frame should already have the desktop's look; a portal that
    // does not answer quickly is not waited for.
    theme_.wait_for_first_answer(std::chrono::milliseconds(200));
    std::unique_ptr<App> app = creator(ctx);
    double next_save = seconds_now() + kSaveInterval;
    double next_theme_poll = seconds_now() + kThemePollInterval;
    SystemTheme last_theme = theme_.current();
    int frames_pending = 1;
    bool running = true;
    bool terminating = false;  // a termination signal arrived: keep the text and leave
    while (running) {
      FrameInput input;
      bool wants_frame = false;
      SDL_Event event;
      if (frames_pending == 0) {
        double wake = std::min({app->next_wake_time(), next_save,
                                theme_.follows_changes() ? next_theme_poll : next_save});
        double wait = wake - seconds_now();
        int timeout = wait <= 0 ? 0 : wait > 1e6 ? 1000000000 : static_cast<int>(std::ceil(wait * 1000));
        if (SDL_WaitEventTimeout(&event, timeout)) {
          terminating |= is_termination_event(event);
          if (loses_pixels(event, window_id_)) presenter_.invalidate();
          ImGui_ImplSDL2_ProcessEvent(&event);
          wants_frame |= translate_event(event, window_id_, input);
        }
      }
      while (SDL_PollEvent(&event)) {
        terminating |= is_termination_event(event);
        if (loses_pixels(event, window_id_)) presenter_.invalidate();
        ImGui_ImplSDL2_ProcessEvent(&event);
        wants_frame |= translate_event(event, window_id_, input);
      }
      // A termination signal: the text is kept and the loop leaves. Input
      // that arrived with it (keys typed while a frame was busy) still gets
      // its frame first, so that what was typed is part of the text kept.
      if (terminating && input.events.empty()) {
        app->keep_unsaved_text();
        break;
      }
      double now = seconds_now();
      if (now >= next_save) {
        app->save_hook(storage_);
        storage_.flush();
        next_save = now + kSaveInterval;
      }
      if (now >= next_theme_poll) {
        SystemTheme current = theme_.current();
        wants_frame |= current != last_theme;
        last_theme = current;
        next_theme_poll = now + kThemePollInterval;
      }
      if (wants_frame) frames_pending = std::max(frames_pending, kFramesAfterInput + 1);
      if (now >= app->next_wake_time() || terminating) frames_pending = std::max(frames_pending, 1);
      if (frames_pending == 0) continue;
      --frames_pending;

      input.time = now;
      commands_.begin_frame();
      try {
        app->input_phase(input);
        if (fonts.rebuild()) {
          texture.upload(ImGui::GetIO().Fonts);
          ImGui::GetIO().FontDefault = fonts.font(Face::Regular, kBodySize);
        }
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        app->draw_phase(input);
      } catch (const std::bad_alloc&) {
        // Out of memory (a paste too large for this machine): the process
        // ends with the panic report, but the unsaved text goes to the
        // recovery journal first, which needs no more memory than a small
        // header.
        try {
          app->keep_unsaved_text();
        } catch (...) {
        }
        throw;
      }
      ImGui::Render();
      presenter_.show(*ImGui::GetDrawData());
      // The benchmark measures the time from exec to the first frame presented.
      if (exit_after_first_frame_) {
        glFinish();
        running = false;
      }
      if (fonts.needs_rebuild()) frames_pending = std::max(frames_pending, 1);
      if (auto rect = app->text_input_rect(); rect && rect != input_rect_) {
        SDL_Rect r{rect->x, rect->y, rect->w, rect->h};
        SDL_SetTextInputRect(&r);
        input_rect_ = rect;
      }
      if (commands_.should_close(input.close_requested)) running = false;
      if (terminating) {
        app->keep_unsaved_text();
        break;
      }
    }
    app->save_hook(storage_);
    storage_.flush();
  }

 private:
  SDL_Window* window_;
  Uint32 window_id_;
  ConfigStorage storage_;
  SdlWindowCommands commands_;
  SdlClipboard clipboard_;
  LazyFileDialogs dialogs_;
  GioUrlOpener urls_;
  PortalSystemTheme theme_;
  GioFileWatcher watcher_{push_wake_event};
  FramePresenter presenter_{window_};
  std::optional<App::TextInputRect> input_rect_;
  bool exit_after_first_frame_ = [] {
    const char* v = std::getenv("TINTALEAF_BENCH_EXIT_AFTER_FIRST_FRAME");
    return v && v[0] == '1';
  }();
};

// Quits SDL when run_native returns, by whichever path, after everything it
// made with SDL is gone (the guard is made first, so it goes last).
struct SdlQuitGuard {
  SdlQuitGuard() = default;
  SdlQuitGuard(const SdlQuitGuard&) = delete;
  SdlQuitGuard& operator=(const SdlQuitGuard&) = delete;
  ~SdlQuitGuard() { SDL_Quit(); }
};

}  // namespace

std::optional<RunError> run_native(const std::string& app_name, const WindowDescription& description,
                                   const Creator& creator) {
  set_env_default("SDL_VIDEO_X11_WMCLASS", description.app_id);
  set_env_default("SDL_VIDEO_WAYLAND_WMCLASS", description.app_id);
  SDL_SetHint(SDL_HINT_APP_NAME, description.title.c_str());
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // SIGINT and SIGTERM are ours (shell/termination_watch.h), not a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    return RunError{std::string("falha ao iniciar o SDL: ") + SDL_GetError(), std::string("Init(") + SDL_GetError() + ")"};
  const SdlQuitGuard sdl_quit;
  if (auto error = init_video()) return error;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow(description.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        description.width, description.height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    RunError error{std::string("não foi possível criar a janela: ") + SDL_GetError(),
                   std::string("CreateWindow(") + SDL_GetError() + ")"};
    return error;
  }
  SDL_SetWindowMinimumSize(window, description.min_width, description.min_height);
  if (description.icon && !description.icon->rgba.empty()) {
    const WindowIcon& icon = *description.icon;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(icon.rgba.data()), icon.width,
                                                              icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
      SDL_SetWindowIcon(window, surface);
      SDL_FreeSurface(surface);
    }
  }
  SDL_GLContext gl = SDL_GL_CreateContext(window);
  if (!gl) {
    RunError error{std::string("não foi possível criar o contexto OpenGL: ") + SDL_GetError(),
                   std::string("CreateContext(") + SDL_GetError() + ")"};
    SDL_DestroyWindow(window);
    return error;
  }
  SDL_GL_MakeCurrent(window, gl);
  SDL_GL_SetSwapInterval(1);
  SDL_StartTextInput();

  IMGUI_CHECKVERSION();
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing may be written to the working directory
  io.LogFilename = nullptr;
  ImGui_ImplSDL2_InitForOpenGL(window, gl);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  // The backend builds its shaders together with an RGBA font texture. Let
  // it do so while the atlas holds only ImGui's small built-in font, then
  // bake the window's fonts into the smaller one-channel texture.
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  FontSet fonts;
  fonts.build(io.Fonts);
  io.FontDefault = fonts.font(Face::Regular, kBodySize);
  FontTexture texture;
  texture.upload(io.Fonts);
  {
    ShellLoop loop(window, app_name);
    loop.run(creator, fonts, texture);
  }
  texture.destroy();
  io.Fonts->SetTexID(nullptr);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context);
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  return std::nullopt;
}

}  // namespace tl
