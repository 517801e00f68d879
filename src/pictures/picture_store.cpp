/*
 * Keeps one entry per destination and moves it from Waiting to Sized or Failed, and from Sized to
 * a texture. The frame's calls post jobs to the worker, which runs them one at a time and queues
 * results; begin_frame() takes these in and uploads decoded pixels. The queues, results_, running_
 * and stopping_ are shared under mutex_. Entries, counters and textures are touched without a
 * lock, so the public methods belong on one thread. Each job carries the generation of the folder
 * it was posted under, and a result from an older one is ignored.
 */
#include "pictures/picture_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <span>

#include "files/read_regular_file.h"
#include "pictures/decode_picture.h"
#include "pictures/picture_format.h"
#include "pictures/picture_source.h"
#include "threads/background_priority.h"

namespace tl {
namespace {

// Enough for the header of any picture but a JPEG with a very large
// preview inside, which is then read whole.
constexpr std::size_t kHeadBytes = std::size_t{256} << 10;

std::size_t bytes_of(PixelSize size) { return static_cast<std::size_t>(size.width) * size.height * 4; }

PictureProblem problem_of(const FileError& error) {
  return error == too_large_error(kMaxPictureFileBytes) ? PictureProblem::TooLarge : PictureProblem::NotFound;
}

std::span<const std::uint8_t> as_bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// `textures` may be null, and then no texture is made; otherwise it must outlive the store, whose
// destructor still calls destroy().
PictureStore::PictureStore(PictureTextures* textures, PictureStoreOptions options)
    : textures_(textures),
      options_(std::move(options)),
      svg_(options_.svg_module_paths.empty() ? SvgModule() : SvgModule(options_.svg_module_paths)) {}

// A job under way is finished before join() returns; the queued ones are dropped. stopping_ is set
// under the lock so that the worker cannot miss it between testing its condition and going to
// sleep.
PictureStore::~PictureStore() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    probes_.clear();
    decodes_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  for (auto& [key, entry] : entries_) drop_texture(entry);
}

void PictureStore::set_document_folder(std::optional<std::string> folder) {
  if (folder == folder_) return;
  folder_ = std::move(folder);
  ++generation_;
  for (auto& [key, entry] : entries_) drop_texture(entry);
  entries_.clear();
  decoded_.clear();
  waiting_bytes_ = 0;
  {
    std::lock_guard lock(mutex_);
    probes_.clear();
    decodes_.clear();
  }
  ++sizes_version_;
}

// A destination is resolved once; a failure is kept as an entry too, so later frames do not try
// again. The reference stays valid when other entries are added, as unordered_map does not move
// its elements.
PictureStore::Entry& PictureStore::entry_for(std::string_view destination) {
  auto found = entries_.find(std::string(destination));
  if (found != entries_.end()) return found->second;
  Entry& entry = entries_[std::string(destination)];
  auto file = picture_file(destination, folder_);
  if (auto* problem = std::get_if<PictureProblem>(&file)) {
    entry.view.state = PictureView::State::Failed;
    entry.view.problem = *problem;
  } else {
    entry.path = std::get<std::string>(file);
    post({JobKind::Probe, std::string(destination), *entry.path, {}, generation_});
  }
  return entry;
}

PictureView PictureStore::look(std::string_view destination) { return entry_for(destination).view; }

void PictureStore::note_placeholder_drawn(std::string_view destination) { entry_for(destination).last_drawn = frame_; }

PictureView PictureStore::show(std::string_view destination, PixelSize pixels) {
  Entry& entry = entry_for(destination);
  entry.last_drawn = frame_;
  if (entry.view.state != PictureView::State::Sized) return entry.view;
  const PixelSize wanted = fitted_size(entry.view.natural, pixels);
  // A texture as large as the one wanted, or the picture's whole, will do;
  // a smaller one is shown until the larger one comes.
  const PixelSize have = entry.view.texture ? entry.view.texture_size : entry.asked;
  // The width alone decides, since the wanted size keeps the natural proportions. For a 4000 ×
  // 3000 picture drawn at 800 × 600, a texture 400 wide is not enough, and 800 × 600 × 4 =
  // 1,920,000 bytes are asked for.
  const bool enough = have.width >= wanted.width || have.width >= entry.view.natural.width;
  if (!enough && !entry.pixels) {
    const std::size_t bytes = bytes_of(wanted);
    if (make_room(bytes, &entry)) {
      if (entry.asked.width > 0) waiting_bytes_ -= std::min(waiting_bytes_, bytes_of(entry.asked));
      entry.asked = wanted;
      waiting_bytes_ += bytes;
      // Bounded by the width alone: the height follows from it, and a
      // second bound would round the width one pixel short.
      post({JobKind::Decode, std::string(destination), *entry.path, {wanted.width, kMaxDecodedSide}, generation_});
    }
  }
  return entry.view;
}

// Lets the textures drawn longest ago go until `bytes` more fit the budget;
// never one drawn in this frame. False when they cannot be made to fit.
bool PictureStore::make_room(std::size_t bytes, const Entry* keep) {
  // Pixels still on their way count as well. Each pass lets one texture go, so the search ends;
  // those dropped before a false return stay dropped.
  while (texture_bytes_ + waiting_bytes_ + bytes > options_.budget_bytes) {
    Entry* oldest = nullptr;
    for (auto& [key, entry] : entries_)
      if (entry.view.texture && &entry != keep && entry.last_drawn < frame_ &&
          (!oldest || entry.last_drawn < oldest->last_drawn))
        oldest = &entry;
    if (!oldest) return false;
    drop_texture(*oldest);
  }
  return true;
}

void PictureStore::drop_texture(Entry& entry) {
  if (entry.view.texture) {
    if (textures_) textures_->destroy(entry.view.texture);
    texture_bytes_ -= std::min(texture_bytes_, bytes_of(entry.view.texture_size));
  }
  entry.view.texture = 0;
  entry.view.texture_size = {};
  // With nothing asked, the next show() asks again. When pixels wait, begin_frame() still needs
  // `asked` to take their bytes off waiting_bytes_.
  if (!entry.pixels) entry.asked = {};
}

void PictureStore::begin_frame() {
  ++frame_;

  std::vector<Result> results;
  {
    std::lock_guard lock(mutex_);
    // The results are swapped out and taken in after the lock is released: take() may call post(),
    // which locks the same mutex.
    results.swap(results_);
  }
  for (Result& result : results) take(std::move(result));

  // Textures for the decoded pictures, a few megabytes a frame at most.
  std::size_t uploaded = 0;
  bool more = false;
  std::vector<std::string> later;
  for (std::string& key : decoded_) {
    auto found = entries_.find(key);
    if (found == entries_.end() || !found->second.pixels) continue;
    Entry& entry = found->second;
    const std::size_t bytes = entry.pixels->rgba.size();
    // The first picture goes through whatever its size, or one above the limit would wait for
    // ever. With 48 MiB a frame and 30, 30 and 10 MiB waiting, the first and third go now and the
    // second next frame.
    if (uploaded > 0 && uploaded + bytes > options_.upload_bytes_per_frame) {
      more = true;
      later.push_back(std::move(key));
      continue;
    }
    const std::uintptr_t texture = textures_ ? textures_->create(entry.pixels->size, entry.pixels->rgba.data()) : 0;
    waiting_bytes_ -= std::min(waiting_bytes_, bytes_of(entry.asked));
    if (texture) {
      // Only now, with the new texture made, does the old one go; if create() gives 0 it stays in
      // use.
      drop_texture(entry);
      entry.view.texture = texture;
      entry.view.texture_size = entry.pixels->size;
      texture_bytes_ += bytes;
    }
    // For an entry without a texture show() compares against this size, so a failed create() is
    // not followed by the same request each frame.
    entry.asked = entry.pixels->size;
    entry.pixels.reset();
    uploaded += bytes;
  }
  decoded_ = std::move(later);
  if (more && options_.request_frame) options_.request_frame();
}

void PictureStore::take(Result result) {
  if (result.generation != generation_) return;
  auto found = entries_.find(result.key);
  if (found == entries_.end()) return;
  Entry& entry = found->second;
  switch (result.kind) {
    case JobKind::Probe:
      // A missing file leaves no stamp, so once it appears the Stat job finds a difference and it
      // is probed again.
      entry.stamp = result.stamp;
      if (result.problem) {
        entry.view.state = PictureView::State::Failed;
        entry.view.problem = *result.problem;
      } else {
        entry.view.state = PictureView::State::Sized;
        entry.view.natural = result.size;
      }
      ++sizes_version_;
      break;
    case JobKind::Decode:
      if (result.pixels && entry.view.state == PictureView::State::Sized) {
        if (!entry.pixels) decoded_.push_back(result.key);
        entry.pixels = std::move(result.pixels);
      } else {
        waiting_bytes_ -= std::min(waiting_bytes_, bytes_of(entry.asked));
        entry.asked = {};
        if (result.problem && entry.view.state == PictureView::State::Sized) {
          // The header promised a picture the data could not give.
          entry.view.state = PictureView::State::Failed;
          entry.view.problem = *result.problem;
          drop_texture(entry);
          ++sizes_version_;
        }
      }
      break;
    case JobKind::Stat:
      if (result.stamp != entry.stamp) {
        // Changed on disk: read again from the header on.
        drop_texture(entry);
        // drop_texture() left `asked` alone because the pixels were still there; clearing them
        // first would lose the count.
        if (entry.pixels) waiting_bytes_ -= std::min(waiting_bytes_, bytes_of(entry.asked));
        entry.pixels.reset();
        entry.asked = {};
        entry.view = {};
        entry.stamp.reset();
        ++sizes_version_;
        if (entry.path) post({JobKind::Probe, result.key, *entry.path, {}, generation_});
      }
      break;
  }
}

void PictureStore::check_files() {
  // A picture whose header is being read is looked at again too: the read
  // may have caught the file half written (a program that creates it empty
  // first), and the look, queued behind the read, finds the file changed
  // since. Its news may come only once.
  for (auto& [key, entry] : entries_)
    if (entry.path) post({JobKind::Stat, key, *entry.path, {}, generation_});
}

// Call it after drawing and before the next begin_frame(), which raises frame_ and leaves the list
// empty until something is drawn.
std::vector<std::string> PictureStore::drawn_files() const {
  std::vector<std::string> files;
  for (const auto& [key, entry] : entries_)
    if (entry.path && entry.last_drawn == frame_) files.push_back(*entry.path);
  // "a.png" and "a.png#x" are two entries with one path; unique() drops only neighbours, hence the
  // sort.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

bool PictureStore::idle() const {
  for (const auto& [key, entry] : entries_)
    if (entry.pixels) return false;
  // running_ covers a job that has left its queue and has no result yet.
  std::lock_guard lock(mutex_);
  return probes_.empty() && decodes_.empty() && results_.empty() && running_ == 0;
}

std::size_t PictureStore::texture_count() const {
  std::size_t n = 0;
  for (const auto& [key, entry] : entries_) n += entry.view.texture != 0;
  return n;
}

void PictureStore::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (job.kind == JobKind::Decode) {
      // A newer size for the same picture replaces the one still queued.
      std::erase_if(decodes_, [&](const Job& j) { return j.key == job.key; });
      decodes_.push_back(std::move(job));
    } else {
      probes_.push_back(std::move(job));
    }
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
  }
  wake_.notify_one();
}

void PictureStore::work() {
  lower_own_priority();
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !probes_.empty() || !decodes_.empty(); });
    if (stopping_) return;
    Job job;
    if (!probes_.empty()) {
      // Taken from the front, so a Stat stays behind the Probe posted before it, as check_files()
      // needs.
      job = std::move(probes_.front());
      probes_.pop_front();
    } else {
      job = std::move(decodes_.back());
      decodes_.pop_back();
    }
    ++running_;
    lock.unlock();
    Result result = run(job);
    lock.lock();
    --running_;
    if (stopping_) return;
    results_.push_back(std::move(result));
    // Called with mutex_ held: the callback must not enter a method that locks it.
    if (options_.request_frame) options_.request_frame();
  }
}

// Runs on the worker without the lock: of the store's members it uses only svg_, and it hands
// everything back in the result.
PictureStore::Result PictureStore::run(const Job& job) {
  Result result{job.kind, job.key, job.generation};
  auto stamp_of = [&]() -> std::optional<FileStamp> {
    struct stat info {};
    if (::stat(job.path.c_str(), &info) != 0) return std::nullopt;
    // Inode and device catch a file replaced by another of the same time and size.
    return FileStamp{std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec,
                     static_cast<std::int64_t>(info.st_size), static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::uint64_t>(info.st_dev)};
  };
  if (job.kind == JobKind::Stat) {
    result.stamp = stamp_of();
    return result;
  }
  if (job.kind == JobKind::Probe) {
    // Stamped before the read: a change during it leaves an older stamp here, and the next Stat
    // sees the difference.
    result.stamp = stamp_of();
    std::uintmax_t file_size = 0;
    BytesResult head = read_regular_file_start(job.path, kMaxPictureFileBytes, kHeadBytes, &file_size);
    if (auto* error = std::get_if<FileError>(&head)) {
      result.problem = problem_of(*error);
      return result;
    }
    PictureSizeResult size = picture_size(as_bytes(std::get<std::string>(head)), &svg_);
    const bool whole = std::get<std::string>(head).size() >= file_size;
    const PictureFormat format = picture_format(as_bytes(std::get<std::string>(head)));
    // The whole file is read only for a recognised format whose first 256 KiB did not do: an SVG,
    // or a picture whose size the head did not give. Unknown data is judged from the head alone.
    if (!whole && format != PictureFormat::Unknown && (format == PictureFormat::Svg || std::holds_alternative<PictureProblem>(size))) {
      BytesResult all = read_regular_file(job.path, kMaxPictureFileBytes);
      if (auto* error = std::get_if<FileError>(&all)) {
        result.problem = problem_of(*error);
        return result;
      }
      size = picture_size(as_bytes(std::get<std::string>(all)), &svg_);
    }
    if (auto* problem = std::get_if<PictureProblem>(&size))
      result.problem = *problem;
    else
      result.size = std::get<PixelSize>(size);
    return result;
  }
  BytesResult bytes = read_regular_file(job.path, kMaxPictureFileBytes);
  if (auto* error = std::get_if<FileError>(&bytes)) {
    result.problem = problem_of(*error);
    return result;
  }
  PicturePixelsResult pixels = decode_picture(as_bytes(std::get<std::string>(bytes)), job.size, &svg_);
  if (auto* problem = std::get_if<PictureProblem>(&pixels))
    result.problem = *problem;
  else
    result.pixels = std::move(std::get<PicturePixels>(pixels));
  return result;
}

}  // namespace tl
