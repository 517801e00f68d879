#include "shell/native_app.h"

#include <SDL.h>
#include <SDL_syswm.h>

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
#include "platform/lazy_code_highlighter.h"
#include "platform/gio_file_watcher.h"
#include "platform/lazy_file_watcher.h"
#include "platform/gio_url_opener.h"
#include "platform/lazy_access_adapter.h"
#include "platform/lazy_file_dialogs.h"
#include "platform/portal_system_theme.h"
#include "platform/program_name.h"
#include "shell/clipboard_choice.h"
#include "shell/config_storage.h"
#include "shell/font_texture.h"
#include "shell/frame_presenter.h"
#include "shell/modal_file_dialogs.h"
#include "shell/sdl_dialog_parent.h"
#include "shell/settle_state.h"
#include "shell/sdl_input.h"
#include "shell/gl_picture_textures.h"
#include "threads/malloc_arenas.h"
#include "shell/sdl_services.h"
#include "shell/start_atlas_file.h"
#include "shell/termination_event.h"
#include "shell/video_init.h"
#include "shell/window_scale.h"
#include "shell/x_error_handlers.h"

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

// The window's Xlib connection, when the window is on X11.
void* x11_display(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

void set_env_default(const char* name, const std::string& value) {
  if (!std::getenv(name)) setenv(name, value.c_str(), 0);
}

class ShellLoop {
 public:
  ShellLoop(SDL_Window* window, const std::string& app_name, WindowScale& scale, PointSize minimum,
            XErrorGuard* x_errors)
      : window_(window),
        scale_(scale),
        minimum_(minimum),
        x_errors_(x_errors),
        window_id_(SDL_GetWindowID(window)),
        storage_(ConfigStorage::default_path(app_name)),
        commands_(window),
        clipboard_(make_clipboard(window, [x_errors](void* display) {
          if (x_errors) x_errors->add_own_connection(display);
        })) {}

  void run(const Creator& creator, FontSet& fonts, FontTexture& texture) {
    CreationContext ctx{fonts,
                        Services{.dialogs = &dialogs_,
                                 .urls = &urls_,
                                 .system_theme = &theme_,
                                 .storage = &storage_,
                                 .window = &commands_,
                                 .clipboard = clipboard_.get(),
                                 .file_watcher = &watcher_,
                                 .code_highlighter = &code_highlighter_,
                                 .picture_textures = &picture_textures_,
                                 .picture_watcher = &picture_watcher_,
                                 .accessibility = &access_,
                                 .request_frame = push_wake_event}};
    // The first frame should already have the desktop's look; a portal that
    // does not answer quickly is not waited for.
    theme_.wait_for_first_answer(std::chrono::milliseconds(200));
    std::unique_ptr<App> app = creator(ctx);
    // Hidden until the app has put it back where the last run left it, and
    // until its first frame is drawn: it maps with that frame.
    presenter_.on_first_swap([this] { SDL_ShowWindow(window_); });
    double next_save = seconds_now() + kSaveInterval;
    double next_theme_poll = seconds_now() + kThemePollInterval;
    SystemTheme last_theme = theme_.current();
    int frames_pending = 1;
    SettleState last_settle;
    QuietTrim quiet_trim;
    quiet_trim.note_activity(seconds_now());
    bool running = true;
    bool terminating = false;  // a termination signal arrived: keep the text and leave
    while (running) {
      FrameInput input;
      bool wants_frame = false;
      bool had_event = false;
      SDL_Event event;
      access_.update();
      access_.pump();
      if (frames_pending == 0) {
        double wake = std::min({app->next_wake_time(), next_save,
                                theme_.follows_changes() ? next_theme_poll : next_save, scale_.next_poll(),
                                quiet_trim.due_time()});
        double wait = wake - seconds_now();
        int timeout = wait <= 0 ? 0 : wait > 1e6 ? 1000000000 : static_cast<int>(std::ceil(wait * 1000));
        // The accessibility bridge's requests arrive in GLib's main context,
        // not as SDL events: the loop wakes to answer them.
        if (access_.active()) timeout = std::min(timeout, access_.poll_interval_ms());
        if (SDL_WaitEventTimeout(&event, timeout)) {
          had_event = true;
          terminating |= is_termination_event(event);
          if (loses_pixels(event, window_id_)) presenter_.invalidate();
          ImGui_ImplSDL2_ProcessEvent(&event);
          wants_frame |= translate_event(event, window_id_, input);
        }
      }
      while (SDL_PollEvent(&event)) {
        had_event = true;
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
      if (had_event) quiet_trim.note_activity(now);
      if (quiet_trim.take(now)) give_back_free_memory();
      if (follow_scale(fonts, now)) wants_frame = true;
      scale_.to_points(input);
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
      // GTK puts its own X error handlers in place when a file dialog first
      // opens, and its handler ends the process on errors it did not expect.
      if (x_errors_) XErrorGuard::reinstall();
      commands_.begin_frame();
      try {
        app->input_phase(input);
        // A bake on its own thread keeps the window drawing with the atlas it
        // has; the new one takes its place between two frames.
        if (fonts.adopt_background_rebuild()) {
          texture.upload(ImGui::GetIO().Fonts);
          ImGui::GetIO().FontDefault = fonts.font(Face::Regular, kBodySize);
        }
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        scale_.apply(ImGui::GetIO(), window_);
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
      const FramePresenter::Shown shown = presenter_.show(*ImGui::GetDrawData());
      const SettleState settle = settle_state_of(*ImGui::GetCurrentContext());
      if (has_settled(wants_frame, shown == FramePresenter::Shown::Nothing, settle, last_settle)) frames_pending = 0;
      last_settle = settle;
      // The benchmark measures the time from exec to the first frame presented.
      if (exit_after_first_frame_) {
        glFinish();
        running = false;
      }
      fonts.start_background_rebuild(push_wake_event);
      if (presenter_.needs_another_frame()) frames_pending = std::max(frames_pending, 1);
      if (auto rect = app->text_input_rect(); rect && rect != input_rect_) {
        const App::TextInputRect w = scale_.to_window(*rect);
        SDL_Rect r{w.x, w.y, w.w, w.h};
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
  // A new scale (another monitor, a change of the desktop's setting): the
  // fonts are baked again at the new pixel sizes and the window's minimum
  // follows; the layout, in points, follows by itself.
  bool follow_scale(FontSet& fonts, double now) {
    if (!scale_.refresh(window_, now, theme_.text_scaling_factor())) return false;
    fonts.set_pixels_per_point(scale_.current().pixels_per_point);
    const WindowUnits min = scale_.window_units(minimum_);
    SDL_SetWindowMinimumSize(window_, min.width, min.height);
    presenter_.invalidate();
    return true;
  }

  SDL_Window* window_;
  WindowScale& scale_;
  PointSize minimum_;
  XErrorGuard* x_errors_;
  Uint32 window_id_;
  ConfigStorage storage_;
  SdlWindowCommands commands_;
  std::unique_ptr<Clipboard> clipboard_;
  SdlDialogParent dialog_parent_{window_};
  LazyFileDialogs desktop_dialogs_{LazyFileDialogs::ParentSource([this] { return dialog_parent_.get(); })};
  ModalFileDialogs dialogs_{desktop_dialogs_};
  GioUrlOpener urls_;
  LazyCodeHighlighter code_highlighter_;
  PortalSystemTheme theme_;
  GioFileWatcher watcher_{push_wake_event};
  LazyFileWatcher picture_watcher_{push_wake_event};
  GlPictureTextures picture_textures_;
  LazyAccessAdapter access_{AccessHost{.wake = push_wake_event, .origin = [window = window_] {
                                         int x = 0, y = 0;
                                         SDL_GetWindowPosition(window, &x, &y);
                                         return std::optional<ScreenPoint>(ScreenPoint{x, y});
                                       }}};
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
  set_program_name(description.app_id);
  SDL_SetHint(SDL_HINT_APP_NAME, description.title.c_str());
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // SIGINT and SIGTERM are ours (shell/termination_watch.h), not a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    return RunError{std::string("falha ao iniciar o SDL: ") + SDL_GetError(), std::string("Init(") + SDL_GetError() + ")"};
  const SdlQuitGuard sdl_quit;
  if (auto error = init_video()) return error;
  // The window's sizes are points; the desktop's scale makes them pixels.
  WindowScale scale;
  const PointSize minimum{static_cast<float>(description.min_width), static_cast<float>(description.min_height)};
  const WindowUnits size = scale.window_units(
      {static_cast<float>(description.width), static_cast<float>(description.height)});
  const WindowUnits min_size = scale.window_units(minimum);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow(description.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        size.width, size.height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window) {
    RunError error{std::string("não foi possível criar a janela: ") + SDL_GetError(),
                   std::string("CreateWindow(") + SDL_GetError() + ")"};
    return error;
  }
  // From here on no X error ends the process (shell/x_error_handlers.h).
  std::optional<XErrorGuard> x_errors;
  if (void* display = x11_display(window)) {
    x_errors.emplace(display);
    x_errors->on_connection_lost(description.keep_text_now);
  }
  SDL_SetWindowMinimumSize(window, min_size.width, min_size.height);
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
  scale.refresh(window, 0, std::nullopt);  // on Wayland the drawable tells the rest
  fonts.set_pixels_per_point(scale.current().pixels_per_point);
  // The start atlas from its cache when the font files are as they were;
  // baked (and the cache written in the background) otherwise.
  StartAtlasFile atlas_file;
  fonts.build(io.Fonts, &atlas_file.cache());
  atlas_file.cache().bytes.reset();
  io.FontDefault = fonts.font(Face::Regular, kBodySize);
  FontTexture texture;
  texture.upload(io.Fonts);
  {
    ShellLoop loop(window, app_name, scale, minimum, x_errors ? &*x_errors : nullptr);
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
