// Pictures in preview frames: their boxes keep one height from the moment
// their size is known, whether the pixels came or not; without pictures the
// preview draws exactly what it drew before they existed.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "pictures/picture_store.h"
#include "preview/layout/picture_box.h"
#include "preview/layout/preview_metrics.h"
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

void add_png_bytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void flush_png(png_structp) {}

// A PNG of one grey, `w` × `h` pixels.
std::string grey_png(int w, int h) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, add_png_bytes, flush_png);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::vector<std::uint8_t> row(static_cast<std::size_t>(w), 128);
  for (int y = 0; y < h; ++y) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A picture among text no taller than two lines is drawn in its line (an
// icon, a badge), shrunk to the line when taller than it, and its paragraph
// stays as many lines high as its text; a larger one, or one alone in its
// paragraph, has a box of its own and its caption.
TEST(PreviewPictures, SmallPicturesAmongTextAreDrawnInTheirLine) {
  TempDir dir;
  dir.write("icone.png", grey_png(16, 16));
  dir.write("selo.png", grey_png(88, 18));
  dir.write("alto.png", grey_png(30, 30));
  dir.write("fig.png", std::string(reinterpret_cast<const char*>(kPng300x120), sizeof kPng300x120));
  constexpr std::string_view kText =
      "Um ícone ![ok](icone.png) no meio.\n\n"
      "![build](selo.png) ![testes](selo.png)\n\n"
      "Um alto ![alto](alto.png) fim.\n\n"
      "Uma figura ![Grande](fig.png) no meio.\n\n"
      "![sozinho](icone.png)\n";
  const float lh = preview::line_height(kBodySize);
  struct Row {
    std::size_t block;
    std::string destination;
    float width, height;
    bool in_line;
  } rows[] = {
      {0, "icone.png", 16, 16, true},
      {1, "selo.png", 88, 18, true},
      {2, "alto.png", std::floor(lh), std::floor(lh), true},
      {3, "fig.png", 300, 120, false},
      {4, "icone.png", 16, 16, false},
  };
  PictureStore store(nullptr);
  store.set_document_folder(dir.path());
  PreviewHarness h(ImVec2(700, 800));
  h.pictures = &store;
  frames_until_idle(h, store, kText);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.destination + " in block " + std::to_string(r.block));
    std::vector<preview::TracedPicture> drawn;
    for (const auto& p : h.trace.pictures)
      if (p.block == r.block) drawn.push_back(p);
    ASSERT_EQ(drawn.size(), r.block == 1 ? 2u : 1u);
    for (const auto& p : drawn) {
      EXPECT_EQ(p.destination, r.destination);
      EXPECT_FLOAT_EQ(p.max.x - p.min.x, r.width);
      EXPECT_FLOAT_EQ(p.max.y - p.min.y, r.height);
    }
    const double block_height = h.cache.layout.tops[r.block + 1] - h.cache.layout.tops[r.block];
    if (r.in_line) {
      // In the line of the text around it, within the line's height, and
      // no caption: the paragraph is one line.
      const double top = h.origin.y + h.cache.layout.tops[r.block];
      EXPECT_GE(drawn[0].min.y, top);
      EXPECT_LE(drawn[0].max.y, top + lh);
      EXPECT_LT(block_height, 2 * lh + 20) << "one line and the gap after it";
      if (r.block == 1) EXPECT_EQ(drawn[0].min.y, drawn[1].min.y) << "side by side";
    } else {
      EXPECT_GT(block_height, r.height);
    }
  }
  EXPECT_EQ(h.find("build"), nullptr) << "a picture in its line has no caption";
  EXPECT_NE(h.find("Grande"), nullptr);
  EXPECT_NE(h.find("sozinho"), nullptr);
  const auto before = std::find_if(h.trace.texts.begin(), h.trace.texts.end(),
                                   [](const auto& t) { return t.text.starts_with("Um ícone"); });
  ASSERT_NE(before, h.trace.texts.end());
  const auto& icon = h.trace.pictures.front();
  EXPECT_GE(icon.min.x, before->max.x) << "after the text before it, on its line";
  EXPECT_EQ(icon.min.y, before->min.y + (lh - 16) / 2) << "centred in that line";
}

}  // namespace
}  // namespace tl::test
