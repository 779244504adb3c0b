#include "engine/render/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/assets.h"
#include "engine/render/backend.h"
#include "engine/render/raster_cache.h"

namespace engine {
namespace {

// How many SVG rasterizations one engine's pictures have run; shared with the textures that
// can make their pixels again, which may outlive the workers.
using RasterCount = std::shared_ptr<std::atomic<int>>;

bool ReadFile(std::string_view path, std::string& out) {
  if (!path.empty() && path.front() == '/') {
    out.clear();
    SDL_RWops* rw = SDL_RWFromFile(std::string(path).c_str(), "rb");
    if (!rw) return false;
    char buf[65536];
    size_t n;
    while ((n = SDL_RWread(rw, buf, 1, sizeof buf)) > 0) out.append(buf, n);
    SDL_RWclose(rw);
    return true;
  }
  return ReadAsset(path, out);
}

bool EndsWith(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(s[s.size() - tail.size() + i]) != tail[i]) return false;
  return true;
}

// The value of attribute `name` inside the <svg ...> tag, or "".
std::string SvgAttribute(const std::string& tag, const char* name) {
  size_t at = 0;
  std::string key = std::string(name) + "=";
  while ((at = tag.find(key, at)) != std::string::npos) {
    bool wordStart = at == 0 || std::isspace(static_cast<unsigned char>(tag[at - 1]));
    size_t q = at + key.size();
    if (wordStart && q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
      size_t end = tag.find(tag[q], q + 1);
      if (end != std::string::npos) return tag.substr(q + 1, end - q - 1);
    }
    at = q;
  }
  return {};
}

bool SvgSize(const std::string& text, Vec2& size) {
  size_t open = text.find("<svg");
  if (open == std::string::npos) return false;
  size_t close = text.find('>', open);
  if (close == std::string::npos) return false;
  std::string tag = text.substr(open, close - open);
  float w = std::strtof(SvgAttribute(tag, "width").c_str(), nullptr);
  float h = std::strtof(SvgAttribute(tag, "height").c_str(), nullptr);
  std::string box = SvgAttribute(tag, "viewBox");
  if ((w <= 0 || h <= 0) && !box.empty()) {
    float v[4] = {0, 0, 0, 0};
    const char* p = box.c_str();
    for (float& f : v) {
      char* end = nullptr;
      f = std::strtof(p, &end);
      p = end;
      while (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) ++p;
    }
    w = v[2];
    h = v[3];
  }
  if (w <= 0 || h <= 0) return false;
  size = {w, h};
  return true;
}

TextureRef RasterizeSvg(const std::string& text, int w, int h, std::atomic<int>& count) {
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (!s) return nullptr;
  ++count;
  TextureRef t = render_detail::TextureFromSurface(s);
  SDL_FreeSurface(s);
  return t;
}

TextureRef DecodeImage(const std::string& bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) return nullptr;
  TextureRef t = render_detail::TextureFromSurface(s);
  SDL_FreeSurface(s);
  return t;
}

// How a raster is asked for.
enum Mode { kNow, kSoon, kLater };

// Rasterizing is bulk work beside the frame: a few workers, so the renderer's own threads
// and the game keep the cores they need.
constexpr unsigned kMaxPictureWorkers = 4;

// Lowers the calling worker's priority, so a frame's own threads run first whenever the
// machine is short of cores.
void LowerThisThreadsPriority() {
#if defined(__linux__)
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#endif
}

std::atomic<int64_t> gWaitMicros{0};

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
std::atomic<int> gMissedDraws{0};

}  // namespace

struct Picture::Raster {
  int w = 0, h = 0;
  std::shared_ptr<const std::string> text;
  uint64_t hash = 0;
  render_detail::RasterCacheFolder cache;  // as it was when the raster was asked for
  // Guarded by the workers' lock until done; after that only the main thread touches them.
  bool queuedSoon = false, queuedLater = false;  // in the workers' queues
  bool taken = false;                            // someone is making it
  bool done = false;
  TextureRef texture;
  std::string error;
  bool reported = false;
};

namespace {
using Raster = Picture::Raster;

// A fresh raster on its way to the disk cache: a copy of its pixels, as the texture's own may
// go once uploaded.
struct CacheWrite {
  render_detail::RasterCacheFolder cache;
  uint64_t hash = 0;
  int w = 0, h = 0, rasterW = 0, rasterH = 0;
  std::vector<uint8_t> pixels;
  void operator()() const {
    render_detail::WriteCachedRaster(cache, hash, w, h, rasterW, rasterH, pixels);
  }
};

// Makes one raster: from the disk cache when it has it, else by rasterizing. A fresh raster
// comes with its write to the cache, done once the raster is handed over (nothing waits on it).
// A raster made ahead (`ahead`: nothing shows it yet) waits in the cache rather than in memory
// when the cache is on; its first draw reads it.
std::optional<CacheWrite> Make(Raster& r, bool ahead, const RasterCount& count) {
  std::optional<CacheWrite> write;
  // The cache or the SVG gives the same pixels again.
  auto remake = [text = r.text, hash = r.hash, w = r.w, h = r.h, cache = r.cache, count] {
    TextureRef again = render_detail::ReadCachedRaster(cache, hash, w, h);
    if (!again) again = RasterizeSvg(*text, w, h, *count);
    std::vector<uint8_t> pixels;
    if (again) {
      auto raw = again->raw();
      pixels.assign(raw.begin(), raw.end());
    }
    return pixels;
  };
  int cachedW = 0, cachedH = 0;
  if (ahead && render_detail::CachedRasterSize(r.cache, r.hash, r.w, r.h, cachedW, cachedH)) {
    r.texture = std::make_shared<Texture>(cachedW, cachedH, TextureFormat::RGBA32, remake);
    return write;
  }
  TextureRef t = render_detail::ReadCachedRaster(r.cache, r.hash, r.w, r.h);
  const bool fromDisk = t != nullptr;
  if (!t) {
    t = RasterizeSvg(*r.text, r.w, r.h, *count);
    if (!t) {
      r.error = IMG_GetError();
    } else if (!r.cache.path.empty()) {
      auto raw = t->raw();
      write =
          CacheWrite{r.cache, r.hash, r.w, r.h, t->width(), t->height(), {raw.begin(), raw.end()}};
    }
  }
  if (t) {
    // Once on the GPU the pixels can go.
    t->SetRemake(remake);
    // Made ahead, they go now: the cache has them, or their write is on its way there.
    if (ahead && (fromDisk || write)) t->DropPixels();
  }
  r.texture = std::move(t);
  return write;
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A page without shared memory has no threads: a frame that needs a raster makes it, and the
// host makes the waiting ones in the spare time between frames.
constexpr bool kWorkerThreads = false;
#else
constexpr bool kWorkerThreads = true;
#endif
}  // namespace

// The picture workers of one engine: one raster per thread at a time, in the order asked. The
// thread that needs a raster no worker has started makes it itself rather than wait for a free
// worker. Writes to the disk cache come after the raster is handed over, on a worker. Its
// pictures share it with their engine, so one that outlives the engine can still be drawn.
class Picture::Workers {
 public:
  ~Workers() { Stop(); }

  // Ends the threads (they start again if more work comes). Their exit runs the destructors of
  // whatever thread-local values the libraries they called left behind, so it must come
  // before the video driver those libraries belong to is unloaded.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    for (auto& t : threads_) t.join();
    threads_.clear();
    std::lock_guard lock(mutex_);
    stop_ = false;
  }

  void Submit(std::shared_ptr<Raster> r, bool later) {
    std::lock_guard lock(mutex_);
    // Art asked for later and needed now moves up; the entry left behind is skipped.
    if (r->taken || r->queuedSoon || (later && r->queuedLater)) return;
    (later ? r->queuedLater : r->queuedSoon) = true;
    StartThreads();
    (later ? later_ : now_).push_back(std::move(r));
    work_.notify_one();
  }

  void Wait(const std::shared_ptr<Raster>& r) {
    std::unique_lock lock(mutex_);
    if (r->done) return;
    if (!r->taken) {
      r->taken = true;
      lock.unlock();
      std::optional<CacheWrite> write = MakeTimed(*r, false);
      lock.lock();
      r->done = true;
      if (write) {
        StartThreads();
        writes_.push_back(std::move(*write));
        work_.notify_one();
      }
      done_.notify_all();
      return;
    }
    done_.wait(lock, [&] { return r->done; });
  }

  void StartLater() {
    std::lock_guard lock(mutex_);
    if (laterOpen_) return;
    laterOpen_ = true;
    work_.notify_all();
  }

  // Whether the raster is made (not waiting in a queue or under way on a worker).
  bool Done(const Raster& r) {
    std::lock_guard lock(mutex_);
    return r.done;
  }

  void WaitIdle() {
    if (!kWorkerThreads) {
      while (MakeOne(1e30, true)) {
      }
      return;
    }
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] {
      return busy_ == 0 && now_.empty() && writes_.empty() && (!laterOpen_ || later_.empty());
    });
  }

  std::atomic<int>& rasterCount() { return *count_; }

  // Without threads: the next waiting raster or cache write that is likely to take no more than
  // `budgetMs`, on the calling thread; rasters made ahead only with `ahead`. Those that would not
  // fit stay in their queue for a frame with more time to spare.
  bool MakeOne(double budgetMs, bool ahead) {
    if (kWorkerThreads) return false;
    std::unique_lock lock(mutex_);
    if (!writes_.empty()) {
      CacheWrite write = std::move(writes_.front());
      writes_.pop_front();
      lock.unlock();
      write();
      return true;
    }
    auto take = [&](std::deque<std::shared_ptr<Raster>>& queue) -> std::shared_ptr<Raster> {
      std::erase_if(queue, [](const auto& r) { return r->taken; });
      for (auto it = queue.begin(); it != queue.end(); ++it)
        if (cost_.Estimate((*it)->hash, (*it)->w, (*it)->h) <= budgetMs) {
          std::shared_ptr<Raster> r = std::move(*it);
          queue.erase(it);
          return r;
        }
      return nullptr;
    };
    bool fromLater = false;
    std::shared_ptr<Raster> r = take(now_);
    if (!r && ahead && laterOpen_) {
      r = take(later_);
      fromLater = r != nullptr;
    }
    if (!r) return false;
    r->taken = true;
    lock.unlock();
    std::optional<CacheWrite> write = MakeTimed(*r, fromLater);
    lock.lock();
    r->done = true;
    if (write) writes_.push_back(std::move(*write));
    return true;
  }

 private:
  // Makes a raster, and where a frame's spare time is spent on them, learns what it cost.
  std::optional<CacheWrite> MakeTimed(Raster& r, bool ahead) {
    if (kWorkerThreads) return Make(r, ahead, count_);
    const int before = *count_;
    const auto start = Clock::now();
    std::optional<CacheWrite> write = Make(r, ahead, count_);
    if (*count_ != before) cost_.Learn(r.hash, r.w, r.h, MsSince(start));
    return write;
  }

  void StartThreads() {
    if (!kWorkerThreads || !threads_.empty()) return;
    unsigned n = std::thread::hardware_concurrency();
    n = std::clamp(n > 1 ? n - 1 : 1u, 1u, kMaxPictureWorkers);
    for (unsigned i = 0; i < n; ++i)
      threads_.emplace_back([this] {
        LowerThisThreadsPriority();
        Loop();
      });
  }

  void Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] {
        return stop_ || !now_.empty() || !writes_.empty() || (laterOpen_ && !later_.empty());
      });
      if (stop_) return;
      // Rasters a frame waits for first, then the writes, then the art for later.
      if (now_.empty() && !writes_.empty()) {
        CacheWrite write = std::move(writes_.front());
        writes_.pop_front();
        ++busy_;
        lock.unlock();
        write();
        lock.lock();
        --busy_;
        done_.notify_all();
        continue;
      }
      const bool ahead = now_.empty();
      auto& queue = ahead ? later_ : now_;
      std::shared_ptr<Raster> r = std::move(queue.front());
      queue.pop_front();
      if (!r->taken) {
        r->taken = true;
        ++busy_;
        lock.unlock();
        std::optional<CacheWrite> write = Make(*r, ahead, count_);
        lock.lock();
        r->done = true;
        if (write) writes_.push_back(std::move(*write));
        --busy_;
      }
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_, done_;
  std::deque<std::shared_ptr<Raster>> now_, later_;
  std::deque<CacheWrite> writes_;
  bool laterOpen_ = false;
  bool stop_ = false;
  int busy_ = 0;
  std::vector<std::thread> threads_;
  const RasterCount count_ = std::make_shared<std::atomic<int>>(0);
  render_detail::RasterCost cost_;  // used only without threads (on the main thread)
};

namespace {
// The running engine's pictures by path, the paths that failed, and its workers.
struct Cache {
  std::unordered_map<std::string, std::shared_ptr<Picture>> pictures;
  std::vector<std::string> errors;
  std::shared_ptr<Picture::Workers> workers = std::make_shared<Picture::Workers>();
  bool standIns = false;
  int exact = 0;  // ExactRasters alive
};
Cache& TheCache() {
  return Engine::Current().Local<Cache>();
}

void Fail(const std::string& path, const std::string& why) {
  std::string message = "cannot load picture '" + path + "': " + why;
  Log("render", message);
  TheCache().errors.push_back(path);
  RecordAssetError(message);
}

}  // namespace

void Picture::RasterSize(Vec2 pixelSize, int& w, int& h) {
  // Whole steps of 16 pixels on each side, so small changes of size reuse one raster.
  auto step = [](float v) {
    int n = int(std::ceil(std::max(v, 1.0f) / 16.0f)) * 16;
    return std::min(n, 4096);
  };
  w = step(pixelSize.x);
  h = step(pixelSize.y);
}

std::shared_ptr<Picture::Raster> Picture::RasterFor(Vec2 pixelSize, int mode) const {
  if (!ok_ || kind_ != Kind::Svg) return nullptr;
  // The raster covers the box at the art's own proportions, so a stretched picture is still
  // sharp along its longer side.
  float s = std::max(pixelSize.x / naturalSize_.x, pixelSize.y / naturalSize_.y);
  int w, h;
  RasterSize({naturalSize_.x * s, naturalSize_.y * s}, w, h);
  int key = std::max(w, h);
  auto it = rasters_.find(key);
  if (it != rasters_.end()) return it->second;
  auto r = std::make_shared<Raster>();
  r->w = w;
  r->h = h;
  r->text = svgText_;
  r->hash = svgHash_;
  r->cache = render_detail::CurrentRasterCache();
  rasters_.emplace(key, r);
  if (mode != kNow) workers_->Submit(r, mode == kLater);
  return r;
}

void Picture::Prepare(Vec2 pixelSize) const {
  RasterFor(pixelSize, kSoon);
}
void Picture::PrepareLater(Vec2 pixelSize) const {
  RasterFor(pixelSize, kLater);
}

Texture* Picture::TextureFor(Vec2 pixelSize) const {
  if (!ok_) return nullptr;
  if (kind_ != Kind::Svg) return texture_.get();
  std::shared_ptr<Raster> r = RasterFor(pixelSize, kNow);
  const Cache& cache = TheCache();
  if (cache.standIns && cache.exact == 0 && !workers_->Done(*r)) {
    workers_->Submit(r, false);
    // The nearest made raster, a larger one before a smaller at the same distance: scaled
    // down it stays sharp.
    const int key = std::max(r->w, r->h);
    Texture* best = nullptr;
    int bestDistance = 0;
    for (const auto& [side, other] : rasters_) {
      if (other == r || !workers_->Done(*other) || !other->texture) continue;
      const int distance = std::abs(side - key) * 2 - (side > key ? 1 : 0);
      if (!best || distance < bestDistance) {
        best = other->texture.get();
        bestDistance = distance;
      }
    }
    // Without threads a picture no raster of which is made yet is made now: a hole would show
    // until a frame had the time to spare.
    if (best || kWorkerThreads) {
      if (!best) ++gMissedDraws;
      return best;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  workers_->Wait(r);
  gWaitMicros += std::chrono::duration_cast<std::chrono::microseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count();
  if (!r->texture) {
    if (!r->reported)
      Fail(path_, "the SVG does not parse at " + std::to_string(r->w) + "x" + std::to_string(r->h) +
                      ": " + r->error);
    r->reported = true;
    r->texture = MakeTexture(1, 1);
  }
  return r->texture.get();
}

std::shared_ptr<Picture> Picture::FromTexture(TextureRef texture) {
  auto p = std::make_shared<Picture>(Kind::Texture, std::string());
  p->ok_ = texture != nullptr;
  if (texture) p->naturalSize_ = {float(texture->width()), float(texture->height())};
  p->texture_ = std::move(texture);
  return p;
}

PictureRef LoadPicture(std::string_view path) {
  Cache& cache = TheCache();
  std::string key(path);
  auto it = cache.pictures.find(key);
  if (it != cache.pictures.end()) return it->second;

  bool svg = EndsWith(path, ".svg");
  auto pic = std::make_shared<Picture>(svg ? Picture::Kind::Svg : Picture::Kind::File, key);
  pic->workers_ = cache.workers;
  std::string bytes;
  if (!ReadFile(path, bytes)) {
    Fail(key, "the file is missing or cannot be read (asset root '" + AssetRoot() + "')");
  } else if (svg) {
    Vec2 size;
    if (!SvgSize(bytes, size)) {
      Fail(key, "not an SVG document with a width and height or a view box");
    } else {
      // Parsed when first rasterized: a trial raster here would cost every launch for a
      // fault the build's asset test already catches.
      pic->svgHash_ = render_detail::ContentHash(bytes);
      pic->svgText_ = std::make_shared<const std::string>(std::move(bytes));
      pic->naturalSize_ = size;
      pic->ok_ = true;
    }
  } else {
    pic->texture_ = DecodeImage(bytes);
    if (!pic->texture_) {
      Fail(key, std::string("not a picture SDL_image can read: ") + IMG_GetError());
    } else {
      pic->naturalSize_ = {float(pic->texture_->width()), float(pic->texture_->height())};
      pic->ok_ = true;
    }
  }
  cache.pictures.emplace(key, pic);
  return pic;
}

TextureRef LoadTexture(std::string_view path, int width, int height) {
  std::string bytes;
  std::string key(path);
  if (!ReadFile(path, bytes)) {
    Fail(key, "the file is missing or cannot be read (asset root '" + AssetRoot() + "')");
    return nullptr;
  }
  TextureRef t;
  if (EndsWith(path, ".svg")) {
    t = RasterizeSvg(bytes, width, height, TheCache().workers->rasterCount());
  } else {
    t = DecodeImage(bytes);
  }
  if (!t) {
    Fail(key, std::string("cannot decode: ") + IMG_GetError());
    return nullptr;
  }
  if (width > 0 && height > 0 && (t->width() != width || t->height() != height)) {
    // Nearest-pixel resize to exactly the size asked for (art read pixel by pixel wants it).
    auto out = MakeTexture(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        out->SetPixel32(x, y, t->GetPixel32(x * t->width() / width, y * t->height() / height));
    t = out;
  }
  return t;
}

const std::vector<std::string>& PictureErrors() {
  return TheCache().errors;
}
void ClearPictureErrors() {
  TheCache().errors.clear();
}

void ClearPictureCache() {
  TheCache().pictures.clear();
}

int ReleaseUnusedRasters() {
  int released = 0;
  Cache& cache = TheCache();
  for (auto& [path, picture] : cache.pictures) {
    // Held only by the cache: nothing on screen shows it now. Rasters still being made stay.
    if (picture.use_count() > 1) continue;
    released += int(std::erase_if(
        picture->rasters_, [&](const auto& entry) { return cache.workers->Done(*entry.second); }));
  }
  return released;
}

void StartLaterRasters() {
  TheCache().workers->StartLater();
}
void WaitForPictureWorkers() {
  TheCache().workers->WaitIdle();
}
void StopPictureWorkers() {
  if (Engine::HasCurrent()) TheCache().workers->Stop();
}
bool MakeOneWaitingRaster(double budgetMs, bool ahead) {
  return TheCache().workers->MakeOne(budgetMs, ahead);
}

int SvgRasterCount() {
  return TheCache().workers->rasterCount();
}

void AllowStandInRasters(bool allow) {
  TheCache().standIns = allow;
}

ExactRasters::ExactRasters() {
  ++TheCache().exact;
}
ExactRasters::~ExactRasters() {
  --TheCache().exact;
}

namespace render_detail {
void RasterCost::Learn(uint64_t document, int w, int h, double ms) {
  const double pixels = std::max(1.0, double(w) * h);
  perDocument_[document] = ms / pixels;
  totalMs_ += ms;
  totalPixels_ += pixels;
}

double RasterCost::Estimate(uint64_t document, int w, int h) const {
  const double pixels = std::max(1.0, double(w) * h);
  auto it = perDocument_.find(document);
  if (it != perDocument_.end()) return pixels * it->second * 1.25;
  // A document not rasterized yet may be far busier than the average, and nothing is known
  // before the first raster at all.
  if (totalPixels_ <= 0) return kUnknownMs;
  return pixels * 1.5 * totalMs_ / totalPixels_;
}
}  // namespace render_detail

double PictureWaitMs() {
  return double(gWaitMicros.load()) / 1000.0;
}
int PictureMissedDraws() {
  return gMissedDraws.load();
}

}  // namespace engine
