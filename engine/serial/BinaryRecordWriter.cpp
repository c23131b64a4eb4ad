/*
 * Serializes one object in a single forward pass into a growing byte buffer. The layout goes out
 * first, as all names, then all type bytes, then the primitive types, and the values follow in the
 * same member order. Values of primitive members carry no tag of their own, so a reader depends on
 * both orders matching.
 */
#include "engine/serial/BinaryRecordWriter.h"

#include <cstring>
#include <type_traits>

namespace eng {

namespace {

// Object ids as the platform's formatter hands them out: the root object first, then its
// library, then every string in the order written.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

class Out {
public:
    std::vector<uint8_t> bytes;

    void u8(uint8_t v) { bytes.push_back(v); }
    template <class T>
    void little(T v) {
        static_assert(std::is_trivially_copyable_v<T>);
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));  // every target we build for is little-endian
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    // Length-prefixed string: the byte length in 7-bit groups, low group first, then UTF-8.
    void text(const std::string& s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        // The loop body runs at least once, so an empty string still writes its zero length. A
        // length of 300 writes 0xAC, then 0x02.
        do {
            uint8_t group = n & 0x7f;
            n >>= 7;
            if (n) group |= 0x80;
            u8(group);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

struct TypeOf {
    nrbf::BinaryType binary;
    nrbf::PrimitiveType primitive;
};

// The cases follow the order of alternatives in BinaryValue, so reordering that variant means
// changing them too. The Null paired with String is a filler that write() does not emit.
TypeOf typeOf(const BinaryValue& v) {
    switch (v.index()) {
        case 0:
            return {nrbf::Primitive, nrbf::Boolean};
        case 1:
            return {nrbf::Primitive, nrbf::Int32};
        case 2:
            return {nrbf::Primitive, nrbf::Int64};
        case 3:
            return {nrbf::Primitive, nrbf::Single};
        case 4:
            return {nrbf::Primitive, nrbf::Double};
        default:
            return {nrbf::String, nrbf::Null};
    }
}

}  // namespace

std::vector<uint8_t> BinaryRecordWriter::write(const BinaryObject& object) {
    Out o;
    o.u8(nrbf::SerializedStreamHeader);
    o.little<int32_t>(kRootId);
    o.little<int32_t>(-1);  // header id
    o.little<int32_t>(1);   // major version
    o.little<int32_t>(0);   // minor version

    const bool system = object.libraryName.empty();
    if (!system) {
        o.u8(nrbf::BinaryLibrary);
        o.little<int32_t>(kLibraryId);
        o.text(object.libraryName);
    }

    o.u8(system ? nrbf::SystemClassWithMembersAndTypes : nrbf::ClassWithMembersAndTypes);
    o.little<int32_t>(kRootId);
    o.text(object.className);
    o.little<int32_t>(static_cast<int32_t>(object.members.size()));
    for (const BinaryMember& m : object.members) o.text(m.name);
    for (const BinaryMember& m : object.members) o.u8(typeOf(m.value).binary);
    // Strings add nothing here: members int32_t, string, bool give type bytes 0, 1, 0 above and
    // only 8, 1 in this loop.
    for (const BinaryMember& m : object.members) {
        const TypeOf t = typeOf(m.value);
        if (t.binary == nrbf::Primitive) o.u8(t.primitive);
    }
    if (!system) o.little<int32_t>(kLibraryId);

    int32_t nextId = kLibraryId + 1;
    for (const BinaryMember& m : object.members) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>) {
                    o.u8(v ? 1 : 0);
                } else if constexpr (std::is_same_v<V, std::string>) {
                    // Unlike a primitive, a string is a full record with its own id, counted up
                    // from 3 in member order.
                    o.u8(nrbf::BinaryObjectString);
                    o.little<int32_t>(nextId++);
                    o.text(v);
                } else {
                    o.little<V>(v);
                }
            },
            m.value);
    }
    o.u8(nrbf::MessageEnd);
    // Without the move the vector would be copied, because a member of a local object is not moved
    // implicitly on return.
    return std::move(o.bytes);
}

}  // namespace eng
