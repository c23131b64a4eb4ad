/*
 * Maps a request path to an existing regular file under the root, or to nothing. The segments are
 * first checked as text; then the joined path and the root are resolved on disk and compared, so a
 * symbolic link that leads outside is refused too.
 */
#include "tools/maker-server/RequestPath.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

std::optional<std::string> fileInsideRoot(const std::string& root, const std::string& requestPath) {
    if (requestPath.size() < 2 || requestPath[0] != '/') return std::nullopt;
    fs::path relative;
    size_t at = 1;
    while (at <= requestPath.size()) {
        const size_t end = std::min(requestPath.find('/', at), requestPath.size());
        const std::string segment = requestPath.substr(at, end - at);
        // Empty segments are refused, so "/a//b" and "/a/" find nothing. The explicit length 2
        // keeps the NUL in the set of forbidden characters.
        if (segment.empty() || segment == "." || segment == ".." ||
            segment.find_first_of(std::string("\\\0", 2)) != std::string::npos)
            return std::nullopt;
        relative /= segment;
        at = end + 1;
    }
    std::error_code ec;
    const fs::path base = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    const fs::path file = fs::canonical(base / relative, ec);
    if (ec) return std::nullopt;
    // Inside means the root's every component starts the file's path.
    auto [rootEnd, fileAt] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (rootEnd != base.end() || fileAt == file.end()) return std::nullopt;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    return file.string();
}
