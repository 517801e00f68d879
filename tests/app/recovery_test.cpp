// The recovery journal through whole frames: when the unsaved text is kept,
// when the journal goes, and the question at the next start.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "app/app_harness.h"
#include "recovery/journal_files.h"
#include "recovery/journal_store.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// An editor whose journals go to a test folder.
struct Journaled : AppHarness {
  // The journal pointer is set in the body, once the store exists, and a test must build this
  // before it draws its first frame. The pointer leads to a member, so the harness must stay where
  // it was built.
  explicit Journaled(std::optional<std::string> startup = std::nullopt)
      : AppHarness(std::move(startup)), store(folder / "state", "me") {
    journal = &store;
  }
  // This editor's journal text, once everything handed over is written; "(none)" without one.
  std::string kept() {
    // Writing goes on apart from the caller, so reading the file before the store is idle could
    // give the previous state of the journal.
    store.wait_idle();
    return text_in("me");
  }
  // Reads what is on disk at this moment, without waiting for the store. A journal that does not
  // decode gives "(none)", while one that holds an empty text gives "".
  std::string text_in(const std::string& name) const {
    DecodedJournal d = decode_journal(read_file(journal_path(store.directory(), name)));
    return std::holds_alternative<JournalContents>(d) ? std::get<JournalContents>(d).unsaved.text : "(none)";
  }
  // A journal left by an editor that is gone.
  void left_behind(const std::string& name, std::optional<std::string> path, const std::string& text) {
    // The store lives only for this call. Its end completes the write and gives up the journal, so
    // callers can damage, rename or claim the file as soon as this returns.
    JournalStore gone(store.directory(), name);
    gone.keep(std::make_shared<const UnsavedSnapshot>(UnsavedSnapshot{std::move(path), std::make_shared<const TextPieces>(text)}));
  }
  // Searches the widgets logged by the last frame, so a frame must be drawn after a change before
  // the answer means anything.
  bool asking() { return log().find("Recuperar texto não salvo") != nullptr; }
  // Frames until the question is laid out (it measures itself first).
  void settle() {
    frame();
    frame();
  }

  // Declared before the store because the store's path is built from it. Members are destroyed in
  // reverse order, so the store is finished before its folder goes.
  TempDir folder;
  JournalStore store;
};

// --- this window's own journal ------------------------------------------------

TEST(Journal, TypedTextIsKeptTwoSecondsAfterTheLastKey) {
  Journaled h;
  h.frame();
  h.type("Olá");
  const double typed = h.time;
  // The delay counts from the last key. With that key at time t, the frame at t + 1.9 writes
  // nothing, and the one at t + 2.1 is past the deadline of t + 2.0 and writes.
  EXPECT_DOUBLE_EQ(h.app().recovery.keeper.next_wake_time(), typed + 2.0);
  EXPECT_LE(h.app().next_wake_time(), typed + 2.0);  // the idle loop wakes for it
  h.frame({}, 1.9);
  EXPECT_EQ(h.kept(), "(none)");
  h.frame({}, 0.2);
  EXPECT_EQ(h.kept(), "Olá");
  // Infinity means that no write is pending, so the keeper asks for no more frames until the text
  // changes again.
  EXPECT_EQ(h.app().recovery.keeper.next_wake_time(), kInfinity);
}

TEST(Journal, WithoutAStoreNothingIsKeptAnywhere) {
  AppHarness h;
  h.app().preferences.colour_markdown = false;  // its parse asks for frames of its own
  h.frame();
  h.type("texto");
  h.frame({}, 3);
  // Three seconds are past the two-second delay. Without a store the keeper must add no deadline
  // of its own, which leaves the editor's as the earliest one.
  EXPECT_EQ(h.app().next_wake_time(), h.app().editor.next_wake_time());
}

TEST(Journal, SavingRemovesIt) {
  TempDir files;
  Journaled h(files.write("notas.md", "salvo"));
  h.frame();
  h.type("mais ");
  h.frame({}, 2.1);
  // Proves that a journal was there first; otherwise the "(none)" after saving would also hold if
  // nothing had ever been written.
  ASSERT_EQ(h.kept(), "mais salvo");
  h.press(Key::S, true);
  EXPECT_EQ(h.kept(), "(none)");
}

TEST(Journal, UndoingBackToTheSavedTextRemovesIt) {
  Journaled h;
  h.frame();
  h.type("x");
  h.frame({}, 2.1);
  ASSERT_EQ(h.kept(), "x");
  // Undo brings the text back to the empty one the document started with, so nothing is unsaved
  // and the journal goes without another two-second wait.
  h.press(Key::Z, true);
  h.frame();
  EXPECT_EQ(h.kept(), "(none)");
}

TEST(Journal, DiscardingForNewOrQuitRemovesIt) {
  for (Key key : {Key::N, Key::Q}) {
    Journaled h;
    h.frame();
    h.type("descartável");
    h.frame({}, 2.1);
    ASSERT_EQ(h.kept(), "descartável");
    h.press(key, true);
    h.frame();
    ASSERT_TRUE(h.click("Descartar"));
    EXPECT_EQ(h.kept(), "(none)") << (key == Key::N ? "New" : "Quit");
  }
}

// "Descartar" for an Open that fails keeps the text in the editor: it stays kept.
TEST(Journal, AFailedOpenAfterDiscardKeepsIt) {
  TempDir files;
  Journaled h;
  h.frame();
  h.type("ainda aqui");
  h.frame({}, 2.1);
  h.frame({InputEvent{KeyPress{}}});
  FrameInput drop;
  // This name is never created in the folder, so the open fails after the discard has already been
  // confirmed.
  drop.dropped_files.push_back(files / "sumiu.md");
  h.frame_with(drop);
  h.frame();
  ASSERT_TRUE(h.click("Descartar"));
  // Goes past the two-second delay, so that a removal or a write still pending would show in the
  // checks below.
  h.frame({}, 3);
  EXPECT_EQ(h.app().buffer.text(), "ainda aqui");
  EXPECT_EQ(h.kept(), "ainda aqui");
}

// A termination signal may come while the dialog blocks the frame; the
// signal thread can only write what was handed over.
TEST(Journal, AFileDialogGetsTheLatestTextFirst) {
  Journaled h;
  h.frame();
  h.type("recém digitado");
  // An empty answer stands for a cancelled dialog: no file is saved and the text is still unsaved
  // afterwards.
  h.dialogs.save_answers.push_back(std::nullopt);
  h.press(Key::S, true, true);
  ASSERT_EQ(h.dialogs.save_requests.size(), 1u);
  // The clock was not moved two seconds on, so the text can be here only because asking for the
  // dialog handed it over early.
  EXPECT_EQ(h.kept(), "recém digitado");
}

TEST(Journal, ATerminationSignalKeepsTheCurrentTextAtOnce) {
  Journaled h;
  h.frame();
  h.type("agora");
  h.app().keep_unsaved_text();
  EXPECT_FALSE(h.store.lost_at_exit());
  // Uses text_in and not kept, which would wait for the store: the text must already be on disk
  // when keep_unsaved_text returns.
  EXPECT_EQ(h.text_in("me"), "agora");
}

// A journal that cannot be written is said once, not at every write.
TEST(Journal, AJournalThatCannotBeWrittenIsSaidOnceInTheStatusBar) {
  TempDir folder;
  // A plain file in the place of a parent folder makes creating anything below it fail with
  // ENOTDIR, the error 20 in the message expected below.
  write_file(folder / "state", "a file where the journal folder should be");
  // Declared before the harness, which holds a pointer to it, so that it is destroyed after the
  // harness.
  JournalStore store(folder / "state/tintaleaf", "me");
  AppHarness h;
  h.journal = &store;
  h.frame();
  h.type("a");
  h.frame({}, 2.1);
  store.wait_idle();
  h.frame();
  EXPECT_EQ(h.app().status_text, "Não foi possível guardar uma cópia de segurança do texto: Not a directory (os error 20)");
  // Replaces the message, so that a second report of the failure would overwrite this text and be
  // noticed after the next write.
  h.app().set_status("outra coisa");
  h.type("b");
  h.frame({}, 2.1);
  store.wait_idle();
  h.frame();
  EXPECT_EQ(h.app().status_text, "outra coisa");
}

// A text kept beside its document (no journal folder could take it) is
// offered when that document is opened, as the document's own, wherever
// the folder went meanwhile.
TEST(Recovery, ATextKeptBesideItsDocumentIsOfferedWhenItIsOpened) {
  TempDir files;
  ASSERT_EQ(::mkdir((files / "antes").c_str(), 0700), 0);
  write_file(files / "antes/notas.md", "no disco");
  write_file(files / "nowhere", "a file where the journal folder should be");
  {
    JournalStore gone(files / "nowhere/tintaleaf", "gone");
    gone.latest().set_text(std::make_shared<const TextPieces>(std::string("no disco e mais")));
    gone.latest().set_document(files / "antes/notas.md", true);
    // The journal folder cannot be made, because "nowhere" is a file, so the text goes to a hidden
    // file beside the document and the call still succeeds.
    ASSERT_TRUE(gone.keep_latest_now());
  }
  // The journal was written while the document was under "antes". After the rename that path leads
  // nowhere, so the recovered document must take its path from the file being opened.
  ASSERT_EQ(::rename((files / "antes").c_str(), (files / "depois").c_str()), 0);
  const std::string doc = files / "depois/notas.md";
  ASSERT_TRUE(std::filesystem::exists(files / "depois/.notas.md.recuperar"));
  Journaled h(doc);
  h.settle();
  ASSERT_TRUE(h.asking());
  ASSERT_TRUE(h.click("Recuperar"));
  EXPECT_EQ(h.app().buffer.text(), "no disco e mais");
  EXPECT_EQ(h.app().document.path, doc);
  EXPECT_EQ(h.kept(), "no disco e mais");
  EXPECT_FALSE(std::filesystem::exists(files / "depois/.notas.md.recuperar"));
}

// --- the question at start ----------------------------------------------------

TEST(Recovery, ATextLeftBehindIsOfferedAndRecoveredAsADirtyDocument) {
  TempDir files;
  const std::string doc = files.write("notas.md", "no disco\n");
  Journaled h;
  h.left_behind("gone", doc, "no disco\nnão salvo 🌿\n");
  h.settle();
  ASSERT_TRUE(h.asking());
  EXPECT_NE(h.log().find("Recuperar"), nullptr);
  ASSERT_TRUE(h.click("Recuperar"));
  EditorApp& app = h.app();
  EXPECT_EQ(app.buffer.text(), "no disco\nnão salvo 🌿\n");
  EXPECT_EQ(app.document.path, doc);
  // The saved text is what the file holds now, not what was recovered. The difference between the
  // two is what makes the document dirty and puts the asterisk in the title.
  EXPECT_TRUE(app.buffer.is_saved_text("no disco\n"));
  EXPECT_EQ(app.last_title, "* notas.md — Tintaleaf");
  EXPECT_FALSE(h.asking());
  // Adopted: in this editor's journal at once, and the old one gone.
  EXPECT_EQ(h.kept(), "no disco\nnão salvo 🌿\n");
  EXPECT_FALSE(std::filesystem::exists(journal_path(h.store.directory(), "gone")));
}

TEST(Recovery, EnterRecoversAndTheQuestionBlocksShortcutsMeanwhile) {
  Journaled h;
  h.left_behind("gone", std::nullopt, "rascunho");
  h.frame();
  // If this shortcut got through, it would act on the document behind the question. The question
  // must still be there for Enter to accept.
  h.press(Key::N, true);
  EXPECT_TRUE(h.asking());
  h.press(Key::Enter);
  EXPECT_EQ(h.app().buffer.text(), "rascunho");
  EXPECT_EQ(h.app().last_title, "* Sem título — Tintaleaf");
}

TEST(Recovery, AMissingFileMakesEveryRecoveredByteUnsaved) {
  TempDir files;
  Journaled h;
  h.left_behind("gone", files / "apagado.md", "texto");
  h.frame();
  h.press(Key::Enter);
  // With no file to compare against, the saved text is taken as empty. The path is still kept, so
  // the document does not become untitled.
  EXPECT_TRUE(h.app().buffer.is_saved_text(""));
  EXPECT_EQ(h.app().document.path, files / "apagado.md");
}

TEST(Recovery, DiscardRemovesItAndEscapeLeavesItForNextTime) {
  {
    Journaled h;
    h.left_behind("gone", std::nullopt, "lixo");
    h.settle();
    ASSERT_TRUE(h.click("Descartar"));
    EXPECT_EQ(h.app().buffer.text(), "");
    // Claims under another name, as a different editor would at its start. An empty result shows
    // that the discarded journal is gone and not merely held by this harness.
    EXPECT_TRUE(claim_left_behind(h.store.directory(), "x").empty());
  }
  {
    Journaled h;
    h.left_behind("gone", std::nullopt, "depois");
    h.frame();
    h.press(Key::Escape);
    h.frame();
    EXPECT_FALSE(h.asking());
    EXPECT_EQ(h.app().buffer.text(), "");
    // The first editor is still alive here, so the claim succeeds only if Escape also released its
    // hold on the journal.
    auto claimed = claim_left_behind(h.store.directory(), "x");
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(std::get<JournalContents>(read_claimed(claimed[0])).unsaved.text, "depois");
  }
}

TEST(Recovery, OneAtATimeAndTheRestWaitsForTheNextStart) {
  Journaled h;
  h.left_behind("a", std::nullopt, "primeiro");
  h.left_behind("b", std::nullopt, "segundo");
  h.settle();
  ASSERT_TRUE(h.click("Descartar"));
  h.settle();
  ASSERT_TRUE(h.asking());
  ASSERT_TRUE(h.click("Recuperar"));
  EXPECT_FALSE(h.asking());
  // Either text may come first, as the test does not rely on the order of two journals written so
  // close together.
  EXPECT_TRUE(h.app().buffer.text() == "primeiro" || h.app().buffer.text() == "segundo");
  EXPECT_TRUE(claim_left_behind(h.store.directory(), "x").empty());
}

TEST(Recovery, TheOthersAreLeftOnDiskAfterOneIsRecovered) {
  Journaled h;
  h.left_behind("a", std::nullopt, "primeiro");
  h.left_behind("b", std::nullopt, "segundo");
  h.settle();
  ASSERT_TRUE(h.click("Recuperar"));
  EXPECT_FALSE(h.asking());
  EXPECT_EQ(h.app().status_text, "Os demais textos não salvos serão oferecidos na próxima abertura");
  h.store.wait_idle();
  // One of the two was adopted into this editor's own journal, which is in use and so cannot be
  // claimed. That leaves exactly the other.
  EXPECT_EQ(claim_left_behind(h.store.directory(), "x").size(), 1u);
}

TEST(Recovery, AJournalWhoseFileHoldsItsTextIsNotOffered) {
  TempDir files;
  Journaled h;
  h.left_behind("gone", files.write("salvo.md", "igual"), "igual");
  h.frame();
  EXPECT_FALSE(h.asking());
  EXPECT_TRUE(claim_left_behind(h.store.directory(), "x").empty());
  EXPECT_FALSE(std::filesystem::exists(journal_path(h.store.directory(), "gone")));
}

TEST(Recovery, ADamagedJournalIsSetAsideNotOffered) {
  Journaled h;
  h.left_behind("gone", std::nullopt, "texto");
  // Thirty bytes keep the first line, 20 bytes with its newline, and the start of the second. The
  // text and its checksum are cut off.
  std::filesystem::resize_file(journal_path(h.store.directory(), "gone"), 30);
  h.frame();
  EXPECT_FALSE(h.asking());
  EXPECT_TRUE(std::filesystem::exists(h.store.directory() + "/gone.damaged"));
}

// --- what else a journal folder may hold ---------------------------------------

std::size_t open_descriptors() {
  // The count includes the "." and ".." entries and the descriptor opened for this listing. They
  // are in every count alike, so compare two counts and do not read one as exact.
  std::size_t count = 0;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    while (::readdir(fds)) ++count;
    ::closedir(fds);
  }
  return count;
}

void set_old(const std::string& path) {
  // Sets both times to 1000 seconds after the epoch, older than anything a test writes. For a
  // link, the link itself is changed and not its target.
  const timespec times[2] = {{1000, 0}, {1000, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// A well-formed journal of `size` NUL bytes (valid UTF-8), sparse on disk.
void plant_sparse_journal(const std::string& path, std::size_t size) {
  const std::string head = "tintaleaf journal 1\nwritten 1\nuntitled\ntext " + std::to_string(size) + "\n";
  XXH3_state_t* state = XXH3_createState();
  XXH3_64bits_reset(state);
  XXH3_64bits_update(state, head.data(), head.size());
  const std::string zeros(1 << 20, '\0');
  // Hashes the text in pieces of 1 MiB, so a 600 MiB journal takes 600 rounds over one small
  // buffer instead of being held whole in memory.
  for (std::size_t left = size; left > 0;) {
    const std::size_t n = std::min(left, zeros.size());
    XXH3_64bits_update(state, zeros.data(), n);
    left -= n;
  }
  // The checksum covers the header, the text and the newline after it. That newline is the first
  // byte of the tail, so it is hashed here and written there.
  XXH3_64bits_update(state, "\n", 1);
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(XXH3_64bits_digest(state)));
  XXH3_freeState(state);
  const std::string tail = "\nxxh3 " + std::string(digits) + "\n";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  // Writing past the end leaves a hole that reads as zeros, the text that was hashed. For 600 MiB
  // the header takes 54 bytes, so the tail starts at 54 + 629145600 = 629145654.
  ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(head.size() + size)),
            static_cast<ssize_t>(tail.size()));
  ::close(fd);
}

struct PlantedCase {
  const char* name;
  // Plants something in the journal folder; a journal "alvo" left behind
  // with older files already lies there.
  std::function<void(Journaled&, const std::string& dir)> plant;
  const char* offered;     // the text the start offers first
  const char* set_aside;   // what the folder must then hold, or nullptr
};

// Whatever lies in the journal folder, the start goes on, the readable
// journals are offered, and what cannot be read is kept aside, never
// deleted, never waited on.
TEST(Recovery, WhatTheJournalFolderHoldsNeverStopsTheStart) {
  // Where the planted "bad.journal" cannot be taken, the older "alvo" is offered. In the two lock
  // cases the planted journal is readable and newer, so its text comes first.
  const PlantedCase cases[] = {
      {"a FIFO named like a journal",
       [](Journaled&, const std::string& dir) { ASSERT_EQ(::mkfifo((dir + "/bad.journal").c_str(), 0600), 0); },
       "alvo", "bad.damaged"},
      {"a sparse file far past the size limit",
       [](Journaled&, const std::string& dir) {
         const int fd = ::open((dir + "/bad.journal").c_str(), O_WRONLY | O_CREAT, 0600);
         // Gives the file a length of 64 GiB without writing data, so reading it whole before
         // checking its size would exhaust memory.
         ASSERT_EQ(::ftruncate(fd, off_t{64} << 30), 0);
         ::close(fd);
       },
       "alvo", "bad.damaged"},
      {"a well-formed journal of 600 MB",
       [](Journaled&, const std::string& dir) { plant_sparse_journal(dir + "/bad.journal", std::size_t{600} << 20); },
       "alvo", "bad.damaged"},
      {"a folder named like a journal",
       [](Journaled&, const std::string& dir) { ASSERT_EQ(::mkdir((dir + "/bad.journal").c_str(), 0700), 0); },
       "alvo", "bad.damaged"},
      {"a link in a journal's place",
       [](Journaled& h, const std::string& dir) {
         // The target is a complete, readable journal moved out of the folder, so it is the link
         // and not the content that gets it set aside.
         h.left_behind("elsewhere", std::nullopt, "por um link");
         ASSERT_EQ(::rename((dir + "/elsewhere.journal").c_str(), (dir + "/../target").c_str()), 0);
         ASSERT_EQ(::symlink((dir + "/../target").c_str(), (dir + "/bad.journal").c_str()), 0);
       },
       "alvo", "bad.damaged"},
      {"a lock that is a symbolic link",
       [](Journaled& h, const std::string& dir) {
         h.left_behind("linked", std::nullopt, "com link");
         write_file(dir + "/../lock-target", "intocado");
         ASSERT_EQ(::unlink((dir + "/linked.lock").c_str()), 0);
         ASSERT_EQ(::symlink((dir + "/../lock-target").c_str(), (dir + "/linked.lock").c_str()), 0);
       },
       "com link", nullptr},
      {"a lock that is a FIFO",
       [](Journaled& h, const std::string& dir) {
         h.left_behind("fifo", std::nullopt, "com fifo");
         ASSERT_EQ(::unlink((dir + "/fifo.lock").c_str()), 0);
         // Opening a FIFO can block until the other end is opened, and nobody opens it here, so a
         // start that waited on this lock would hang.
         ASSERT_EQ(::mkfifo((dir + "/fifo.lock").c_str(), 0600), 0);
       },
       "com fifo", nullptr},
  };
  for (const PlantedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Journaled h;
    const std::string dir = h.store.directory();
    h.left_behind("good", std::nullopt, "alvo");
    // Must come before planting, so that a readable journal planted next is the newer one and is
    // offered first.
    set_old(journal_path(dir, "good"));
    c.plant(h, dir);
    h.settle();
    ASSERT_TRUE(h.asking());
    ASSERT_TRUE(h.click("Recuperar"));
    EXPECT_EQ(h.app().buffer.text(), c.offered);
    if (c.set_aside) {
      struct stat info {};
      // lstat looks at the entry itself, since what was set aside may be a link or a FIFO. The
      // check below likewise does not follow links.
      EXPECT_EQ(::lstat((dir + "/" + c.set_aside).c_str(), &info), 0) << "not set aside";
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir + "/bad.journal")));
    }
    // What a planted link led to is never touched.
    if (std::filesystem::exists(dir + "/../lock-target")) {
      EXPECT_EQ(read_file(dir + "/../lock-target"), "intocado");
    }
    if (std::filesystem::exists(dir + "/../target")) {
      EXPECT_NE(read_file(dir + "/../target"), "");
    }
  }
}

// Ten thousand journals: one is read at a time, and only its lock is held.
TEST(Recovery, ManyJournalsHoldOneDescriptorAtATime) {
  Journaled h;
  const std::string dir = h.store.directory();
  // The files are written directly and not through a store, so the folder has to be made first.
  ASSERT_EQ(ensure_private_directory(dir), 0);
  for (int i = 0; i < 10000; ++i) {
    const std::string name = "gone-" + std::to_string(i);
    write_file(journal_path(dir, name), encode_journal(UnsavedText{std::nullopt, "texto " + std::to_string(i)}, 1).joined());
  }
  const std::size_t before = open_descriptors();
  h.settle();
  ASSERT_TRUE(h.asking());
  // The margin of eight leaves room for files the frames open for themselves, while holding a
  // descriptor for every journal would add thousands.
  EXPECT_LE(open_descriptors(), before + 8);
  ASSERT_TRUE(h.click("Descartar"));
  h.settle();
  ASSERT_TRUE(h.asking());
  // Discarding moves on to the next journal, so the count would grow here if the previous one's
  // lock were still held.
  EXPECT_LE(open_descriptors(), before + 8);
}

}  // namespace
}  // namespace tl::test
