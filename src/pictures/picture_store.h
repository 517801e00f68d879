#pragma once
// The preview's pictures: what is known of each (its size, why it cannot be
// shown, its texture), read and decoded on a worker thread of its own.
//
// The frame only asks and never waits: look() tells what is known now and,
// on first sight, sends the worker to read the file's header for the
// picture's size; show() also asks for the pixels at the size the frame
// draws them. Textures are made at the start of a frame (begin_frame) for
// the pictures drawn lately, within a memory budget: when a new one would
// pass it, those drawn longest ago are let go, and made again if they come
// back into view.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "contracts/picture_textures.h"
#include "pictures/picture_pixels.h"
#include "pictures/svg_module.h"

namespace tl {

struct PictureView {
  enum class State { Waiting, Sized, Failed };
  State state = State::Waiting;
  PixelSize natural;             // when Sized
  PictureProblem problem = PictureProblem::NotFound;  // when Failed
  std::uintptr_t texture = 0;    // when Sized and decoded
  PixelSize texture_size;
};

struct PictureStoreOptions {
  std::size_t budget_bytes = std::size_t{256} << 20;  // textures and pixels waiting for one
  std::size_t upload_bytes_per_frame = std::size_t{48} << 20;
  std::function<void()> request_frame;  // from the worker, when news is in
  std::vector<std::string> svg_module_paths;  // empty: the installed places
};

class PictureStore {
 public:
  PictureStore(PictureTextures* textures, PictureStoreOptions options = {});
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // The folder relative destinations start from (absent: an untitled
  // document). Another folder forgets every picture.
  void set_document_folder(std::optional<std::string> folder);
  // Takes in what the worker finished, makes textures, lets old ones go.
  void begin_frame();
  PictureView look(std::string_view destination);
  // The picture drawn in this frame at `pixels` (at most its natural size).
  PictureView show(std::string_view destination, PixelSize pixels);
  // A picture drawn as its placeholder in this frame (its size not known,
  // or it cannot be shown): in view all the same, so its file is watched.
  void note_placeholder_drawn(std::string_view destination);
  // The same as show() for a picture near the view: its texture is made ahead.
  void prefetch(std::string_view destination, PixelSize pixels) { show(destination, pixels); }
  // Changes whenever a picture's size became known or was lost: the heights
  // of the blocks around pictures no longer hold.
  std::uint64_t sizes_version() const { return sizes_version_; }
  // Every picture's file is looked at again on the worker; those that
  // changed are read again (when the window gains focus, or a file watcher
  // has news).
  void check_files();
  // The files of the pictures drawn or made ready in this frame, sorted:
  // what to watch for changes while they are in view.
  std::vector<std::string> drawn_files() const;

  // For tests and benchmarks.
  bool idle() const;  // nothing queued, under way, or waiting for a texture
  std::size_t texture_bytes() const { return texture_bytes_; }
  std::size_t texture_count() const;

 private:
  struct FileStamp {
    std::int64_t mtime_ns = 0, size = 0;
    std::uint64_t inode = 0, device = 0;
    bool operator==(const FileStamp&) const = default;
  };
  struct Entry {
    std::optional<std::string> path;
    PictureView view;
    std::optional<FileStamp> stamp;
    PixelSize asked;       // pixels asked of the worker (0 × 0: none)
    std::uint64_t last_drawn = 0;
    std::optional<PicturePixels> pixels;  // decoded, waiting for a texture
  };
  enum class JobKind { Probe, Decode, Stat };
  struct Job {
    JobKind kind;
    std::string key, path;
    PixelSize size;
    std::uint64_t generation;
  };
  struct Result {
    JobKind kind;
    std::string key;
    std::uint64_t generation;
    std::optional<PictureProblem> problem;
    PixelSize size;
    std::optional<PicturePixels> pixels;
    std::optional<FileStamp> stamp;
  };

  Entry& entry_for(std::string_view destination);
  void post(Job job);
  void work();
  Result run(const Job& job);
  void take(Result result);
  void drop_texture(Entry& entry);
  bool make_room(std::size_t bytes, const Entry* keep);

  PictureTextures* textures_;
  PictureStoreOptions options_;
  std::optional<std::string> folder_;
  std::unordered_map<std::string, Entry> entries_;
  // The keys of the entries whose pixels came (some may have gone since):
  // a frame looks at these, not at every picture the document names.
  std::vector<std::string> decoded_;
  std::uint64_t frame_ = 1;
  std::uint64_t generation_ = 1;
  std::uint64_t sizes_version_ = 0;
  std::size_t texture_bytes_ = 0;
  std::size_t waiting_bytes_ = 0;  // decoded pixels not yet a texture, here or on their way

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> probes_;   // first come, first read
  std::vector<Job> decodes_; // the newest first: what was asked last is in view
  std::vector<Result> results_;
  int running_ = 0;
  bool stopping_ = false;
  SvgModule svg_;       // the worker's alone
  std::thread worker_;  // started with the first job
};

}  // namespace tl
