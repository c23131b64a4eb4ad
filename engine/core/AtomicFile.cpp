/*
 * Replaces a file as a whole: the content goes to a temporary file beside the target, is synced
 * and checked, and is then renamed over it. Until the rename the old file stays untouched, and a
 * failure up to then removes the temporary file and reports the cause.
 */
#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {

// "save/a.txt" gives "save", "/a.txt" gives "/" and "a.txt" gives ".".
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string failure(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

bool writeAll(int fd, std::string_view content) {
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A zero return sets no errno, and the caller reports errno.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool AtomicFile::write(const std::string& path, std::string_view content, std::string& error) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = failure("cannot create", temp, errno);
        return false;
    }
    bool ok = writeAll(fd, content);
    // Saved at once because later calls may overwrite errno; it matters only when ok is false.
    int code = errno;
    // Must precede the rename, or a crash could leave the new name with incomplete content.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        code = errno;
    }
    if (ok) {
        // What the disk holds must be what we meant to write, all of it.
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(content.size())) {
            ok = false;
            code = EIO;
        }
    }
    // Closes in every case, but an earlier error keeps its code.
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = failure("cannot write", temp, code);
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        code = errno;
        ::unlink(temp.c_str());
        error = failure("cannot replace", path, code);
        return false;
    }
    // The new file is in place; syncing the folder makes the rename itself durable.
    const std::string folder = folderOf(path);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure to open or sync the folder is not reported.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace eng
