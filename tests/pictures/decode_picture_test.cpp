/*
 * Decodes small pictures made in memory by the fixtures and checks size, colour, shrinking and
 * refusal. Each format runs through the same three tests: an intact file, a file cut short and a
 * file with one byte changed. The tests after them cover single dangers, such as sizes claimed in
 * a header, memory use, and SVG that refers to other files or expands without end. Results are
 * variants of a value or a PictureProblem, so a test settles which one it holds before reading it,
 * or lets std::get throw and fail the test.
 */
#include "pictures/decode_picture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <span>
#include <string>

#include "pictures/picture_fixtures.h"
#include "pictures/row_scaler.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

// Only a view: the string must outlive the span. A temporary passed straight into the call lasts
// until that full expression ends, which is long enough.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Built on the first call and then shared by the tests that need SVG.
SvgModule& svg() {
  static SvgModule module(std::vector<std::string>{TINTALEAF_SVG_MODULE});
  return module;
}

// The three channels differ widely, so swapped channels would show.
constexpr Rgba kColour{200, 60, 30, 255};
// Unequal sides, so that width and height taken for each other would show.
constexpr PixelSize kSize{24, 16};

struct FormatRow {
  const char* name;
  // A std::function, because the rows mix plain functions with lambdas. The PNG maker needs the
  // lambda: its third parameter has a default, which is lost when a function is passed as a value.
  std::function<std::string(PixelSize, Rgba)> make;
  int tolerance;  // lossy formats move colours a little
};

// WebP stands at 0 because its fixture encodes without loss; JPEG is the lossy one here.
const FormatRow kFormats[] = {
    {"Png", [](PixelSize s, Rgba c) { return png_of(s, c); }, 0},
    {"InterlacedPng", [](PixelSize s, Rgba c) { return png_of(s, c, true); }, 0},
    {"Jpeg", jpeg_of, 8},
    {"Gif", gif_of, 0},
    {"WebP", webp_of, 0},
    {"Svg", svg_of, 1},
};

class Formats : public testing::TestWithParam<FormatRow> {};

TEST_P(Formats, SizeFromTheHeaderPixelsAtNaturalSizeAndShrunk) {
  const std::string file = GetParam().make(kSize, kColour);
  // The PNG writer returns an empty string when libpng fails, so a broken fixture stops here and
  // is not blamed on the decoder.
  ASSERT_FALSE(file.empty());
  const PictureSizeResult size = picture_size(bytes_of(file), &svg());
  ASSERT_TRUE(std::holds_alternative<PixelSize>(size));
  EXPECT_EQ(std::get<PixelSize>(size), kSize);

  const PicturePixelsResult whole = decode_picture(bytes_of(file), {1000, 1000}, &svg());
  ASSERT_TRUE(std::holds_alternative<PicturePixels>(whole));
  const PicturePixels& pixels = std::get<PicturePixels>(whole);
  EXPECT_EQ(pixels.size, kSize) << "never enlarged";
  ASSERT_EQ(pixels.rgba.size(), std::size_t{24 * 16 * 4});
  // The pixel at x 12, y 8: (8 * 24 + 12) * 4 = byte 816 of 1536.
  const std::uint8_t* middle = &pixels.rgba[(8 * 24 + 12) * 4];
  EXPECT_NEAR(middle[0], kColour.r, GetParam().tolerance);
  EXPECT_NEAR(middle[1], kColour.g, GetParam().tolerance);
  EXPECT_NEAR(middle[2], kColour.b, GetParam().tolerance);
  EXPECT_EQ(middle[3], 255);

  // Only the width binds: 24 goes to 12, and the height follows from 16 to 8, far below its limit
  // of 100.
  const PicturePixelsResult small = decode_picture(bytes_of(file), {12, 100}, &svg());
  ASSERT_TRUE(std::holds_alternative<PicturePixels>(small));
  EXPECT_EQ(std::get<PicturePixels>(small).size, (PixelSize{12, 8})) << "proportions kept";
  // One more step of tolerance for the rounding that averaging may add.
  EXPECT_NEAR(std::get<PicturePixels>(small).rgba[0], kColour.r, GetParam().tolerance + 1);
}

TEST_P(Formats, TruncatedFileIsNotAPicture) {
  const std::string file = GetParam().make(kSize, kColour);
  // A file of 300 bytes is cut to 200, 150, 12 and 0 bytes. Any PictureProblem will do; a partly
  // decoded picture will not.
  for (std::size_t keep : {file.size() * 2 / 3, file.size() / 2, std::size_t{12}, std::size_t{0}}) {
    const std::string cut = file.substr(0, keep);
    const PicturePixelsResult result = decode_picture(bytes_of(cut), {100, 100}, &svg());
    EXPECT_TRUE(std::holds_alternative<PictureProblem>(result)) << keep << " of " << file.size() << " bytes";
  }
}

TEST_P(Formats, CorruptBytesNeverCrashAndGiveAPictureOrAProblem) {
  const std::string file = GetParam().make({64, 48}, kColour);
  // Samples the file instead of trying every byte: 970 bytes give steps of 10. Below 97 bytes the
  // division gives 0, and without the floor of 1 the loop would never end.
  for (std::size_t at = 0; at < file.size(); at += std::max<std::size_t>(1, file.size() / 97)) {
    std::string broken = file;
    // XOR with a value other than zero always changes the byte.
    broken[at] = static_cast<char>(broken[at] ^ 0x5A);
    const PicturePixelsResult result = decode_picture(bytes_of(broken), {32, 32}, &svg());
    if (const auto* p = std::get_if<PicturePixels>(&result)) {
      EXPECT_LE(p->size.width, 64);
      // The width is widened first, so the product is not computed in int.
      EXPECT_EQ(p->rgba.size(), std::size_t(p->size.width) * p->size.height * 4);
    }
  }
}

// gtest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Pictures, Formats, testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostilePictures, NotAPictureAtAllIsUnsupported) {
  for (const std::string text : {std::string("# just Markdown\n"), std::string(1000, '\0'), std::string("<html></html>")})
    EXPECT_EQ(std::get<PictureProblem>(picture_size(bytes_of(text), &svg())), PictureProblem::Unsupported);
}

TEST(HostilePictures, PngClaimingTenGigapixelsIsTooLargeFromItsHeader) {
  const std::string file = png_claiming({100000, 100000});
  EXPECT_EQ(std::get<PictureProblem>(picture_size(bytes_of(file), nullptr)), PictureProblem::TooLarge);
  // The small target does not help: the limit applies to the size the file claims, not to the size
  // asked for.
  EXPECT_EQ(std::get<PictureProblem>(decode_picture(bytes_of(file), {100, 100}, nullptr)), PictureProblem::TooLarge);
}

TEST(HostilePictures, DecompressionBombDecodesInTheMemoryOfItsResult) {
  const std::string file = png_bomb({6000, 6000});  // 36 MB of pixels, 36 kB of file
  ASSERT_LT(file.size(), std::size_t{200} << 10);
  // Read after the file is built, so the encoder's memory is not charged to the decoder. On Linux
  // ru_maxrss is the highest use so far, in kilobytes; the result itself needs only 300 * 300 * 4
  // = 360,000 bytes.
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const PicturePixelsResult result = decode_picture(bytes_of(file), {300, 300}, nullptr);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  ASSERT_TRUE(std::holds_alternative<PicturePixels>(result));
  EXPECT_EQ(std::get<PicturePixels>(result).size, (PixelSize{300, 300}));
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "kilobytes more at the peak";
  // Over the pixel limit the same bomb is refused by its header.
  EXPECT_EQ(std::get<PictureProblem>(picture_size(bytes_of(png_claiming({20000, 20000})), nullptr)),
            PictureProblem::TooLarge);
}

TEST(HostilePictures, SvgNeverLoadsWhatItReferences) {
  TempDir dir;
  // A picture beside it, in a colour the SVG itself never uses.
  const std::string secret = dir.write("secret.png", png_of({50, 50}, {0, 255, 0, 255}));
  // Three ways to refer outside: an absolute file address, a relative name and HTTP. Each image
  // would cover the whole navy rectangle if it were loaded. The picture must still decode, so
  // references are skipped rather than treated as errors.
  const std::string svg_text =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"50\" "
      "height=\"50\"><rect width=\"50\" height=\"50\" fill=\"#000080\"/>"
      "<image x=\"0\" y=\"0\" width=\"50\" height=\"50\" xlink:href=\"file://" + secret + "\"/>"
      "<image x=\"0\" y=\"0\" width=\"50\" height=\"50\" href=\"secret.png\"/>"
      "<image x=\"0\" y=\"0\" width=\"50\" height=\"50\" href=\"http://127.0.0.1:9/x.png\"/></svg>";
  const PicturePixelsResult result = decode_picture(bytes_of(svg_text), {50, 50}, &svg());
  ASSERT_TRUE(std::holds_alternative<PicturePixels>(result));
  const auto& rgba = std::get<PicturePixels>(result).rgba;
  // Looks at the green byte of each pixel: navy has 0 there, the file beside it 255.
  for (std::size_t i = 0; i < rgba.size(); i += 4) ASSERT_LT(rgba[i + 1], 100) << "a green pixel of the file";
}

TEST(HostilePictures, SvgEntityExpansionAndDeepNestingAreBounded) {
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a0 \"lol\">";
  // Each entity holds ten of the one before, so a11 would expand to 10^11 copies of "lol", some
  // 300 billion characters.
  for (int i = 1; i < 12; ++i)
    laughs += "<!ENTITY a" + std::to_string(i) + " \"" + std::string() +
              [&] { std::string r; for (int k = 0; k < 10; ++k) r += "&a" + std::to_string(i - 1) + ";"; return r; }() + "\">";
  laughs += "]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><text>&a11;</text></svg>";
  std::string nested = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">";
  for (int i = 0; i < 10000; ++i) nested += "<g>";
  nested += "<rect width=\"10\" height=\"10\"/>";
  for (int i = 0; i < 10000; ++i) nested += "</g>";
  nested += "</svg>";
  for (const std::string* text : {&laughs, &nested}) {
    const PicturePixelsResult result = decode_picture(bytes_of(*text), {10, 10}, &svg());
    // Either outcome is accepted; what matters is that the call returns.
    if (const auto* p = std::get_if<PicturePixels>(&result)) EXPECT_EQ(p->size, (PixelSize{10, 10}));
  }
}

TEST(HostilePictures, SvgWithoutItsModuleIsUnsupported) {
  SvgModule missing(std::vector<std::string>{"/nonexistent/tintaleaf-svg.so"});
  EXPECT_EQ(std::get<PictureProblem>(picture_size(bytes_of(svg_of(kSize, kColour)), &missing)),
            PictureProblem::Unsupported);
}

// Weighted by alpha, red is (255 * 255 + 0 * 0) / 255 = 255 and green 0, where a plain mean would
// give 127 for both. Alpha itself is a plain mean, 127.5, cut to 127.
TEST(RowScaler, AveragesWeightedByAlpha) {
  // Two source pixels into one: opaque red beside transparent green.
  RowScaler scaler({2, 1}, {1, 1});
  const std::uint8_t row[] = {255, 0, 0, 255, 0, 255, 0, 0};
  scaler.push_row(row);
  const PicturePixels out = scaler.finish();
  ASSERT_EQ(out.rgba.size(), 4u);
  EXPECT_EQ(out.rgba[0], 255);
  EXPECT_EQ(out.rgba[1], 0) << "a transparent pixel lends no colour";
  EXPECT_EQ(out.rgba[3], 127);
}

}  // namespace
}  // namespace tl::test
