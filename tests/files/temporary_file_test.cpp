/*
 * Exercises the naming, creation and removal of a temporary file placed beside the file it will
 * replace. Most creation tests feed create_temporary a fixed list of suffixes, so that the name it
 * will try is known in advance and can be occupied beforehand. The result passes through an
 * unwrapping helper, and the directory is inspected once the owning object has gone out of scope,
 * because removal happens in its destructor. Each of these tests works in a TempDir of its own.
 */
#include "files/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "file_checks.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

using ::testing::ElementsAre;

// Hands out the given suffixes in order, then the last one for ever.
SuffixSource scripted(std::vector<std::string> suffixes) {
  // The lambda's call operator is const, so the position lives behind a pointer. Copies of the
  // closure share it and carry on the sequence instead of restarting it.
  auto next = std::make_shared<std::size_t>(0);
  return [suffixes = std::move(suffixes), next] {
    // With two suffixes the indexes run 0, 1, 1, 1 and so on. The list must hold at least one,
    // since size() - 1 wraps round for an empty one.
    const std::string& suffix = suffixes[std::min(*next, suffixes.size() - 1)];
    ++*next;
    return suffix;
  };
}

// Unwraps a success. An error is recorded as a non-fatal failure and an object without a
// descriptor is returned, so the calling test runs on to its own checks.
TemporaryFile created(std::variant<TemporaryFile, FileError> result) {
  if (auto* error = std::get_if<FileError>(&result)) {
    ADD_FAILURE() << "unexpected error: " << error->text;
    return TemporaryFile(UniqueFd(), "", AT_FDCWD, "");
  }
  return std::move(std::get<TemporaryFile>(result));
}

TEST(TemporarySibling, IsAHiddenNameBesideTheTarget) {
  // A doubled or trailing slash is dropped, a byte that is not UTF-8 becomes U+FFFD (EF BF BD),
  // and a target without a file name of its own, such as ".." or "/", falls back to
  // "documento.md".
  const std::pair<std::string, std::string> cases[] = {
      {"notas.md", ".notas.md.x1Y2z3.tmp"},
      {"docs/notas.md", "docs/.notas.md.x1Y2z3.tmp"},
      {"/home/ana/notas.md", "/home/ana/.notas.md.x1Y2z3.tmp"},
      {"/notas.md", "/.notas.md.x1Y2z3.tmp"},
      {"docs//notas.md", "docs/.notas.md.x1Y2z3.tmp"},
      {"docs/notas/", "docs/.notas.x1Y2z3.tmp"},
      {"docs/n\xFF.md", "docs/.n\xEF\xBF\xBD.md.x1Y2z3.tmp"},
      {"docs/..", "docs/.documento.md.x1Y2z3.tmp"},
      {"/", "/.documento.md.x1Y2z3.tmp"},
  };
  for (const auto& [target, expected] : cases) {
    EXPECT_EQ(temporary_sibling(target, "x1Y2z3"), expected) << "for " << target;
  }
}

TEST(RandomSuffix, IsSixLettersOrDigitsAndDiffersFromCallToCall) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    std::string suffix = random_suffix();
    EXPECT_EQ(suffix.size(), 6u);
    EXPECT_EQ(suffix.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos)
        << suffix;
    seen.insert(suffix);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(CreateTemporary, IsBornReadableByItsOwnerOnly) {
  TempDir dir;
  // With no umask the bits seen are those the creation asked for. Under 077 a request for 0666
  // would also end as 0600 and pass unnoticed.
  mode_t previous = ::umask(0);
  TemporaryFile temp = created(create_temporary(dir / "notas.md", scripted({"AAAAAA"})));
  ::umask(previous);
  EXPECT_EQ(permission_bits(temp.path()), 0600u);
}

TEST(CreateTemporary, PassesOverANameSomethingElseHolds) {
  // Whatever sits at a name (planted there, or another writer's file) is
  // neither opened, followed, waited on nor removed: the next name is taken.
  struct Case {
    const char* what;
    std::function<void(const std::string& at, const std::string& other)> plant;
  };
  const Case cases[] = {
      {"a link", [](auto& at, auto& other) { ASSERT_EQ(::symlink(other.c_str(), at.c_str()), 0); }},
      {"a dangling link", [](auto& at, auto&) { ASSERT_EQ(::symlink("nada", at.c_str()), 0); }},
      {"a hard link", [](auto& at, auto& other) { ASSERT_EQ(::link(other.c_str(), at.c_str()), 0); }},
      {"a FIFO", [](auto& at, auto&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
      {"a folder", [](auto& at, auto&) { ASSERT_EQ(::mkdir(at.c_str(), 0755), 0); }},
      {"a file", [](auto& at, auto&) { write_file(at, "outra janela"); }},
  };
  for (const auto& [what, plant] : cases) {
    TempDir dir;
    write_file(dir / "alheio.txt", "intocado");
    plant(dir / ".notas.md.AAAAAA.tmp", dir / "alheio.txt");
    {
      // The inner block ends the object's life before the checks below, which need its destructor
      // to have run.
      TemporaryFile temp = created(create_temporary(dir / "notas.md", scripted({"AAAAAA", "BBBBBB"})));
      EXPECT_EQ(temp.path(), dir / ".notas.md.BBBBBB.tmp") << "past " << what;
      ASSERT_EQ(::write(temp.fd().get(), "texto", 5), 5);
    }
    // A check that follows links would report the dangling link as absent even while it is still
    // there.
    EXPECT_TRUE(exists_without_following(dir / ".notas.md.AAAAAA.tmp")) << what << " was removed";
    EXPECT_FALSE(exists_without_following(dir / ".notas.md.BBBBBB.tmp")) << "own file left past " << what;
    EXPECT_EQ(read_file(dir / "alheio.txt"), "intocado") << "written through " << what;
  }
}

TEST(CreateTemporary, GivesUpWhenNameAfterNameIsTaken) {
  TempDir dir;
  write_file(dir / ".notas.md.AAAAAA.tmp", "ocupado");
  // The single suffix repeats for ever, so each attempt collides and the call returns only because
  // it limits its attempts.
  auto result = create_temporary(dir / "notas.md", scripted({"AAAAAA"}));
  ASSERT_TRUE(std::holds_alternative<FileError>(result));
  EXPECT_EQ(std::get<FileError>(result).text, "File exists (os error 17)");
  EXPECT_EQ(read_file(dir / ".notas.md.AAAAAA.tmp"), "ocupado");
}

TEST(CreateTemporary, ReportsADirectoryItMayNotWriteInto) {
  // Permission bits do not stop the superuser, so mode 0555 would refuse nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write anywhere";
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "fechada").c_str(), 0555), 0);
  auto result = create_temporary(dir / "fechada/notas.md", random_suffix);
  ASSERT_TRUE(std::holds_alternative<FileError>(result));
  EXPECT_EQ(std::get<FileError>(result).text, "Permission denied (os error 13)");
}

TEST(CreateTemporary, RemovesItsFileWhenGoneUnlessKept) {
  TempDir dir;
  { TemporaryFile dropped = created(create_temporary(dir / "a.md", scripted({"AAAAAA"}))); }
  EXPECT_THAT(dir.entries(), ElementsAre());
  {
    TemporaryFile kept = created(create_temporary(dir / "b.md", scripted({"BBBBBB"})));
    ASSERT_EQ(::rename(kept.path().c_str(), (dir / "b.md").c_str()), 0);
    // Someone else's file now holds the old name: it must survive.
    write_file(dir / ".b.md.BBBBBB.tmp", "outro");
    // Without this call the destructor would remove the old name, which now belongs to the other
    // file.
    kept.keep();
  }
  EXPECT_THAT(dir.entries(), ElementsAre(".b.md.BBBBBB.tmp", "b.md"));
}

}  // namespace
}  // namespace tl::test
