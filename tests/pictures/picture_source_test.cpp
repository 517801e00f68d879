/*
 * Checks how a picture's destination, as written in a document, turns into either the path of a
 * local file or the reason there is none. One table runs through picture_file against a fixed
 * folder, and a last test covers a document that has no folder. The answers are compared as text:
 * the tests create none of the files they name.
 */
#include "pictures/picture_source.h"

#include <gtest/gtest.h>

namespace tl::test {
namespace {

struct SourceRow {
  const char* name;
  const char* destination;
  std::variant<std::string, PictureProblem> expected;
};

const std::optional<std::string> kFolder = "/home/ana/notas";

// Relative destinations lose their query and fragment, are percent-decoded and join the folder:
// a.png?x=1#y gives /home/ana/notas/a.png. Scheme and localhost match in either case, and %C3%A7
// becomes the two bytes C3 A7.
const SourceRow kRows[] = {
    {"Relative", "fig/a.png", std::string("/home/ana/notas/fig/a.png")},
    {"RelativePercentDecoded", "minha%20foto.png", std::string("/home/ana/notas/minha foto.png")},
    {"RelativeWithoutQueryAndFragment", "a.png?x=1#y", std::string("/home/ana/notas/a.png")},
    {"Absolute", "/tmp/a.png", std::string("/tmp/a.png")},
    {"FileUrl", "file:///tmp/a%C3%A7.png", std::string("/tmp/a\xC3\xA7.png")},
    {"FileUrlLocalhost", "FILE://LocalHost/tmp/a.png", std::string("/tmp/a.png")},
    {"FileUrlShort", "file:/tmp/a.png", std::string("/tmp/a.png")},
    {"FileUrlOtherHost", "file://server/share/a.png", PictureProblem::Remote},
    {"Http", "http://example.com/a.png", PictureProblem::Remote},
    {"Https", "HTTPS://example.com/a.png", PictureProblem::Remote},
    {"SchemeRelative", "//example.com/a.png", PictureProblem::Remote},
    {"OtherScheme", "data:image/png;base64,AAAA", PictureProblem::NotFound},
    {"Empty", "", PictureProblem::NotFound},
    {"NulInName", "a%00b.png", PictureProblem::NotFound},
};

class PictureSources : public testing::TestWithParam<SourceRow> {};

TEST_P(PictureSources, DestinationToFile) {
  EXPECT_EQ(picture_file(GetParam().destination, kFolder), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureSources, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureSources, RelativeInAnUntitledDocumentIsNotFound) {
  // The whole variant is spelled out and put in parentheses because its comma would otherwise
  // split the macro's arguments.
  EXPECT_EQ(picture_file("a.png", std::nullopt), (std::variant<std::string, PictureProblem>(PictureProblem::NotFound)));
  EXPECT_EQ(picture_file("/tmp/a.png", std::nullopt), (std::variant<std::string, PictureProblem>(std::string("/tmp/a.png"))));
}

}  // namespace
}  // namespace tl::test
