/*
 * Runs read_text_file against real files, pipes, sockets, devices and /proc entries, and
 * strip_leading_boms against strings. A read yields either the stored bytes or a FileError, and
 * two helpers unwrap the side a test expects, recording a failure when the other one comes. The
 * error texts are compared word for word, so a change of wording breaks these tests. Reading keeps
 * byte order marks; removing them is a separate step that changes the string in place.
 */
#include "files/read_text.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "files/unique_fd.h"
#include "in_child.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {


// U+FEFF encoded in UTF-8.
const std::string bom = "\xEF\xBB\xBF";

// A wrong outcome is recorded as a failure but does not stop the test: the caller goes on with an
// empty string. A test that expects empty text therefore still fails when the read returned an
// error.
std::string text_of(const ReadResult& result) {
  if (auto* error = std::get_if<FileError>(&result)) {
    ADD_FAILURE() << "unexpected error: " << error->text;
    return {};
  }
  return std::get<std::string>(result);
}

// The mirror of text_of. Call it on a successful result only where a failure is wanted, since the
// call itself records one.
std::string error_of(const ReadResult& result) {
  if (auto* error = std::get_if<FileError>(&result)) return error->text;
  ADD_FAILURE() << "read unexpectedly succeeded";
  return {};
}

TEST(ReadTextFile, ReturnsTheBytesExactlyAsStored) {
  TempDir dir;
  const std::string content = bom + "# Título\r\n\nCafé ☕ 𝄞\n";
  write_file(dir / "notas.md", content);
  EXPECT_EQ(text_of(read_text_file(dir / "notas.md")), content);
}

TEST(ReadTextFile, ReadsAnEmptyFile) {
  TempDir dir;
  write_file(dir / "vazio.md", "");
  EXPECT_EQ(text_of(read_text_file(dir / "vazio.md")), "");
}

TEST(ReadTextFile, ReadsPastASizeOfZeroReportedByTheSystem) {
  // Files in /proc report a size of 0 yet have content; the size is only a hint.
  struct stat info {};
  ASSERT_EQ(::stat("/proc/self/status", &info), 0);
  ASSERT_EQ(info.st_size, 0);
  EXPECT_NE(text_of(read_text_file("/proc/self/status")).find("Name:"), std::string::npos);
}

TEST(ReadTextFile, ReportsAMissingFileWithTheSystemsReasonAndNumber) {
  TempDir dir;
  EXPECT_EQ(error_of(read_text_file(dir / "nada.md")), "No such file or directory (os error 2)");
}

// A Unix socket bound at `path`, as a running program leaves one.
UniqueFd bound_socket(const std::string& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  struct sockaddr_un address {};
  address.sun_family = AF_UNIX;
  // The struct starts zeroed and the copy stops one byte short of the array, so the path stays
  // terminated. A path too long for sun_path would be cut, and the socket would be bound at
  // another name than the one asked for.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return fd;
}

TEST(ReadTextFile, RefusesAtOnceWhatIsNoRegularFile) {
  // Each of these once hung the editor (a FIFO waits for a writer, or for the
  // end that never comes), filled its memory (/dev/zero never ends) or read
  // something that is no document. Each is refused with what it is, as fast
  // with a writer at the FIFO as without.
  struct Case {
    const char* what;
    // Makes the object, inside the given directory if it needs one, and returns the path to read.
    // Descriptors placed in the vector stay open during the read.
    std::function<std::string(TempDir&, std::vector<UniqueFd>&)> make;
    std::string expected;
  };
  const Case cases[] = {
      {"a folder", [](TempDir& dir, auto&) { return dir.path(); }, "não é um arquivo comum (é uma pasta)"},
      {"a FIFO without a writer",
       [](TempDir& dir, auto&) {
         EXPECT_EQ(::mkfifo((dir / "fila").c_str(), 0600), 0);
         return dir / "fila";
       },
       "não é um arquivo comum (é um FIFO)"},
      {"a FIFO with a writer that never writes",
       [](TempDir& dir, auto& held) {
         EXPECT_EQ(::mkfifo((dir / "fila").c_str(), 0600), 0);
         // On Linux, opening a FIFO for reading and writing returns at once, whereas opening it
         // just for writing would wait for a reader and hang the test here.
         held.emplace_back(::open((dir / "fila").c_str(), O_RDWR | O_CLOEXEC));
         return dir / "fila";
       },
       "não é um arquivo comum (é um FIFO)"},
      {"/dev/null", [](TempDir&, auto&) { return std::string("/dev/null"); }, "não é um arquivo comum (é um dispositivo)"},
      {"a link to /dev/zero",
       [](TempDir& dir, auto&) {
         // The expected text names a device and not a link, so the check has to look at what the
         // link leads to.
         EXPECT_EQ(::symlink("/dev/zero", (dir / "zero.md").c_str()), 0);
         return dir / "zero.md";
       },
       "não é um arquivo comum (é um dispositivo)"},
      {"a Unix socket",
       [](TempDir& dir, auto& held) {
         held.push_back(bound_socket(dir / "soquete"));
         return dir / "soquete";
       },
       "não é um arquivo comum (é um socket)"},
  };
  for (const auto& [what, make, expected] : cases) {
    // Each case gets a new directory, which lets both FIFO cases use the same name. The
    // descriptors are declared after it and so are closed before it is removed.
    TempDir dir;
    std::vector<UniqueFd> held;
    std::string path = make(dir, held);
    EXPECT_EQ(error_of(read_text_file(path)), expected) << "for " << what;
  }
}

TEST(ReadTextFile, RefusesAFileLargerThanTheLimit) {
  // A sparse file costs no disk, and reading it would fill the memory with
  // zeros, which are valid UTF-8.
  TempDir dir;
  {
    // The inner block closes the descriptor before the read begins. One byte above
    // max_document_bytes is the smallest size that has to be refused.
    UniqueFd fd(::open((dir / "enorme.md").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_EQ(::ftruncate(fd.get(), static_cast<off_t>(max_document_bytes) + 1), 0);
  }
  EXPECT_EQ(error_of(read_text_file(dir / "enorme.md")),
            "o arquivo é grande demais para abrir (o limite é 512 MiB)");
}

TEST(ReadTextFile, AHundredMegabyteDocumentStillOpens) {
  TempDir dir;
  // About 95 MiB, well under the 512 MiB limit. The file is one long hole that reads back as zero
  // bytes, so the length is all that needs checking.
  constexpr off_t size = 100'000'000;
  {
    UniqueFd fd(::open((dir / "grande.md").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_EQ(::ftruncate(fd.get(), size), 0);
  }
  ReadResult result = read_text_file(dir / "grande.md");
  // The streamed part is evaluated only when the assertion fails. That matters because error_of
  // would itself record a failure for a successful read.
  ASSERT_TRUE(std::holds_alternative<std::string>(result)) << error_of(result);
  EXPECT_EQ(std::get<std::string>(result).size(), static_cast<std::size_t>(size));
}

// Sixteen bytes pass a limit of 16 and seventeen do not, while the same seventeen pass under 2048.
// The limit is given in bytes in the message here, but in MiB for the default one.
TEST(ReadTextFile, TheLimitIsInclusiveAndHoldsWhateverTheSizeClaims) {
  struct Case {
    std::string path;
    std::size_t limit;
    std::string expected_error;  // empty: the read succeeds
  };
  TempDir dir;
  write_file(dir / "dezesseis.md", std::string(16, 'x'));
  write_file(dir / "dezessete.md", std::string(17, 'x'));
  const Case cases[] = {
      {dir / "dezesseis.md", 16, ""},
      {dir / "dezessete.md", 16, "o arquivo é grande demais para abrir (o limite é 16 bytes)"},
      {dir / "dezessete.md", 2048, ""},
      // Files in /proc claim a size of 0: only the read itself can find
      // that they are longer than allowed.
      {"/proc/self/status", 64, "o arquivo é grande demais para abrir (o limite é 64 bytes)"},
      {"/proc/self/status", 1024 * 1024, ""},
  };
  for (const auto& c : cases) {
    ReadResult result = read_text_file(c.path, c.limit);
    if (c.expected_error.empty()) {
      EXPECT_TRUE(std::holds_alternative<std::string>(result)) << c.path << " at " << c.limit;
    } else {
      EXPECT_EQ(error_of(result), c.expected_error) << c.path << " at " << c.limit;
    }
  }
}

TEST(ReadTextFile, RunningOutOfMemoryIsAnErrorNotACrash) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
  TempDir dir;
  // This is 256 MiB, under the document limit, so the size check lets it through and the failure
  // has to come from allocating memory.
  constexpr off_t size = 256 << 20;
  {
    UniqueFd fd(::open((dir / "grande.md").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_EQ(::ftruncate(fd.get(), size), 0);
  }
  // In a child whose address space cannot take the file.
  std::string answer = in_child([&] {
    // The first number in statm is the size of the address space in pages, and stoull stops at the
    // space after it. Multiplied by the page size, it gives the bytes already in use.
    std::string statm = read_file("/proc/self/statm");
    const rlim_t in_use = std::stoull(statm) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    // The child may grow by 64 MiB, a quarter of what the file needs. The hard limit is lowered
    // too, which an unprivileged process cannot undo, so this must not run in the test process
    // itself.
    struct rlimit limit {in_use + (64 << 20), in_use + (64 << 20)};
    // Each outcome returns its own text, so the comparison in the parent shows whether the setup,
    // the read or the error wording went wrong.
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return std::string("setrlimit failed");
    ReadResult result = read_text_file(dir / "grande.md");
    if (auto* error = std::get_if<FileError>(&result)) return error->text;
    return std::string("read succeeded");
  });
  EXPECT_EQ(answer, "memória insuficiente para abrir o arquivo");
}

TEST(ReadTextFile, ReportsAFileItMayNotRead) {
  // Mode 0 does not keep the superuser out, so the read would succeed and the test would fail for
  // no good reason.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may read any file";
  TempDir dir;
  write_file(dir / "segredo.md", "x");
  ASSERT_EQ(::chmod((dir / "segredo.md").c_str(), 0), 0);
  EXPECT_EQ(error_of(read_text_file(dir / "segredo.md")), "Permission denied (os error 13)");
}

TEST(ReadTextFile, RejectsBytesThatAreNotUtf8) {
  // A hex escape takes in every hex digit that follows it. The second case works because z is not
  // one; a letter from a to f there would become part of the escape.
  const char* cases[] = {
      "caf\xE9",              // Latin-1 é
      "a\x80z",               // a lone continuation byte
      "\xC0\xAF",             // an overlong "/"
      "\xED\xA0\x80",         // a UTF-16 surrogate
      "fim truncado \xE2\x82",  // a sequence cut off at the end
  };
  TempDir dir;
  for (const char* bytes : cases) {
    write_file(dir / "ruim.md", bytes);
    EXPECT_EQ(error_of(read_text_file(dir / "ruim.md")), "stream did not contain valid UTF-8")
        << "for " << ::testing::PrintToString(std::string(bytes));
  }
}

struct BomCase {
  std::string text;
  std::string expected;
};

// Marks are removed while the text begins with one. A mark after any other character, even a
// space, is content: mark, a, mark becomes a, mark.
TEST(StripLeadingBoms, RemovesOnlyTheMarksAtTheVeryStart) {
  const BomCase cases[] = {
      {bom + "texto", "texto"},
      {bom + bom + "texto", "texto"},
      {bom + bom + bom, ""},
      {"texto" + bom + "meio", "texto" + bom + "meio"},
      {" " + bom + "texto", " " + bom + "texto"},
      {bom + "a" + bom, "a" + bom},
      {"sem marca", "sem marca"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    // Stripping changes its argument, so it works on a copy and the original is left for the
    // failure message.
    std::string stripped = text;
    strip_leading_boms(stripped);
    EXPECT_EQ(stripped, expected) << "for " << ::testing::PrintToString(text);
  }
}

// The read has to hand over both leading marks untouched, and stripping then removes the two of
// them but keeps the one after the heading text.
TEST(StripLeadingBoms, AfterReadingAFileThatStartsWithTwoMarks) {
  TempDir dir;
  write_file(dir / "bom.md", bom + bom + "# Olá" + bom + "\n");
  std::string text = text_of(read_text_file(dir / "bom.md"));
  strip_leading_boms(text);
  EXPECT_EQ(text, "# Olá" + bom + "\n");
}

}  // namespace
}  // namespace tl::test
