// What the presenter copies to the window, driven by the editor's own
// frames: after each change the rectangles worked out from frame to frame
// (as the shell presents them, each frame against the one before it) must
// cover every part of the window that changed, in each region of the
// window, or stale pixels stay on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/app_harness.h"
#include "shell/frame_damage.h"

namespace tl::test {
namespace {

constexpr int kWidth = 1180, kHeight = 760;  // the harness's window, one pixel a point

struct Box {
  float x0, y0, x1, y1;
};

// Which pixels a frame may have changed, worked out the plain way: the
// window in cells of 8 × 8 pixels, each with a hash of every triangle that
// may touch it (its box a pixel wider, inside its clip rectangle), in
// drawing order, with its texture and clip.
class Cells {
 public:
  static constexpr int kSize = 8;
  static constexpr int kColumns = (kWidth + kSize - 1) / kSize, kRows = (kHeight + kSize - 1) / kSize;

  explicit Cells(const ImDrawData& data) : hashes_(static_cast<std::size_t>(kColumns * kRows), 0) {
    for (int n = 0; n < data.CmdListsCount; ++n) {
      const ImDrawList* list = data.CmdLists[n];
      for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.UserCallback) continue;
        const ImVec4 clip = cmd.ClipRect;
        if (clip.z <= clip.x || clip.w <= clip.y) continue;
        for (unsigned e = 0; e + 2 < cmd.ElemCount; e += 3) {
          std::uint64_t h = mix(mix(n + 1, reinterpret_cast<std::uintptr_t>(cmd.TextureId)), word(clip.x, clip.y));
          h = mix(h, word(clip.z, clip.w));
          float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
          for (int k = 0; k < 3; ++k) {
            const ImDrawVert& v = list->VtxBuffer[static_cast<int>(cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + e) + k])];
            h = mix(mix(mix(h, word(v.pos.x, v.pos.y)), word(v.uv.x, v.uv.y)), v.col);
            x0 = std::min(x0, v.pos.x), x1 = std::max(x1, v.pos.x);
            y0 = std::min(y0, v.pos.y), y1 = std::max(y1, v.pos.y);
          }
          x0 = std::max({x0 - 1, clip.x, 0.0f}), y0 = std::max({y0 - 1, clip.y, 0.0f});
          x1 = std::min({x1 + 1, clip.z, static_cast<float>(kWidth)}), y1 = std::min({y1 + 1, clip.w, static_cast<float>(kHeight)});
          if (x1 <= x0 || y1 <= y0) continue;
          for (int r = static_cast<int>(y0) / kSize; r <= std::min(kRows - 1, static_cast<int>(y1) / kSize); ++r)
            for (int c = static_cast<int>(x0) / kSize; c <= std::min(kColumns - 1, static_cast<int>(x1) / kSize); ++c) {
              std::uint64_t& cell = hashes_[static_cast<std::size_t>(r * kColumns + c)];
              cell = mix(cell + 1, h);
            }
        }
      }
    }
  }
  bool differs(const Cells& other, int c, int r) const {
    const auto at = static_cast<std::size_t>(r * kColumns + c);
    return hashes_[at] != other.hashes_[at];
  }

 private:
  static std::uint64_t mix(std::uint64_t h, std::uint64_t w) { return (h ^ w) * 0x100000001b3ull; }
  static std::uint64_t word(float a, float b) {
    std::uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x | static_cast<std::uint64_t>(y) << 32;
  }
  std::vector<std::uint64_t> hashes_;
};

// The screen as the presenter leaves it: every frame compared with the one
// shown before it. A cell whose drawing changed but which no rectangle of
// that frame's damage covers keeps stale pixels.
class Screen {
 public:
  explicit Screen(AppHarness& h) : h_(h), cells_(*h.draw_data()) { shown_.take(*h_.draw_data(), kWidth, kHeight); }
  void frame(std::vector<InputEvent> events = {}, double dt = 1.0 / 60.0) {
    h_.frame(std::move(events), dt);
    FrameSignature next;
    next.take(*h_.draw_data(), kWidth, kHeight);
    const std::vector<DamageRect> damage = next.changed_since(shown_);
    Cells cells(*h_.draw_data());
    for (int r = 0; r < Cells::kRows; ++r)
      for (int c = 0; c < Cells::kColumns; ++c) {
        if (!cells.differs(cells_, c, r)) continue;
        const int x = c * Cells::kSize, y = r * Cells::kSize;
        const int x1 = std::min(kWidth, x + Cells::kSize), y1 = std::min(kHeight, y + Cells::kSize);
        bool covered = false;
        for (const DamageRect& d : damage) covered |= d.x0 <= x && d.y0 <= y && d.x1 >= x1 && d.y1 >= y1;
        (covered ? changed_ : stale_).push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(x1),
                                                 static_cast<float>(y1)});
      }
    for (const DamageRect& d : damage) area_ += static_cast<long long>(d.x1 - d.x0) * (d.y1 - d.y0);
    shown_ = std::move(next);
    cells_ = std::move(cells);
  }
  // No changed pixel was left out of a frame's damage.
  bool nothing_stale() const { return stale_.empty(); }
  // Some changed pixels in `box` reached the screen.
  bool reached(const Box& box) const {
    for (const Box& b : changed_)
      if (b.x0 < box.x1 && b.x1 > box.x0 && b.y0 < box.y1 && b.y1 > box.y0) return true;
    return false;
  }
  long long area() const { return area_; }

 private:
  AppHarness& h_;
  FrameSignature shown_;
  Cells cells_;
  std::vector<Box> changed_, stale_;
  long long area_ = 0;
};

Box caret_box(AppHarness& h) {
  const auto c = h.app().editor.caret_rect();
  if (!c) return {0, 0, 0, 0};
  return {c->x - 1, c->y, c->x + 2, c->y + c->height};
}

Box record_box(AppHarness& h, std::string_view label) {
  for (const WidgetRecord& r : h.log().records())
    if (r.label.find(label) != std::string::npos) return {r.min.x, r.min.y, r.max.x, r.max.y};
  ADD_FAILURE() << "nothing drawn with " << label;
  return {0, 0, 0, 0};
}

std::string long_text() {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "Linha " + std::to_string(i) + " de um texto comprido.\n";
  return text;
}

struct Row {
  const char* name;
  ViewMode view;
  std::string text;
  std::size_t caret;
  // Makes the change on `screen`; true when what it changed reached it.
  std::function<bool(AppHarness&, Screen&)> change;
};

TEST(FrameDamageRegions, EveryChangeReachesTheScreen) {
  const Row rows[] = {
      {"a letter typed in the text", ViewMode::Editor, "Um texto curto.\n", 8,
       [](AppHarness& h, Screen& s) {
         s.frame({TextInput{"xy"}});
         s.frame();
         Box letters = caret_box(h);
         letters.x0 -= 14;  // the two letters before the caret
         return s.reached(letters) && s.area() < kWidth * kHeight / 10;
       }},
      {"the caret moved", ViewMode::Editor, "Um texto curto.\nOutra linha.\n", 3,
       [](AppHarness& h, Screen& s) {
         const Box before = caret_box(h);
         s.frame({AppHarness::key(Key::Down)});
         s.frame();
         return s.reached(before) && s.reached(caret_box(h));
       }},
      {"the status bar's counts", ViewMode::Editor, "Um texto.\n", 9,
       [](AppHarness& h, Screen& s) {
         s.frame({TextInput{" mais"}});
         s.frame();
         s.frame();
         return s.reached(record_box(h, "palavras")) && s.reached(record_box(h, "Ln 1, Col 15"));
       }},
      {"the preview of the text typed", ViewMode::Split, "# Título\n\nUm parágrafo.\n", 8,
       [](AppHarness&, Screen& s) {
         s.frame({TextInput{" novo"}});
         s.frame();
         s.frame();
         return s.reached({kWidth / 2.0f + 20, 60, static_cast<float>(kWidth), 200});
       }},
      {"a view scrolled a page", ViewMode::Editor, long_text(), 0,
       [](AppHarness&, Screen& s) {
         s.frame({AppHarness::key(Key::PageDown)});
         for (int i = 0; i < 30; ++i) s.frame();
         return s.reached({30, 100, 400, 300}) && s.reached({30, 500, 400, 700});
       }},
      {"a menu opened and closed", ViewMode::Editor, "Um texto.\n", 2,
       [](AppHarness& h, Screen& s) {
         s.frame({AppHarness::key(Key::Menu)});
         for (int i = 0; i < 3; ++i) s.frame();
         const Box menu = record_box(h, "Colar");
         if (!s.reached(menu) || !s.nothing_stale()) return false;
         Screen closing(h);
         closing.frame({AppHarness::key(Key::Escape)});
         for (int i = 0; i < 3; ++i) closing.frame();
         return closing.reached(menu) && closing.nothing_stale();
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AppHarness h;
    h.app().settings.view = row.view;
    h.frame();
    h.app().load_text(row.text);
    h.app().pending_selection = CharSelection{CharIndex{row.caret}, CharIndex{row.caret}};
    for (int i = 0; i < 10; ++i) h.frame();
    Screen screen(h);
    EXPECT_TRUE(row.change(h, screen)) << "the change reaches the screen";
    EXPECT_TRUE(screen.nothing_stale()) << "no changed pixel is left out";
  }
}

}  // namespace
}  // namespace tl::test
