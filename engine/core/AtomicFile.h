// Replacing a small file so that it always holds either its old or its new content, whatever
// happens meanwhile (a full disk, a crash, the power going): the new content is written to
// "<path>.tmp" beside it, flushed and checked, synced to the disk, renamed over the old file,
// and the folder is synced so the rename itself survives. On any failure the old file is left
// as it was and the temporary file is removed.
#pragma once
#include <string>
#include <string_view>

namespace eng {

class AtomicFile {
public:
    // True when `path` now holds `content`; otherwise false with a readable `error`.
    static bool write(const std::string& path, std::string_view content, std::string& error);
};

}  // namespace eng
