// Maps a request's path onto a file of the server's root folder, or onto nothing: every
// segment must be a plain name (no empty, ".", ".." or back-slashed segment, no NUL), and the
// file the path reaches, with its links followed, must lie inside the root.
#pragma once
#include <optional>
#include <string>

std::optional<std::string> fileInsideRoot(const std::string& root, const std::string& requestPath);
