#include "platform/gio_file_watcher.h"

#include <gio/gio.h>

#include <atomic>
#include <future>
#include <system_error>
#include <utility>

#include "platform/glib_ptr.h"

namespace tl {

struct GioFileWatcher::State {
  explicit State(std::function<void()> wake_)
      : context(g_main_context_new()), loop(g_main_loop_new(context, FALSE)), wake(std::move(wake_)) {}
  ~State() {
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  GMainContext* context;
  GMainLoop* loop;
  std::function<void()> wake;
  std::atomic<bool> news{false};
  // Touched only on the watcher's thread.
  std::vector<GObjectPtr<GFileMonitor>> monitors;
};

namespace {

using State = GioFileWatcher::State;

void on_changed(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer user_data) {
  // A write in progress: its end (the file closed, or a pause) comes as
  // CHANGES_DONE_HINT, and reading before it could catch half a file.
  if (event == G_FILE_MONITOR_EVENT_CHANGED) return;
  auto& state = *static_cast<State*>(user_data);
  if (!state.news.exchange(true)) state.wake();
}

void stop_monitors(State& state) {
  for (auto& monitor : state.monitors) {
    g_signal_handlers_disconnect_by_data(monitor.get(), &state);
    g_file_monitor_cancel(monitor.get());
  }
  state.monitors.clear();
}

struct WatchRequest {
  State* state;
  std::vector<std::string> paths;
  std::promise<void> done;
};

// On the watcher's thread, whose default context is the state's: monitors
// deliver their signals to the context they were created in.
gboolean run_watch(gpointer data) {
  auto& request = *static_cast<WatchRequest*>(data);
  State& state = *request.state;
  stop_monitors(state);
  for (const std::string& path : request.paths) {
    GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GError* raw_error = nullptr;
    // Moves reported as such: a rename over the file is one event, not a
    // deletion followed by a creation.
    GFileMonitor* monitor = g_file_monitor_file(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, &raw_error);
    const GErrorPtr error(raw_error);
    if (!monitor) continue;  // the window's focus still makes the editor look
    g_signal_connect(monitor, "changed", G_CALLBACK(on_changed), &state);
    state.monitors.emplace_back(monitor);
  }
  request.done.set_value();
  return G_SOURCE_REMOVE;
}

void free_request(gpointer data) { delete static_cast<WatchRequest*>(data); }

void drain(GMainContext* context) {
  while (g_main_context_iteration(context, FALSE)) {
  }
}

// Runs inside the loop: a quit from outside could come before the loop
// starts running, and would then be forgotten.
gboolean quit_loop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

GioFileWatcher::GioFileWatcher(std::function<void()> wake) : state_(std::make_unique<State>(std::move(wake))) {
  State* state = state_.get();
  try {
    thread_ = std::thread([state] {
      g_main_context_push_thread_default(state->context);
      g_main_loop_run(state->loop);
      // Requests still queued first, then the monitors' last sources, so
      // that every monitor is cancelled and let go of on this thread.
      drain(state->context);
      stop_monitors(*state);
      drain(state->context);
      g_main_context_pop_thread_default(state->context);
    });
  } catch (const std::system_error&) {
    // No thread, no watching: the editor still looks when its window gains focus.
  }
}

GioFileWatcher::~GioFileWatcher() {
  if (!thread_.joinable()) return;
  GSource* source = g_idle_source_new();
  g_source_set_callback(source, quit_loop, state_->loop, nullptr);
  g_source_attach(source, state_->context);
  g_source_unref(source);
  thread_.join();
}

void GioFileWatcher::watch(const std::vector<std::string>& paths) {
  if (!thread_.joinable()) return;
  // A save to the same file keeps the monitors it has, so that no change
  // can slip through a gap between the old ones and new ones.
  if (paths == watched_) return;
  watched_ = paths;
  auto* request = new WatchRequest{state_.get(), paths, {}};
  set_up_ = request->done.get_future();
  GSource* source = g_idle_source_new();
  g_source_set_callback(source, run_watch, request, free_request);
  g_source_attach(source, state_->context);
  g_source_unref(source);
}

void GioFileWatcher::wait_until_watching() {
  if (set_up_.valid()) set_up_.wait();
}

bool GioFileWatcher::take_news() { return state_->news.exchange(false); }

}  // namespace tl
