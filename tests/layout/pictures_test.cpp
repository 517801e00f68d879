// Pictures in preview frames: their boxes keep one height from the moment
// their size is known, whether the pixels came or not; without pictures the
// preview draws exactly what it drew before they existed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "pictures/picture_store.h"
#include "preview/layout/picture_box.h"
#include "preview_harness.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

#include "layout_png.inc"

class CountingTextures final : public PictureTextures {
 public:
  std::uintptr_t create(PixelSize, const std::uint8_t*) override { return ++made; }
  void destroy(std::uintptr_t) override {}
  std::uintptr_t made = 0;
};

// Frames until the store's worker has nothing left (a bound, not a timing).
void frames_until_idle(PreviewHarness& h, PictureStore& store, std::string_view text) {
  for (int i = 0; i < 3000; ++i) {
    h.frame(text);
    if (store.idle()) {
      h.frame(text);
      h.measure_all(text);
      h.frame(text);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  FAIL() << "the pictures never came";
}

std::vector<double> tops(const PreviewHarness& h) { return h.cache.layout.tops; }

constexpr std::string_view kDocument =
    "Antes.\n\n![Figura 1](fig.png)\n\nDepois da figura.\n\n![faltando](nada.png)\n";

TEST(PreviewPictures, BoxKeepsItsHeightBeforeAndAfterThePixelsCome) {
  TempDir dir;
  dir.write("fig.png", std::string(reinterpret_cast<const char*>(kPng300x120), sizeof kPng300x120));

  // Sized but never decoded: no textures can be made. One harness at a
  // time: each has an ImGui context of its own.
  std::vector<double> undecoded_tops;
  preview::TracedPicture undecoded_box;
  {
    PictureStore undecoded(nullptr);
    undecoded.set_document_folder(dir.path());
    PreviewHarness a;
    a.pictures = &undecoded;
    frames_until_idle(a, undecoded, kDocument);
    ASSERT_EQ(a.trace.pictures.size(), 1u);
    EXPECT_EQ(a.trace.pictures[0].texture, 0u) << "the description stands in the box";
    EXPECT_NE(a.find("[imagem: Figura 1]"), nullptr) << "drawn in the box";
    undecoded_tops = tops(a);
    undecoded_box = a.trace.pictures[0];
  }

  CountingTextures textures;
  PictureStore decoded(&textures);
  decoded.set_document_folder(dir.path());
  PreviewHarness b;
  b.pictures = &decoded;
  frames_until_idle(b, decoded, kDocument);
  ASSERT_EQ(b.trace.pictures.size(), 1u);
  EXPECT_NE(b.trace.pictures[0].texture, 0u);

  EXPECT_EQ(undecoded_tops, tops(b)) << "nothing below the picture moves when its pixels arrive";
  const auto& box = b.trace.pictures[0];
  EXPECT_FLOAT_EQ(box.max.x - box.min.x, 300);
  EXPECT_FLOAT_EQ(box.max.y - box.min.y, 120);
  EXPECT_EQ(box.min.x, undecoded_box.min.x);
  EXPECT_EQ(box.min.y, undecoded_box.min.y);
  // The caption below the box, in the weak colour; the missing picture
  // stays its placeholder link.
  const preview::TracedText* caption = b.find("Figura 1");
  ASSERT_NE(caption, nullptr);
  EXPECT_GE(caption->min.y, box.max.y);
  EXPECT_EQ(caption->colour, b.palette.weak_text);
  EXPECT_NE(b.find("[imagem: faltando]"), nullptr);
}

TEST(PreviewPictures, ShrunkToThePaneNeverEnlarged) {
  TempDir dir;
  dir.write("fig.png", std::string(reinterpret_cast<const char*>(kPng300x120), sizeof kPng300x120));
  PictureStore store(nullptr);
  store.set_document_folder(dir.path());
  PreviewHarness h(ImVec2(200, 400));
  h.pictures = &store;
  frames_until_idle(h, store, kDocument);
  ASSERT_EQ(h.trace.pictures.size(), 1u);
  const auto& box = h.trace.pictures[0];
  EXPECT_LE(box.max.x - box.min.x, h.width);
  EXPECT_NEAR((box.max.y - box.min.y) / (box.max.x - box.min.x), 120.0 / 300.0, 0.02);
}

TEST(PreviewPictures, WithoutPicturesThePreviewIsExactlyThePlaceholders) {
  // Before pictures existed an image was drawn as the link "[imagem: …]" to
  // its destination: a link with that text draws it the same way, unmarked.
  constexpr std::string_view kAsLinks =
      "Antes.\n\n[\\[imagem: Figura 1\\]](fig.png)\n\nDepois da figura.\n\n[\\[imagem: faltando\\]](nada.png)\n";
  // One harness at a time: each has an ImGui context of its own.
  struct Drawn {
    std::vector<preview::TracedText> texts;
    std::size_t pictures;
    std::vector<double> tops;
  };
  auto draw = [](std::string_view text) {
    PreviewHarness h;
    h.settle(text);
    h.frame(text);
    return Drawn{h.trace.texts, h.trace.pictures.size(), tops(h)};
  };
  const Drawn off = draw(kDocument), links = draw(kAsLinks);
  ASSERT_NE(std::find_if(off.texts.begin(), off.texts.end(), [](const auto& t) { return t.text == "[imagem: Figura 1]"; }),
            off.texts.end());
  ASSERT_EQ(off.texts.size(), links.texts.size());
  for (std::size_t i = 0; i < off.texts.size(); ++i) {
    const auto& x = off.texts[i];
    const auto& y = links.texts[i];
    EXPECT_EQ(x.text, y.text);
    EXPECT_EQ(x.min.x, y.min.x);
    EXPECT_EQ(x.min.y, y.min.y);
    EXPECT_EQ(x.colour, y.colour);
    EXPECT_EQ(x.kind, y.kind);
    EXPECT_EQ(x.link_url, y.link_url);
  }
  EXPECT_EQ(off.pictures, 0u);
  EXPECT_EQ(off.tops, links.tops);
}

}  // namespace
}  // namespace tl::test
