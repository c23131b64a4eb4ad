// Writes one object as a complete .NET binary record stream: the stream header, the library
// record, one class-with-members-and-types record, the member values and the message end.
// Byte for byte what the platform's binary formatter writes for a plain record of primitives
// and strings, so files stay readable by the original tools.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/serial/BinaryRecord.h"

namespace eng {

class BinaryRecordWriter {
public:
    static std::vector<uint8_t> write(const BinaryObject& object);
};

}  // namespace eng
