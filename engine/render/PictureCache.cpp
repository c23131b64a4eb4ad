#include "engine/render/PictureCache.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// File layout: magic, key length (u32), key, width (u32), height (u32), RGBA rows from the
// top, and the checksum (u64, see checksum()) of everything before it.
constexpr char kMagic[8] = {'D', 'S', 'P', 'I', 'C', 'T', 'R', '2'};
constexpr uint32_t kMaxSide = 4096;
constexpr uint32_t kMaxKey = 1 << 20;

// The cache's own names: 16 hex digits and ".pic", and ".pic.tmp" for AtomicFile's temporary.
bool cacheFileName(const std::string& name, bool& temporary) {
    constexpr size_t kDigits = 16;
    if (name.size() < kDigits + 4) return false;
    for (size_t i = 0; i < kDigits; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::isupper(static_cast<unsigned char>(name[i])))
            return false;
    const std::string rest = name.substr(kDigits);
    temporary = rest == ".pic.tmp";
    return temporary || rest == ".pic";
}

// Removes the folder's picture files not named in `keep` and every leftover temporary. No
// temporary of this run is in flight: saves run on the thread that sweeps, one after another.
void sweepFolder(const std::string& folder, const std::set<std::string>& keep) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    int removed = 0;
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        bool temporary = false;
        if (!cacheFileName(name, temporary) || (!temporary && keep.count(name))) continue;
        // A link goes, not what it points to; a folder under a picture's name is not ours to empty.
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        if (statusError || fs::is_directory(status)) continue;
        std::error_code removeError;
        removed += fs::remove(it->path(), removeError) ? 1 : 0;
    }
    if (removed > 0)
        Log::info("picture cache: removed " + std::to_string(removed) + " files of pictures no longer made");
}

// Saving syncs each file to the disk, which takes longer than making most pictures: files are
// written by a thread of their own, in the order they were stored.
class Writer {
public:
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void push(std::string path, std::string bytes) { add({std::move(path), std::move(bytes), nullptr}); }
    void sweep(std::string folder, std::set<std::string> keep) {
        add({std::move(folder), {}, std::make_shared<const std::set<std::string>>(std::move(keep))});
    }
    void flush() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }
    // A folder that failed once stays unwritten for the rest of the run (one warning).
    bool failed() {
        std::lock_guard lock(mutex_);
        return failed_;
    }
    void restart() {
        flush();
        std::lock_guard lock(mutex_);
        failed_ = false;
    }

private:
    // A picture's file (path, bytes), or a sweep of the folder `path` keeping the files named in `keep`.
    struct Job {
        std::string path, bytes;
        std::shared_ptr<const std::set<std::string>> keep;
    };
    void add(Job job) {
        std::lock_guard lock(mutex_);
        if (failed_) return;
        jobs_.push_back(std::move(job));
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        wake_.notify_all();
    }
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            const bool skip = failed_;
            lock.unlock();
            std::string error;
            bool ok = true;
            if (!skip && job.keep)
                sweepFolder(job.path, *job.keep);
            else if (!skip)
                ok = AtomicFile::write(job.path, job.bytes, error);
            lock.lock();
            busy_ = false;
            if (!ok && !failed_) {
                failed_ = true;
                jobs_.clear();
                Log::warning("picture cache: " + error + "; pictures are made in memory for this run");
            }
            if (jobs_.empty()) idle_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::thread thread_;
    bool busy_ = false, stopping_ = false, failed_ = false;
};

struct State {
    std::string folder;
    bool folderMade = false;
    int hits = 0, misses = 0;
    Writer writer;  // last, so it finishes its files before the rest goes
};

State& st() {
    static State s;
    return s;
}

uint64_t fnv1a(const char* data, size_t size, uint64_t h = 1469598103934665603ull) {
    for (size_t i = 0; i < size; ++i) {
        h ^= static_cast<uint8_t>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// Catches damage, eight bytes at a step in four independent lanes: a start reads megabytes of
// pictures, and a byte at a time would cost it milliseconds. Fed in pieces or whole, the same
// bytes give the same sum.
class Checksum {
public:
    void add(const char* data, size_t size) {
        total_ += size;
        if (carried_ > 0) {
            const size_t take = std::min(size, sizeof carry_ - carried_);
            std::memcpy(carry_ + carried_, data, take);
            carried_ += take;
            data += take;
            size -= take;
            if (carried_ < sizeof carry_) return;
            block(carry_);
            carried_ = 0;
        }
        for (; size >= sizeof carry_; data += sizeof carry_, size -= sizeof carry_) block(data);
        std::memcpy(carry_, data, size);
        carried_ = size;
    }
    uint64_t sum() const {
        uint64_t h = fnv1a(carry_, carried_);
        for (uint64_t lane : lanes_) h = fnv1a(reinterpret_cast<const char*>(&lane), sizeof lane, h);
        return fnv1a(reinterpret_cast<const char*>(&total_), sizeof total_, h);
    }

private:
    void block(const char* data) {
        constexpr uint64_t kPrime = 1099511628211ull;
        for (int k = 0; k < 4; ++k) {
            uint64_t word = 0;
            std::memcpy(&word, data + 8 * k, 8);
            const uint64_t x = (lanes_[k] ^ word) * kPrime;
            lanes_[k] = x << 31 | x >> 33;
        }
    }
    uint64_t lanes_[4] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull, 0x27d4eb2f165667c5ull};
    char carry_[32] = {};
    size_t carried_ = 0;
    size_t total_ = 0;
};

void put32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// Whether the file is a whole, undamaged picture for `key`; fills `out` when it is, reading the
// pixels straight into the picture. Only a file of a size a picture's file can have is read: a
// folder where the file belongs opens like a file, but has no size to read.
bool readPicture(const std::string& path, const std::string& key, Image& out) {
    constexpr size_t kHead = sizeof kMagic + 4;
    constexpr uintmax_t kLargest = kHead + kMaxKey + 8 + uintmax_t{kMaxSide} * kMaxSide * 4 + 8;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || key.size() > kMaxKey) return false;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kLargest || size < kHead + key.size() + 8 + 8) return false;
    std::ifstream in(path, std::ios::binary);
    std::string head(kHead + key.size() + 8, '\0');
    if (!in.read(head.data(), static_cast<std::streamsize>(head.size()))) return false;
    uint32_t keyLength = 0, w = 0, h = 0;
    std::memcpy(&keyLength, head.data() + sizeof kMagic, 4);
    if (std::memcmp(head.data(), kMagic, sizeof kMagic) != 0 || keyLength != key.size() ||
        head.compare(kHead, key.size(), key) != 0)
        return false;
    std::memcpy(&w, head.data() + kHead + key.size(), 4);
    std::memcpy(&h, head.data() + kHead + key.size() + 4, 4);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    const size_t pixelBytes = static_cast<size_t>(w) * h * 4;
    if (size != head.size() + pixelBytes + 8) return false;
    Image picture;
    picture.width = static_cast<int>(w);
    picture.height = static_cast<int>(h);
    picture.pixels.resize(pixelBytes);
    uint64_t stored = 0;
    if (!in.read(reinterpret_cast<char*>(picture.pixels.data()), static_cast<std::streamsize>(pixelBytes)) ||
        !in.read(reinterpret_cast<char*>(&stored), sizeof stored))
        return false;
    Checksum sum;
    sum.add(head.data(), head.size());
    sum.add(reinterpret_cast<const char*>(picture.pixels.data()), pixelBytes);
    if (sum.sum() != stored) return false;
    out = std::move(picture);
    return true;
}

}  // namespace

void PictureCache::setFolder(const std::string& folder) {
    State& s = st();
    s.writer.restart();
    s.folder = folder;
    s.folderMade = false;  // a new run looks again: the folder may have gone since
}

void PictureCache::flush() { st().writer.flush(); }

const std::string& PictureCache::folder() { return st().folder; }

std::string PictureCache::fileFor(const std::string& key) {
    const State& s = st();
    if (s.folder.empty()) return "";
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.pic", static_cast<unsigned long long>(fnv1a(key.data(), key.size())));
    return (fs::path(s.folder) / name).string();
}

bool PictureCache::load(const std::string& key, Image& out) {
    State& s = st();
    if (s.folder.empty()) return false;
    const std::string file = fileFor(key);
    std::error_code ec;
    const bool found = fs::exists(file, ec);
    if (found && readPicture(file, key, out)) {
        ++s.hits;
        return true;
    }
    ++s.misses;
    if (found) Log::info("picture cache: " + file + " does not hold a whole picture for its key; made again");
    return false;
}

void PictureCache::store(const std::string& key, const Image& image) {
    State& s = st();
    if (s.folder.empty() || image.empty() || s.writer.failed()) return;
    if (!s.folderMade) {
        std::error_code ec;
        fs::create_directories(s.folder, ec);
        s.folderMade = !ec;
    }
    std::string bytes(kMagic, sizeof kMagic);
    bytes.reserve(sizeof kMagic + 16 + key.size() + image.pixels.size() + 8);
    put32(bytes, static_cast<uint32_t>(key.size()));
    bytes += key;
    put32(bytes, static_cast<uint32_t>(image.width));
    put32(bytes, static_cast<uint32_t>(image.height));
    bytes.append(reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size());
    Checksum checksum;
    checksum.add(bytes.data(), bytes.size());
    const uint64_t sum = checksum.sum();
    bytes.append(reinterpret_cast<const char*>(&sum), 8);
    // A folder that could not be made fails at the write, which says why in the log.
    s.writer.push(fileFor(key), std::move(bytes));
}

void PictureCache::keepOnly(const std::vector<std::string>& liveKeys) {
    State& s = st();
    if (s.folder.empty() || s.writer.failed()) return;
    std::set<std::string> names;
    for (const std::string& key : liveKeys) names.insert(fs::path(fileFor(key)).filename().string());
    s.writer.sweep(s.folder, std::move(names));
}

int PictureCache::hits() { return st().hits; }
int PictureCache::misses() { return st().misses; }

void PictureCache::resetCounts() {
    st().hits = 0;
    st().misses = 0;
}

}  // namespace eng
