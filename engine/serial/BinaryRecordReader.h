// Reads a .NET binary record stream and returns its root object. Understands the records a
// plain record of primitives and strings can be written with (class records with or without
// type information, shared class metadata, strings inline or by reference, nulls). Any other
// content, and any stream that is truncated or inconsistent, is refused with a reason:
// the reader never trusts a length or a count from the file.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/serial/BinaryRecord.h"

namespace eng {

class BinaryRecordReader {
public:
    static std::optional<BinaryObject> read(const std::vector<uint8_t>& bytes, std::string& error);
};

}  // namespace eng
