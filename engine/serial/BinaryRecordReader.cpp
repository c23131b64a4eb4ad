/*
 * Decodes a byte stream into one BinaryObject in two phases. The first walks the top-level records
 * in order and files libraries, strings, class layouts and objects in maps under their ids. The
 * second looks up the object the header named as root and fills in its string references, so a
 * reference may come before its string. Bytes come through one bounds-checked cursor, and a
 * refusal is thrown as a private exception that the public entry point turns into an error text
 * and an empty result.
 */
#include "engine/serial/BinaryRecordReader.h"

#include <cstring>
#include <map>
#include <stdexcept>

namespace eng {

namespace {

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Member layout of a class, kept by object id so that later ClassWithId records can share it.
struct ClassMeta {
    std::string name;
    int32_t libraryId = 0;  // 0 = system library
    std::vector<std::string> memberNames;
    std::vector<uint8_t> binaryTypes;     // empty = untyped (every member is a record)
    std::vector<uint8_t> primitiveTypes;  // per member, for Primitive members
};

// A member slot as read: a value, a null, or a reference to a string record read elsewhere.
struct Slot {
    std::string name;
    BinaryValue value;
    bool null = false;
    // Id to look up in strings_ once the whole stream is read; 0 means there is no reference.
    int32_t reference = 0;
};

// One object's members in layout order. The meta pointer aims into metas_ and stays valid because
// std::map does not move its nodes when others are inserted.
struct Parsed {
    int32_t id = 0;
    const ClassMeta* meta = nullptr;
    std::vector<Slot> slots;
};

// Cursor over bytes it only refers to, so the vector must outlive it. pos_ never passes the end,
// which keeps the unsigned subtraction in left() from wrapping.
class In {
public:
    explicit In(const std::vector<uint8_t>& b) : b_(b) {}

    size_t left() const { return b_.size() - pos_; }
    size_t pos() const { return pos_; }
    uint8_t u8() {
        need(1);
        return b_[pos_++];
    }
    // Copies the bytes as they lie, so the value is right only on a little-endian machine. memcpy
    // is needed because pos_ may not be aligned for T.
    template <class T>
    T little() {
        need(sizeof(T));
        T v;
        std::memcpy(&v, b_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    // The length comes in 7-bit groups, lowest first, with the top bit set while more follow.
    // Bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
    std::string text() {
        uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            // Shifts run 0, 7, 14, 21, 28, so a fifth group is the last accepted; the next would
            // shift a 32-bit value by 35, which is undefined.
            if (shift > 28) throw Refused("string length too long at byte " + std::to_string(pos_));
            const uint8_t g = u8();
            n |= static_cast<uint32_t>(g & 0x7f) << shift;
            if (!(g & 0x80)) break;
        }
        // Checked before the string is built, so a false length cannot cause a huge allocation.
        if (n > left()) throw Refused("string runs past the end of the data");
        std::string s(reinterpret_cast<const char*>(b_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    void need(size_t n) const {
        if (left() < n) throw Refused("data ends early at byte " + std::to_string(pos_));
    }

private:
    const std::vector<uint8_t>& b_;
    size_t pos_ = 0;
};

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : in_(bytes) {}

    // The root id is only remembered at first; its object is looked up after the message end, when
    // all objects and strings are known.
    BinaryObject run() {
        if (in_.u8() != nrbf::SerializedStreamHeader) throw Refused("no stream header");
        const int32_t rootId = in_.little<int32_t>();
        in_.little<int32_t>();  // header id
        const int32_t major = in_.little<int32_t>();
        const int32_t minor = in_.little<int32_t>();
        if (major != 1 || minor != 0) throw Refused("unknown format version");

        for (;;) {
            const uint8_t type = in_.u8();
            if (type == nrbf::MessageEnd) break;
            topLevel(type);
        }
        if (in_.left() != 0) throw Refused("data continues after the message end");
        return root(rootId);
    }

private:
    // The caller has already consumed the type byte, which is why the refusal reports pos() - 1.
    void topLevel(uint8_t type) {
        switch (type) {
            case nrbf::BinaryLibrary: {
                const int32_t id = in_.little<int32_t>();
                libraries_[id] = in_.text();
                return;
            }
            case nrbf::BinaryObjectString: {
                const int32_t id = in_.little<int32_t>();
                strings_[id] = in_.text();
                return;
            }
            case nrbf::ClassWithId:
            case nrbf::SystemClassWithMembers:
            case nrbf::ClassWithMembers:
            case nrbf::SystemClassWithMembersAndTypes:
            case nrbf::ClassWithMembersAndTypes:
                classRecord(type);
                return;
            default:
                throw Refused("unsupported record " + std::to_string(type) + " at byte " +
                              std::to_string(in_.pos() - 1));
        }
    }

    ClassMeta& newMeta(int32_t id) {
        if (metas_.count(id)) throw Refused("object id " + std::to_string(id) + " used twice");
        return metas_[id];
    }

    void classInfo(ClassMeta& m) {
        m.name = in_.text();
        const int32_t count = in_.little<int32_t>();
        // Each member needs at least one byte of name, so a larger count cannot be real.
        if (count < 0 || static_cast<size_t>(count) > in_.left()) throw Refused("impossible member count");
        for (int32_t i = 0; i < count; ++i) m.memberNames.push_back(in_.text());
    }

    // The stream lists a type byte for every member first, then the details of those types that
    // have them, hence two passes. Members Int32, String, Int32 give 0, 1, 0 and then 8, 8.
    void memberTypes(ClassMeta& m) {
        const size_t n = m.memberNames.size();
        m.primitiveTypes.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const uint8_t t = in_.u8();
            if (t > nrbf::PrimitiveArray) throw Refused("unknown member type " + std::to_string(t));
            m.binaryTypes.push_back(t);
        }
        for (size_t i = 0; i < n; ++i) {
            switch (m.binaryTypes[i]) {
                case nrbf::Primitive:
                case nrbf::PrimitiveArray:
                    m.primitiveTypes[i] = checkedPrimitive(in_.u8());
                    break;
                // Names and library ids of member classes are not kept, but must be consumed to
                // leave the cursor at the next member's details.
                case nrbf::SystemClass:
                    in_.text();
                    break;
                case nrbf::Class:
                    in_.text();
                    in_.little<int32_t>();
                    break;
                default:
                    break;
            }
        }
    }

    // 4 lies inside the range but has no type in the enum. Null (17) passes here and is refused by
    // primitive() when a value is read.
    static uint8_t checkedPrimitive(uint8_t p) {
        if (p < nrbf::Boolean || p > nrbf::PrimitiveString || p == 4)
            throw Refused("unknown primitive type " + std::to_string(p));
        return p;
    }

    // Finds the layout, by id or by reading it in place, then reads one slot per member. The
    // object is stored only once its members are complete.
    void classRecord(uint8_t type) {
        const int32_t id = in_.little<int32_t>();
        const ClassMeta* meta = nullptr;
        if (type == nrbf::ClassWithId) {
            const int32_t metadataId = in_.little<int32_t>();
            auto it = metas_.find(metadataId);
            if (it == metas_.end())
                throw Refused("class record refers to unknown metadata " + std::to_string(metadataId));
            meta = &it->second;
        } else {
            ClassMeta& m = newMeta(id);
            classInfo(m);
            if (type == nrbf::ClassWithMembersAndTypes || type == nrbf::SystemClassWithMembersAndTypes) memberTypes(m);
            if (type == nrbf::ClassWithMembersAndTypes || type == nrbf::ClassWithMembers) {
                m.libraryId = in_.little<int32_t>();
                // A library record must therefore come before a class that names it, and root()
                // can rely on at() finding it.
                if (!libraries_.count(m.libraryId)) throw Refused("class refers to an unknown library");
            }
            meta = &m;
        }
        // newMeta compares ids only with other layouts; this check also covers objects made by
        // ClassWithId, which add no layout.
        if (objects_.count(id)) throw Refused("object id " + std::to_string(id) + " used twice");
        Parsed p;
        p.id = id;
        p.meta = meta;
        // Members still covered by a null run. A run of 3 met at the second member returns 3,
        // drops to 2 for that member itself, and then marks the third and fourth null without
        // reading a byte.
        int nulls = 0;
        for (size_t i = 0; i < meta->memberNames.size(); ++i) {
            Slot s;
            s.name = meta->memberNames[i];
            if (nulls > 0) {
                --nulls;
                s.null = true;
            } else if (!meta->binaryTypes.empty() && meta->binaryTypes[i] == nrbf::Primitive) {
                s.value = primitive(meta->primitiveTypes[i]);
            } else {
                const bool stringTyped = !meta->binaryTypes.empty() && meta->binaryTypes[i] == nrbf::String;
                // An untyped layout has no type bytes, so its members are read like Object ones,
                // where a primitive carries its own type byte.
                const bool objectTyped = meta->binaryTypes.empty() || meta->binaryTypes[i] == nrbf::Object;
                if (!stringTyped && !objectTyped)
                    throw Refused("member '" + s.name + "' holds an unsupported kind of value");
                nulls = memberRecord(s, objectTyped);
                if (nulls > 0) --nulls;
            }
            p.slots.push_back(std::move(s));
        }
        // A run may not reach past the last member: a run of 3 with two members left ends with 1
        // over.
        if (nulls > 0) throw Refused("more nulls than members");
        objects_.emplace(id, std::move(p));
    }

    // Reads the record that holds a member's value; returns the null run it starts, if any.
    int memberRecord(Slot& s, bool objectTyped) {
        const uint8_t type = in_.u8();
        switch (type) {
            case nrbf::BinaryObjectString: {
                const int32_t id = in_.little<int32_t>();
                std::string v = in_.text();
                strings_[id] = v;
                s.value = std::move(v);
                return 0;
            }
            case nrbf::MemberReference:
                // Not looked up yet, since the string may come later in the stream.
                s.reference = in_.little<int32_t>();
                return 0;
            case nrbf::ObjectNull:
                s.null = true;
                return 0;
            case nrbf::ObjectNullMultiple256:
            case nrbf::ObjectNullMultiple: {
                s.null = true;
                const int32_t n = type == nrbf::ObjectNullMultiple ? in_.little<int32_t>() : in_.u8();
                if (n < 1) throw Refused("bad null run");
                return n;
            }
            case nrbf::MemberPrimitiveTyped:
                // A member declared as a string must hold a string record, a reference or a null,
                // so this drops to the refusal below.
                if (!objectTyped) break;
                s.value = primitive(checkedPrimitive(in_.u8()));
                return 0;
            default:
                break;
        }
        throw Refused("member '" + s.name + "' holds an unsupported record " + std::to_string(type));
    }

    BinaryValue primitive(uint8_t p) {
        switch (p) {
            case nrbf::Boolean: {
                const uint8_t v = in_.u8();
                if (v > 1) throw Refused("boolean byte " + std::to_string(v));
                return v == 1;
            }
            case nrbf::Byte:
                return static_cast<int32_t>(in_.u8());
            case nrbf::SByte:
                return static_cast<int32_t>(static_cast<int8_t>(in_.u8()));
            case nrbf::Int16:
                return static_cast<int32_t>(in_.little<int16_t>());
            case nrbf::UInt16:
                return static_cast<int32_t>(in_.little<uint16_t>());
            case nrbf::Int32:
                return in_.little<int32_t>();
            // Values above 2147483647 do not fit int32_t, so this type widens to 64 bits while the
            // smaller ones become int32_t.
            case nrbf::UInt32:
                return static_cast<int64_t>(in_.little<uint32_t>());
            case nrbf::Int64:
            case nrbf::TimeSpan:
            case nrbf::DateTime:
                return in_.little<int64_t>();
            case nrbf::UInt64:
                return static_cast<int64_t>(in_.little<uint64_t>());
            case nrbf::Single:
                return in_.little<float>();
            case nrbf::Double:
                return in_.little<double>();
            case nrbf::Char: {
                // One UTF-8 character: its lead byte says how many bytes follow.
                const uint8_t lead = in_.u8();
                // A lead of 0xE2 gives 2 more bytes, three in all. 0x80 to 0xBF can only continue
                // a character, so they give -1.
                const int extra = lead < 0x80 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : -1;
                if (extra < 0) throw Refused("bad character");
                std::string c(1, static_cast<char>(lead));
                for (int i = 0; i < extra; ++i) c += static_cast<char>(in_.u8());
                return c;
            }
            case nrbf::Decimal:
            case nrbf::PrimitiveString:
                return in_.text();
            default:
                throw Refused("unsupported primitive type " + std::to_string(p));
        }
    }

    // Only the root becomes a result. Other objects were parsed to keep in step with the stream,
    // and their references are not looked up.
    BinaryObject root(int32_t rootId) {
        auto it = objects_.find(rootId);
        if (it == objects_.end()) {
            if (strings_.count(rootId)) throw Refused("the root object is a string, not a record");
            throw Refused("no root object " + std::to_string(rootId));
        }
        const Parsed& p = it->second;
        BinaryObject o;
        o.className = p.meta->name;
        if (p.meta->libraryId) o.libraryName = libraries_.at(p.meta->libraryId);
        for (const Slot& s : p.slots) {
            // A null is left out, so member() on the result returns nullptr for it, just as for a
            // name the class does not have.
            if (s.null) continue;
            if (s.reference) {
                auto str = strings_.find(s.reference);
                if (str == strings_.end())
                    throw Refused("member '" + s.name + "' refers to an object that is not a string");
                o.members.push_back({s.name, str->second});
            } else {
                o.members.push_back({s.name, s.value});
            }
        }
        return o;
    }

    In in_;
    std::map<int32_t, std::string> libraries_;
    std::map<int32_t, std::string> strings_;
    std::map<int32_t, ClassMeta> metas_;
    std::map<int32_t, Parsed> objects_;
};

}  // namespace

// error is written only on a refusal; on success it keeps what the caller had in it.
std::optional<BinaryObject> BinaryRecordReader::read(const std::vector<uint8_t>& bytes, std::string& error) {
    try {
        return Reader(bytes).run();
    } catch (const Refused& e) {
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace eng
