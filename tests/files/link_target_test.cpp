/*
 * Checks what classify_link decides for a link's destination: hand it to the desktop, open it in
 * the editor, ask first, or refuse it with a reason. Tables of destinations and expected actions
 * go through check, which classifies each row under one LinkContext and compares the results. The
 * context supplies what the destination alone cannot tell: where the document is saved, which
 * folder a relative document path starts from, and whether a local file is a program. Most tables
 * use a saved document; others use a relative path, an untitled document or a callback that judges
 * files.
 */
#include "files/link_target.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tl {

// In the namespace of what it prints, where gtest looks for it.
void PrintTo(const LinkAction& action, std::ostream* out) {
  // The lambda is instantiated once for each alternative of the variant, and exactly one of its
  // branches is kept each time. A plain if would not compile, since a.url, a.path and a.reason do
  // not exist in all the alternatives.
  std::visit(
      [&](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, links::OpenOnDesktop>) *out << "OpenOnDesktop(" << a.url << ")";
        if constexpr (std::is_same_v<T, links::OpenInEditor>) *out << "OpenInEditor(" << a.path << ")";
        if constexpr (std::is_same_v<T, links::Ask>) *out << "Ask(" << a.shown << ", " << a.url << ")";
        if constexpr (std::is_same_v<T, links::Refuse>) *out << "Refuse(" << static_cast<int>(a.reason) << ")";
      },
      action);
}

}  // namespace tl

namespace tl::test {
namespace {

using links::Ask;
using links::OpenInEditor;
using links::OpenOnDesktop;
using links::Refusal;
using links::Refuse;

// The destination is a C string, so a row cannot carry a NUL byte: the text would end there. That
// input is tested outside the tables, with a std::string of explicit length.
struct Case {
  const char* destination;
  LinkAction expected;
};

// The first path is the document, whose folder is the base for relative links. The second is the
// working directory, which matters when the document's own path is relative.
const LinkContext kSaved{"/home/ana/notas/diario.md", "/home/ana"};

// EXPECT_EQ does not stop the loop, so one run reports all the wrong rows, and the destination
// printed after a failure tells which row it was.
void check(const LinkContext& context, std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(classify_link(c.destination, context), c.expected) << c.destination;
}

// The address is passed on byte for byte, capitals included, although the scheme is recognised in
// either case. The script extension does not matter here, while the same name as a local file is
// refused.
TEST(ClassifyLink, WebAndMailAddressesGoStraightToTheDesktop) {
  check(kSaved, {
                    {"https://example.org/a?b=1#c", OpenOnDesktop{"https://example.org/a?b=1#c"}},
                    {"http://example.org", OpenOnDesktop{"http://example.org"}},
                    {"HTTPS://EXAMPLE.ORG", OpenOnDesktop{"HTTPS://EXAMPLE.ORG"}},
                    {"mailto:ana@example.org", OpenOnDesktop{"mailto:ana@example.org"}},
                    // The browser deals with what it downloads.
                    {"https://example.org/instalar.sh", OpenOnDesktop{"https://example.org/instalar.sh"}},
                });
}

// The path is the document's folder joined to the destination, with ./ and ../ left in place. The
// query and fragment are cut off and percent escapes decoded: minhas%20notas.md gives a space,
// while %zz and %4 are no valid escapes and stay as typed. File URLs count as local with an empty
// host, with localhost or with no host part.
TEST(ClassifyLink, MarkdownFilesHereOpenInTheEditor) {
  check(kSaved, {
                    {"outra.md", OpenInEditor{"/home/ana/notas/outra.md"}},
                    {"./sub/leia.markdown", OpenInEditor{"/home/ana/notas/./sub/leia.markdown"}},
                    {"../todo.MD", OpenInEditor{"/home/ana/notas/../todo.MD"}},
                    {"a.mdown", OpenInEditor{"/home/ana/notas/a.mdown"}},
                    {"a.mkd", OpenInEditor{"/home/ana/notas/a.mkd"}},
                    {"LICENCA.txt", OpenInEditor{"/home/ana/notas/LICENCA.txt"}},
                    {"minhas%20notas.md", OpenInEditor{"/home/ana/notas/minhas notas.md"}},
                    {"a%zz%4.md", OpenInEditor{"/home/ana/notas/a%zz%4.md"}},
                    {"outra.md#titulo", OpenInEditor{"/home/ana/notas/outra.md"}},
                    {"outra.md?v=2", OpenInEditor{"/home/ana/notas/outra.md"}},
                    {"/etc/notas.md", OpenInEditor{"/etc/notas.md"}},
                    {"file:///home/ana/a%C3%A7%C3%A3o.md", OpenInEditor{"/home/ana/a\xC3\xA7\xC3\xA3o.md"}},
                    {"file://localhost/tmp/x.md#y", OpenInEditor{"/tmp/x.md"}},
                    {"FILE:/tmp/x.md", OpenInEditor{"/tmp/x.md"}},
                });
  // A document saved under a relative path is in the working directory.
  check({"docs/a.md", "/home/ana"}, {{"b.md", OpenInEditor{"/home/ana/docs/b.md"}}});
  // With no folder in the document's path, the working directory alone is the base.
  check({"a.md", "/home/ana"}, {{"b.md", OpenInEditor{"/home/ana/b.md"}}});
}

// For a local file, Ask holds the decoded path to show and a file URL encoded anew for opening:
// the typed space becomes %20 in the URL and %C3%B3 becomes two raw bytes in the shown path. A
// file URL with another host, an unknown scheme or a drive letter is not resolved to a local path,
// and both fields keep the destination as written.
TEST(ClassifyLink, OtherFilesAndSchemesAskFirstShowingTheWholeDestination) {
  check(kSaved, {
                    {"foto.png", Ask{"/home/ana/notas/foto.png", "file:///home/ana/notas/foto.png"}},
                    {"relat%C3%B3rio final.pdf",
                     Ask{"/home/ana/notas/relat\xC3\xB3rio final.pdf",
                         "file:///home/ana/notas/relat%C3%B3rio%20final.pdf"}},
                    {"pasta/", Ask{"/home/ana/notas/pasta/", "file:///home/ana/notas/pasta/"}},
                    {"file:///tmp/x.zip", Ask{"/tmp/x.zip", "file:///tmp/x.zip"}},
                    {"file:///tmp/x.jar.zip", Ask{"/tmp/x.jar.zip", "file:///tmp/x.jar.zip"}},
                    {"smb://servidor/pasta/x.pdf", Ask{"smb://servidor/pasta/x.pdf", "smb://servidor/pasta/x.pdf"}},
                    {"file://servidor/x.pdf", Ask{"file://servidor/x.pdf", "file://servidor/x.pdf"}},
                    {"ftp://example.org/a", Ask{"ftp://example.org/a", "ftp://example.org/a"}},
                    {"inventado:abc", Ask{"inventado:abc", "inventado:abc"}},
                    {"C:\\notas\\a.md", Ask{"C:\\notas\\a.md", "C:\\notas\\a.md"}},
                });
}

// The extension is judged after decoding, so desk%74op counts as desktop (%74 is t), and after the
// query and fragment are removed, so x.py?a#b ends in py. Capitals make no difference. Web
// addresses are the exception, as the last row shows.
TEST(ClassifyLink, ProgramsAreRefusedWhateverTheScheme) {
  check(kSaved, {
                    {"file:///home/ana/x.jar", Refuse{Refusal::Program}},
                    {"file:///usr/share/applications/x.desktop", Refuse{Refusal::Program}},
                    {"instalar.sh", Refuse{Refusal::Program}},
                    {"../bin/Jogo.AppImage", Refuse{Refusal::Program}},
                    {"x.desk%74op", Refuse{Refusal::Program}},
                    {"smb://servidor/pasta/setup.exe", Refuse{Refusal::Program}},
                    {"file://servidor/x.desktop", Refuse{Refusal::Program}},
                    {"sftp://host/x.py?a#b", Refuse{Refusal::Program}},
                    {"iniciar.jnlp", Refuse{Refusal::Program}},
                    {"app.pyz", Refuse{Refusal::Program}},
                    {"Atalho.LNK", Refuse{Refusal::Program}},
                    {"extensao.xpi", Refuse{Refusal::Program}},
                    {"jogo.apk", Refuse{Refusal::Program}},
                    {"protetor.scr", Refuse{Refusal::Program}},
                    {"https://example.org/x.jnlp", OpenOnDesktop{"https://example.org/x.jnlp"}},
                });
}

TEST(ClassifyLink, AFileHereIsRefusedByWhatItIsWhateverItsName) {
  // The desktop runs a script without an extension, or an ELF binary, by
  // what the file holds; the context says what each file is.
  LinkContext context = kSaved;
  // Records the paths the callback is given, in order, so the test can also prove when it is not
  // consulted.
  std::vector<std::string> asked_about;
  // The callback would call leia.md a program too. That row still expects the editor, which shows
  // that the Markdown name is decided before the file is looked at.
  context.is_program = [&](const std::string& path) {
    asked_about.push_back(path);
    return path == "/home/ana/notas/rodar" || path == "/home/ana/notas/foto.png" || path == "/tmp/instalador" ||
           path == "/home/ana/notas/leia.md";
  };
  check(context, {
                     {"rodar", Refuse{Refusal::Program}},
                     {"foto.png", Refuse{Refusal::Program}},
                     {"file:///tmp/instalador", Refuse{Refusal::Program}},
                     {"foto2.png", Ask{"/home/ana/notas/foto2.png", "file:///home/ana/notas/foto2.png"}},
                     // Shown as text by the editor itself, whatever it holds.
                     {"leia.md", OpenInEditor{"/home/ana/notas/leia.md"}},
                     // Not on this computer: nothing to look at.
                     {"file://servidor/rodar", Ask{"file://servidor/rodar", "file://servidor/rodar"}},
                     {"smb://servidor/rodar", Ask{"smb://servidor/rodar", "smb://servidor/rodar"}},
                 });
  // Four questions for seven rows: leia.md and the two destinations on another host are absent.
  // The paths arrive resolved and absolute, without the file scheme.
  EXPECT_EQ(asked_about, (std::vector<std::string>{"/home/ana/notas/rodar", "/home/ana/notas/foto.png",
                                                   "/tmp/instalador", "/home/ana/notas/foto2.png"}));
}

TEST(ClassifyLink, RefusesWhatCannotBeOpened) {
  check(kSaved, {
                    {"", Refuse{Refusal::Empty}},
                    {"#secao", Refuse{Refusal::InDocument}},
                    {"?q=1", Refuse{Refusal::InDocument}},
                    {"javascript:alert(1)", Refuse{Refusal::Unusable}},
                    {"DATA:text/html,x", Refuse{Refusal::Unusable}},
                    {"//example.org/a.md", Refuse{Refusal::Unusable}},
                    {"a%00b.md", Refuse{Refusal::Unusable}},
                    {"a%0Ab.png", Refuse{Refusal::Unusable}},
                    {"file:relativo.md", Refuse{Refusal::Unusable}},
                    {"file://host", Refuse{Refusal::Unusable}},
                });
  // The address is 5020 characters long: 20 for the start and 5000 for the path. A web address
  // that is fine in form is still refused for its length.
  EXPECT_EQ(classify_link("https://example.org/" + std::string(5000, 'a'), kSaved), LinkAction(Refuse{Refusal::Unusable}));
  // The length 11 counts the NUL: eight characters of scheme and slashes, then a, NUL and b.
  // Without it the string would end after a and the case would test an ordinary address.
  EXPECT_EQ(classify_link(std::string("https://a\0b", 11), kSaved), LinkAction(Refuse{Refusal::Unusable}));
  // An untitled document has no folder for relative links; absolute ones still work.
  check({std::nullopt, "/home/ana"}, {
                                         {"outra.md", Refuse{Refusal::NeedsSavedDocument}},
                                         {"foto.png", Refuse{Refusal::NeedsSavedDocument}},
                                         {"/tmp/x.md", OpenInEditor{"/tmp/x.md"}},
                                         {"https://example.org", OpenOnDesktop{"https://example.org"}},
                                     });
}

}  // namespace
}  // namespace tl::test
