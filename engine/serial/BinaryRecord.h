// One object as the .NET binary record format stores it: a class name, the library that
// defines the class, and named members with primitive or string values. The writer and the
// reader of that format (BinaryRecordWriter, BinaryRecordReader) exchange objects in this form.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

// Member values the format carries in a class record: the primitives we use, and strings.
using BinaryValue = std::variant<bool, int32_t, int64_t, float, double, std::string>;

struct BinaryMember {
    std::string name;
    BinaryValue value;
};

struct BinaryObject {
    std::string className;
    std::string libraryName;  // empty for classes of the system library
    std::vector<BinaryMember> members;

    const BinaryMember* member(std::string_view name) const {
        for (const BinaryMember& m : members)
            if (m.name == name) return &m;
        return nullptr;
    }
};

// Record and type numbers of the format, as the published stream layout numbers them.
namespace nrbf {
enum Record : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
};
enum BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};
enum PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    PrimitiveString = 18,
};
}  // namespace nrbf

}  // namespace eng
