// The look at the Wayland compositor before SDL is let near it, against
// compositors made for the test with libwayland-server: one with a seat, one
// without (as headless compositors are), one that never answers, and none.
#include "shell/wayland_seat_probe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wayland_server_thread.h"

namespace tl::test {
namespace {

constexpr std::chrono::milliseconds kTimeout{200};

void bind_seat(wl_client* client, void*, uint32_t version, uint32_t id) {
  wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
}

// A compositor of globals only, served on its own thread.
class FakeCompositor : public WaylandServerThread {
 public:
  explicit FakeCompositor(bool with_seat)
      : WaylandServerThread([with_seat](wl_display* display) {
          if (with_seat) wl_global_create(display, &wl_seat_interface, 1, nullptr, bind_seat);
        }) {}
};

class WaylandSeatProbe : public ::testing::Test {
 protected:
  TempDir runtime_;
  ScopedEnv runtime_env_{"XDG_RUNTIME_DIR", runtime_.path()};
  ScopedEnv no_socket_{"WAYLAND_SOCKET", std::nullopt};
};

TEST_F(WaylandSeatProbe, ACompositorWithASeat) {
  FakeCompositor compositor(true);
  ASSERT_NE(compositor.socket(), nullptr);
  ScopedEnv display("WAYLAND_DISPLAY", compositor.socket());
  EXPECT_EQ(probe_wayland_seat(kTimeout), WaylandSeat::Present);
}

TEST_F(WaylandSeatProbe, ACompositorWithoutASeat) {
  FakeCompositor compositor(false);
  ASSERT_NE(compositor.socket(), nullptr);
  ScopedEnv display("WAYLAND_DISPLAY", compositor.socket());
  EXPECT_EQ(probe_wayland_seat(kTimeout), WaylandSeat::Absent);
}

TEST_F(WaylandSeatProbe, NoCompositorThere) {
  ScopedEnv display("WAYLAND_DISPLAY", "nobody-here");
  EXPECT_EQ(probe_wayland_seat(kTimeout), WaylandSeat::NoCompositor);
}

TEST_F(WaylandSeatProbe, ACompositorThatNeverAnswersIsNotWaitedForForever) {
  // A socket that takes the connection and never says a word.
  const std::string path = runtime_ / "silent-0";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  ScopedEnv display("WAYLAND_DISPLAY", "silent-0");
  EXPECT_EQ(probe_wayland_seat(kTimeout), WaylandSeat::NoAnswer);
  ::close(fd);
}

}  // namespace
}  // namespace tl::test
