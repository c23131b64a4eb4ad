// Disks that refuse writes, for the tests of what saving does when the machine is unlucky:
// a folder on a tiny tmpfs filled to the last byte (needs root; ok() is false otherwise, and
// the test skips), and a limit on the size of any file this process writes (RLIMIT_FSIZE with
// SIGXFSZ ignored, so writes past it fail with EFBIG), which any user may set.
#pragma once
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace test {

class FullDisk {
public:
    // Mounts a 64 KiB tmpfs on `folder` (made if missing); fill() then takes every free byte.
    explicit FullDisk(const std::string& folder) : folder_(folder) {
        if (::geteuid() != 0) return;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    ~FullDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool ok() const { return mounted_; }
    void fill() {
        std::ofstream filler(folder_ + "/filler", std::ios::binary | std::ios::app);
        const std::string block(512, 'f');
        for (int i = 0; i < 1024 && filler.write(block.data(), block.size()); ++i) {
        }
        filler.close();
        std::ofstream last(folder_ + "/filler-bytes", std::ios::binary | std::ios::app);
        for (int i = 0; i < 4096 && last.put('f'); ++i) last.flush();
    }

private:
    std::string folder_;
    bool mounted_ = false;
};

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace test
