/*
 * Drives an EditorApp frame by frame without a real window. The app is built on first use from the
 * fakes the harness owns, and the helpers for keys, typing, clicks and window events all end in
 * frame_with(), which moves the clock, hands the app its input and then lets it draw inside an
 * ImGui frame. The widget log and the draw data hold the last frame only, so a test reads them
 * between frames.
 */
#include "app/app_harness.h"

namespace tl::test {

AppHarness::AppHarness(std::optional<std::string> startup_path, ImVec2 size)
    : startup_path_(std::move(startup_path)),
      imgui_(std::make_unique<ImGuiTestContext>(size)),
      log_(std::make_unique<WidgetLog>()) {
  ImGui::GetIO().MousePos = ImVec2(-1, -1);
}

AppHarness::~AppHarness() {
  // The app goes first because it was built on the fonts that the ImGui context owns.
  app_.reset();
  log_.reset();
  imgui_.reset();
}

EditorApp& AppHarness::start() {
  // The services are filled in once, here. Changing `journal`, `accessibility` or `with_storage`
  // after the first frame has no effect on the app.
  if (!app_) {
    Services services{.dialogs = &dialogs,
                      .urls = &urls,
                      .system_theme = &system_theme,
                      .storage = with_storage ? &storage : nullptr,
                      .window = &window,
                      .clipboard = &clipboard,
                      .file_watcher = &watcher,
                      .journal = journal,
                      .picture_watcher = &picture_watcher,
                      .accessibility = accessibility,
                      .request_frame = [this] { ++frame_requests; }};
    app_ = std::make_unique<EditorApp>(imgui_->fonts(), services, startup_path_);
    if (!with_spelling) app_->spelling.started = true;  // never starts: no dictionary, no message
  }
  return *app_;
}

KeyPress AppHarness::key(Key k, bool ctrl, bool shift, bool alt) {
  return KeyPress{k, Modifiers{.ctrl = ctrl, .shift = shift, .alt = alt}, false};
}

void AppHarness::frame(std::vector<InputEvent> events, double dt) {
  FrameInput input;
  input.events = std::move(events);
  frame_with(std::move(input), dt);
}

void AppHarness::frame_with(FrameInput input, double dt) {
  EditorApp& a = start();
  // Cleared before drawing, so the log ends up with this frame's controls alone.
  log_->clear();
  time += dt;
  input.time = time;
  a.input_phase(input);
  imgui_->begin_frame(time);
  a.draw_phase(input);
  draw_data_ = imgui_->end_frame();
}

void AppHarness::set_pixels_per_point(float scale) {
  imgui_->fonts().set_pixels_per_point(PixelsPerPoint{scale});
  ImGui::GetIO().DisplayFramebufferScale = ImVec2(scale, scale);
}

void AppHarness::request_close() {
  FrameInput input;
  input.close_requested = true;
  frame_with(std::move(input));
}

void AppHarness::file_news() {
  watcher.news = true;
  frame();
}

void AppHarness::focus_gained() {
  FrameInput input;
  input.focus_gained = true;
  frame_with(std::move(input));
}

void AppHarness::click_at(ImVec2 point) {
  ImGuiIO& io = ImGui::GetIO();
  // The pointer is given twice over: ImGui reads its own state, and the app gets events. Press and
  // release fall in separate frames, and a last one shows the result.
  io.MousePos = point;
  frame({MouseMove{point.x, point.y}});
  io.MouseDown[0] = true;
  frame({MouseButtonEvent{MouseButton::Left, true, point.x, point.y, 1, {}}});
  io.MouseDown[0] = false;
  frame({MouseButtonEvent{MouseButton::Left, false, point.x, point.y, 1, {}}});
  frame();
}

}  // namespace tl::test

namespace tl::test {

void AppHarness::type(const std::string& text) {
  std::vector<InputEvent> events;
  std::size_t start = 0;
  // "a\nb" becomes the text a, Enter, the text b. The `<=` lets a text ending in a line feed
  // finish through the break.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty()) events.push_back(TextInput{line});
    if (end == std::string::npos) break;
    events.push_back(key(Key::Enter));
    start = end + 1;
  }
  frame(std::move(events));
}

bool AppHarness::click(std::string_view label, std::size_t nth) {
  const WidgetRecord* r = log_->find(label, nth);
  if (!r) return false;
  // The centre is copied before any frame runs, since the first one clears the log that `r` points
  // into.
  click_at(r->center());
  return true;
}

}  // namespace tl::test
