// The floor for the start-up and memory benchmarks: the least a window of the
// editor's kind costs on this machine. A bare SDL2 window with an OpenGL 3.3
// core context, of the editor's size, on the X11 video driver; it clears,
// presents one frame and then either exits (--exit-after-first-frame, or
// TINTALEAF_BENCH_EXIT_AFTER_FIRST_FRAME=1, as the editor takes it) or waits
// for events until it is closed or killed. It prints nothing.
//
// The steps mirror the editor's shell up to its first frame, without ImGui,
// fonts or any document, so that the difference is what the editor adds.
//
// With --repaint-per-key it is the floor of the key-to-pixels benchmark: every
// key press clears the window to a new colour and presents it, once; nothing
// else is drawn between keys. Its WM_CLASS is "tintaleaf-floor".
#include <SDL.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

namespace {

bool has_flag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0) return true;
  return false;
}

bool exit_after_first_frame(int argc, char** argv) {
  if (has_flag(argc, argv, "--exit-after-first-frame")) return true;
  const char* v = std::getenv("TINTALEAF_BENCH_EXIT_AFTER_FIRST_FRAME");
  return v && v[0] == '1';
}

// A grey that changes with every key, so that each key changes every pixel.
void draw(SDL_Window* window, int keys) {
  const float grey = 0.1f + 0.05f * static_cast<float>(keys % 8);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  glViewport(0, 0, w, h);
  glClearColor(grey, grey, grey, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
  const bool exit_early = exit_after_first_frame(argc, argv);
  const bool repaint_per_key = has_flag(argc, argv, "--repaint-per-key");
  setenv("SDL_VIDEO_X11_WMCLASS", "tintaleaf-floor", 0);
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
  if (SDL_VideoInit("x11") != 0) {
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1180, 760,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    SDL_Quit();
    return 1;
  }
  SDL_GLContext gl = SDL_GL_CreateContext(window);
  if (!gl) {
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_GL_MakeCurrent(window, gl);
  SDL_GL_SetSwapInterval(1);

  int keys = 0;
  draw(window, keys);
  glFinish();  // as the editor does before it leaves after its first frame

  bool running = !exit_early;
  while (running) {
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) break;
    if (event.type == SDL_QUIT) running = false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) draw(window, keys);
    if (repaint_per_key && event.type == SDL_KEYDOWN && !event.key.repeat) draw(window, ++keys);
  }

  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
