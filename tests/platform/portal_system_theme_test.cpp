#include "platform/portal_system_theme.h"

#include <gio/gio.h>

#include <gtest/gtest.h>

#include "fake_portal.h"
#include "support/scoped_env.h"

namespace tl::test {
namespace {

using namespace std::chrono_literals;

// Generous bounds for a loaded machine: they only stop a broken build from
// hanging, they do not measure anything.
constexpr auto kAnswerLimit = 10s;

TEST(PortalSystemThemeWithoutBus, ReportsNoTheme) {
  const ScopedEnv no_display("DISPLAY", std::nullopt);  // no autolaunched bus either
  const ScopedEnv no_runtime_dir("XDG_RUNTIME_DIR", std::nullopt);
  const std::optional<std::string> addresses[] = {std::nullopt,
                                                  "unix:path=/nonexistent/tintaleaf-bus"};
  for (const auto& address : addresses) {
    SCOPED_TRACE(address.value_or("(unset)"));
    const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address);
    PortalSystemTheme theme;
    EXPECT_EQ(theme.current(), SystemTheme::None);  // at once, without waiting
    EXPECT_TRUE(theme.wait_for_first_answer(kAnswerLimit));
    EXPECT_EQ(theme.current(), SystemTheme::None);
  }
}

// A private session bus for each test, with the portal stand-in on it.
class PortalSystemThemeOnBus : public ::testing::Test {
 protected:
  PortalSystemThemeOnBus() : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) { g_test_dbus_up(bus_); }
  ~PortalSystemThemeOnBus() override {
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }

  // A call to the portal over the same connection as the theme's: when it
  // returns, every signal the portal sent before has been received and waits
  // for the theme's next look.
  static void round_trip_to_portal() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings", "Read",
        g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    EXPECT_NE(reply, nullptr);
    if (reply) g_variant_unref(reply);
    g_object_unref(bus);
  }

  // Takes in what the bus delivers until the theme reads `expected`.
  static SystemTheme settle_on(PortalSystemTheme& theme, SystemTheme expected) {
    for (int i = 0; i < 1000 && theme.current() != expected; ++i) g_usleep(10'000);
    return theme.current();
  }

 private:
  GTestDBus* bus_;
};

TEST_F(PortalSystemThemeOnBus, ReadsTheColorScheme) {
  const std::pair<std::optional<std::uint32_t>, SystemTheme> cases[] = {
      {1, SystemTheme::Dark},
      {2, SystemTheme::Light},
      {0, SystemTheme::None},
      {std::nullopt, SystemTheme::None},  // the portal has no such setting
  };
  for (const auto methods : {FakePortal::Methods::ReadAndReadOne, FakePortal::Methods::ReadOnly}) {
    for (const auto& [scheme, expected] : cases) {
      SCOPED_TRACE(::testing::Message() << "methods " << static_cast<int>(methods) << ", scheme "
                                        << (scheme ? std::to_string(*scheme) : "none"));
      const FakePortal portal(scheme, methods);
      PortalSystemTheme theme;
      EXPECT_TRUE(theme.wait_for_first_answer(kAnswerLimit));
      EXPECT_EQ(theme.current(), expected);
    }
  }
}

TEST_F(PortalSystemThemeOnBus, WithoutAPortalReportsNoTheme) {
  PortalSystemTheme theme;
  EXPECT_TRUE(theme.wait_for_first_answer(kAnswerLimit));
  EXPECT_EQ(theme.current(), SystemTheme::None);
}

TEST_F(PortalSystemThemeOnBus, FollowsChangesOfTheDesktop) {
  FakePortal portal(2, FakePortal::Methods::ReadAndReadOne);
  PortalSystemTheme theme;
  ASSERT_TRUE(theme.wait_for_first_answer(kAnswerLimit));
  ASSERT_EQ(theme.current(), SystemTheme::Light);

  // Other settings are not the colour scheme.
  portal.change("org.freedesktop.appearance", "accent-color", 1);
  portal.change("org.gnome.desktop.interface", "color-scheme", 1);
  round_trip_to_portal();
  EXPECT_EQ(theme.current(), SystemTheme::Light);

  portal.change("org.freedesktop.appearance", "color-scheme", 1);
  EXPECT_EQ(settle_on(theme, SystemTheme::Dark), SystemTheme::Dark);

  portal.change("org.freedesktop.appearance", "color-scheme", 0);
  EXPECT_EQ(settle_on(theme, SystemTheme::None), SystemTheme::None);
}

TEST_F(PortalSystemThemeOnBus, ReadsAndFollowsTheTextScalingFactor) {
  for (const auto methods : {FakePortal::Methods::ReadAndReadOne, FakePortal::Methods::ReadOnly}) {
    FakePortal portal(2, methods);
    {
      PortalSystemTheme theme;
      ASSERT_TRUE(theme.wait_for_first_answer(kAnswerLimit));
      round_trip_to_portal();
      theme.current();
      EXPECT_EQ(theme.text_scaling_factor(), std::nullopt) << "the portal has no such setting yet";
      portal.change_text_scaling(1.5);
      for (int i = 0; i < 1000 && theme.text_scaling_factor() != 1.5; ++i) {
        g_usleep(10'000);
        theme.current();
      }
      EXPECT_EQ(theme.text_scaling_factor(), 1.5);
      // A setting of the same name elsewhere is not it.
      portal.change("org.freedesktop.appearance", "text-scaling-factor", 3);
      round_trip_to_portal();
      theme.current();
      EXPECT_EQ(theme.text_scaling_factor(), 1.5);
    }
    PortalSystemTheme later;
    ASSERT_TRUE(later.wait_for_first_answer(kAnswerLimit));
    for (int i = 0; i < 1000 && later.text_scaling_factor() != 1.5; ++i) {
      g_usleep(10'000);
      later.current();
    }
    EXPECT_EQ(later.text_scaling_factor(), 1.5) << "read at start";
  }
}

}  // namespace
}  // namespace tl::test
