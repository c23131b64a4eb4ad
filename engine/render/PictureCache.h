// Generated pictures kept between runs, one file per picture in a folder of the data folder,
// so a start does not wait for pictures it has drawn before. A file is found by the picture's
// key (what it is made from: the generator's version, the fonts, the definition with its size)
// and holds that key again, the size, the pixels and a checksum; a file whose key, size or
// checksum does not match is never trusted: the picture is made again and the file replaced
// (through AtomicFile). A folder that cannot be written costs only the saving: pictures are
// then made in memory, with one warning in the log. Files of pictures no longer made are
// removed once a run knows every picture it can make (keepOnly).
//
// Main thread only (files are written on the cache's own thread).
#pragma once
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace eng {

class PictureCache {
public:
    // Where the files go; empty turns the cache off.
    static void setFolder(const std::string& folder);
    static const std::string& folder();

    // The picture stored under the key; false when there is none, or none that can be trusted.
    static bool load(const std::string& key, Image& out);
    // Saves the picture under the key, on a thread of the cache's own; a failure is logged
    // once, and nothing more is saved in this run.
    static void store(const std::string& key, const Image& image);
    // Waits until every stored picture is on the disk (or has failed), and every sweep is done.
    static void flush();
    // Removes the files of pictures no longer made as they were stored (their definition, the
    // generator's version or the fonts have changed since): every picture file in the folder
    // but those of `liveKeys`, and the temporaries of saves cut short. Runs on the cache's
    // thread after the pictures stored before it. Files and folders of other names, and what a
    // link points to, are left alone; what cannot be removed is passed over.
    static void keepOnly(const std::vector<std::string>& liveKeys);

    // The file a key is kept in ("" when the cache is off).
    static std::string fileFor(const std::string& key);

    // Counts since the last resetCounts: pictures read back, and keys looked for in vain
    // (missing or damaged files).
    static int hits();
    static int misses();
    static void resetCounts();
};

}  // namespace eng
