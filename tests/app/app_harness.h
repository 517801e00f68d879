#pragma once
// Runs EditorApp frames headlessly: a real ImGui context with the real fonts,
// scripted input, a fake clock, fake dialogs answering from a queue, an
// in-memory storage and a recorder of window commands.
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/editor_app.h"
#include "contracts/services.h"
#include "support/fake_clipboard.h"
#include "support/imgui_context.h"
#include "ui/widget_log.h"

namespace tl::test {

class FakeDialogs final : public FileDialogs {
 public:
  // Each answer is a chosen path or nullopt (cancel).
  std::deque<std::optional<std::string>> open_answers, save_answers;
  std::vector<FileDialogRequest> open_requests, save_requests;
  std::optional<std::string> choose_file_to_open(const FileDialogRequest& r) override {
    open_requests.push_back(r);
    return take(open_answers);
  }
  std::optional<std::string> choose_file_to_save(const FileDialogRequest& r) override {
    save_requests.push_back(r);
    return take(save_answers);
  }
  // While set, every request that comes back empty failed for this reason.
  std::optional<std::string> failure;
  std::optional<std::string> take_failure() override { return failure; }

 private:
  static std::optional<std::string> take(std::deque<std::optional<std::string>>& q) {
    if (q.empty()) return std::nullopt;
    auto a = q.front();
    q.pop_front();
    return a;
  }
};

class FakeUrls final : public UrlOpener {
 public:
  std::vector<std::string> opened;
  void open_url(const std::string& url) override { opened.push_back(url); }
};

class FakeSystemTheme final : public SystemThemeSource {
 public:
  SystemTheme theme = SystemTheme::None;
  SystemTheme current() override { return theme; }
};

class MemoryStorage final : public KeyValueStorage {
 public:
  std::map<std::string, std::string> values;
  int flushes = 0;
  std::optional<std::string> get_string(const std::string& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void set_string(const std::string& key, std::string value) override { values[key] = std::move(value); }
  void flush() override { ++flushes; }
};

class RecordingWindow final : public WindowCommands {
 public:
  std::vector<std::string> titles;
  int closes = 0, cancels = 0;
  std::vector<bool> fullscreen_requests;
  std::vector<WindowPlace> places_set;
  // What the window system reports: tests set these.
  bool is_fullscreen = false;
  std::optional<WindowPlace> current_place = WindowPlace{.width = 1180, .height = 760};
  std::vector<ScreenRect> screen_list{{0, 0, 1920, 1080}};
  void close() override { ++closes; }
  void cancel_close() override { ++cancels; }
  void set_title(const std::string& title) override { titles.push_back(title); }
  void set_fullscreen(bool on) override {
    fullscreen_requests.push_back(on);
    is_fullscreen = on;
  }
  bool fullscreen() const override { return is_fullscreen; }
  std::optional<WindowPlace> place() const override { return current_place; }
  void set_place(const WindowPlace& place) override {
    places_set.push_back(place);
    current_place = place;
  }
  std::vector<ScreenRect> screens() const override { return screen_list; }
};

// Tests say when the file "changed"; the app then looks at the disk itself.
class FakeFileWatcher final : public FileWatcher {
 public:
  std::vector<std::string> watched;
  bool news = false;
  void watch(const std::vector<std::string>& paths) override { watched = paths; }
  bool take_news() override { return std::exchange(news, false); }
};

class AppHarness {
 public:
  explicit AppHarness(std::optional<std::string> startup_path = std::nullopt, ImVec2 size = {1180, 760});
  ~AppHarness();

  // Builds the app (call after setting up storage values). Done by the first frame if not called.
  EditorApp& start();
  EditorApp& app() { return start(); }

  // Runs one frame with the given events; time advances by `dt` seconds first.
  void frame(std::vector<InputEvent> events = {}, double dt = 1.0 / 60.0);
  void frame_with(FrameInput input, double dt = 1.0 / 60.0);
  // A key press with modifiers.
  static KeyPress key(Key k, bool ctrl = false, bool shift = false, bool alt = false);
  void press(Key k, bool ctrl = false, bool shift = false, bool alt = false) { frame({key(k, ctrl, shift, alt)}); }
  // Types text in one frame; each line feed is an Enter key press.
  void type(const std::string& text);
  void request_close();
  // One frame after the file watcher had news, or after the window gained focus.
  void file_news();
  void focus_gained();
  // Moves the pointer to the centre of `rect` and clicks it over a few frames.
  void click_at(ImVec2 point);
  // Clicks the control drawn with `label` in the last frame; false when there is none.
  bool click(std::string_view label, std::size_t nth = 0);
  // The screen's pixels per point from the next frame on (a screen at
  // 200 % is 2): the fonts are baked again at the new pixel sizes.
  void set_pixels_per_point(float scale);
  FontSet& fonts() { return imgui_->fonts(); }
  void bake_in_background(bool on) { imgui_->background_bakes = on; }
  // The controls and texts drawn in the last frame.
  const WidgetLog& log() const { return *log_; }
  // What the last frame drew.
  const ImDrawData* draw_data() const { return draw_data_; }

  double time = 0;
  FakeDialogs dialogs;
  FakeUrls urls;
  FakeSystemTheme system_theme;
  MemoryStorage storage;
  RecordingWindow window;
  FakeClipboard clipboard;
  FakeFileWatcher watcher;
  FakeFileWatcher picture_watcher;
  bool with_storage = true;
  // Opening a dictionary takes half a second: only the tests of spell
  // checking ask for it.
  bool with_spelling = false;
  JournalStore* journal = nullptr;  // a store in a test directory; none by default
  access::Adapter* accessibility = nullptr;  // an assistive technology's side; none by default
  std::atomic<int> frame_requests{0};  // asked for by the app's worker threads

 private:
  std::optional<std::string> startup_path_;
  std::unique_ptr<ImGuiTestContext> imgui_;
  std::unique_ptr<WidgetLog> log_;
  const ImDrawData* draw_data_ = nullptr;
  std::unique_ptr<EditorApp> app_;
};

}  // namespace tl::test
