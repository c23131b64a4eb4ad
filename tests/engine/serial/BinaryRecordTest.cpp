// The .NET binary record format: exact bytes written, streams from other writers read back,
// and damaged streams refused without reading past their end.
#include <gtest/gtest.h>

#include <random>

#include "engine/serial/BinaryRecordReader.h"
#include "engine/serial/BinaryRecordWriter.h"

using namespace eng;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds expected streams piece by piece, so each test shows the record layout it means.
struct B {
    Bytes b;
    B& u8(std::initializer_list<int> v) {
        for (int x : v) b.push_back(static_cast<uint8_t>(x));
        return *this;
    }
    B& i32(int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
        return *this;
    }
    B& str(const std::string& s) {
        b.push_back(static_cast<uint8_t>(s.size()));  // short strings: a one-byte length
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    B& header(int32_t root = 1) { return u8({0}).i32(root).i32(-1).i32(1).i32(0); }
    B& library(int32_t id, const std::string& name) { return u8({12}).i32(id).str(name); }
};

BinaryObject sample() {
    BinaryObject o;
    o.className = "Sample";
    o.libraryName = "Lib";
    o.members = {{"flag", true},  {"count", int32_t{-2}}, {"big", int64_t{1} << 40},
                 {"ratio", 0.5f}, {"exact", 0.25},        {"label", std::string("rawr")}};
    return o;
}

}  // namespace

TEST(BinaryRecordWriter, WritesHeaderLibraryClassValuesAndEnd) {
    const Bytes expected = B{}.header()
                               .library(2, "Lib")
                               .u8({5})
                               .i32(1)
                               .str("Sample")
                               .i32(6)
                               .str("flag")
                               .str("count")
                               .str("big")
                               .str("ratio")
                               .str("exact")
                               .str("label")
                               .u8({0, 0, 0, 0, 0, 1})  // five primitives and a string
                               .u8({1, 8, 9, 11, 6})    // Boolean, Int32, Int64, Single, Double
                               .i32(2)
                               .u8({1})
                               .i32(-2)
                               .u8({0, 0, 0, 0, 0, 1, 0, 0})
                               .u8({0, 0, 0, 0x3f})
                               .u8({0, 0, 0, 0, 0, 0, 0xd0, 0x3f})
                               .u8({6})
                               .i32(3)
                               .str("rawr")
                               .u8({11})
                               .b;
    EXPECT_EQ(BinaryRecordWriter::write(sample()), expected);
}

TEST(BinaryRecordWriter, LongStringsUseSevenBitLengthGroups) {
    BinaryObject o;
    o.className = "C";
    o.libraryName = std::string(200, 'L');
    const Bytes bytes = BinaryRecordWriter::write(o);
    // 200 = 0b1'1001000: low group 0x48 with the continuation bit, then 0x01.
    ASSERT_GT(bytes.size(), 25u);
    EXPECT_EQ(bytes[22], 0xc8);
    EXPECT_EQ(bytes[23], 0x01);
    std::string error;
    auto back = BinaryRecordReader::read(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->libraryName, o.libraryName);
}

TEST(BinaryRecordReader, ReadsBackWhatTheWriterWrote) {
    std::string error;
    auto o = BinaryRecordReader::read(BinaryRecordWriter::write(sample()), error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->className, "Sample");
    EXPECT_EQ(o->libraryName, "Lib");
    const BinaryObject s = sample();
    ASSERT_EQ(o->members.size(), s.members.size());
    for (size_t i = 0; i < s.members.size(); ++i) {
        EXPECT_EQ(o->members[i].name, s.members[i].name);
        EXPECT_EQ(o->members[i].value, s.members[i].value) << s.members[i].name;
    }
}

TEST(BinaryRecordReader, ReadsOtherIdsLibrariesSharedMetadataReferencesAndNulls) {
    // Another writer's choices: root id 7, library id 40, a second record of the same class
    // reusing its metadata, a string member by reference, untyped members and a null run.
    const Bytes stream = B{}.header(9)
                             .library(40, "Other.Scripts, Version=2.0.0.0")
                             .u8({5})
                             .i32(7)
                             .str("Pair")
                             .i32(2)
                             .str("a")
                             .str("b")
                             .u8({0, 0})
                             .u8({1, 1})
                             .i32(40)
                             .u8({1, 0})
                             .u8({1})
                             .i32(9)
                             .i32(7)  // ClassWithId: object 9 shares object 7's layout
                             .u8({0, 1})
                             .u8({3})
                             .i32(11)
                             .str("Named")
                             .i32(3)
                             .str("x")
                             .str("y")
                             .str("z")
                             .i32(40)
                             .u8({9})
                             .i32(12)      // x: reference to string 12
                             .u8({13, 2})  // y and z: a run of two nulls
                             .u8({6})
                             .i32(12)
                             .str("late string")
                             .u8({11})
                             .b;
    std::string error;
    auto o = BinaryRecordReader::read(stream, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->className, "Pair");
    EXPECT_EQ(o->libraryName, "Other.Scripts, Version=2.0.0.0");
    ASSERT_EQ(o->members.size(), 2u);
    EXPECT_EQ(o->members[0].value, BinaryValue(false));
    EXPECT_EQ(o->members[1].value, BinaryValue(true));

    // The same stream with the third record as root: the reference resolves, nulls drop out.
    Bytes rooted = stream;
    rooted[1] = 11;
    o = BinaryRecordReader::read(rooted, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->className, "Named");
    ASSERT_EQ(o->members.size(), 1u);
    EXPECT_EQ(o->members[0].value, BinaryValue(std::string("late string")));
}

TEST(BinaryRecordReader, RefusesEveryTruncation) {
    const Bytes full = BinaryRecordWriter::write(sample());
    for (size_t n = 0; n < full.size(); ++n) {
        std::string error;
        EXPECT_FALSE(BinaryRecordReader::read(Bytes(full.begin(), full.begin() + static_cast<long>(n)), error))
            << "prefix of " << n << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

TEST(BinaryRecordReader, RefusesDamagedStreams) {
    BinaryObject tiny;
    tiny.className = "C";
    tiny.libraryName = "L";
    tiny.members = {{"f", true}};
    const Bytes good = BinaryRecordWriter::write(tiny);
    // Layout: header 0..16; library 17 (type), 18..21 (id), 22..23 (name); class 24 (type),
    // 25..28 (id), 29..30 (name), 31..34 (count), 35..36 (member name), 37 (member type),
    // 38 (primitive type), 39..42 (library id); 43 the value; 44 the message end.
    ASSERT_EQ(good.size(), 45u);
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    const Case cases[] = {
        {"no header", 0, 0x42},
        {"another format version", 9, 2},
        {"unknown record", 17, 0x55},
        {"a member count larger than the data", 34, 0x7f},
        {"unknown member type", 37, 9},
        {"unused primitive type number", 38, 4},
        {"class refers to an unknown library", 39, 7},
        {"a boolean byte that is neither 0 nor 1", 43, 2},
        {"no message end", 44, 0x42},
    };
    for (const Case& c : cases) {
        Bytes damaged = good;
        damaged[c.offset] = c.value;
        std::string error;
        EXPECT_FALSE(BinaryRecordReader::read(damaged, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    Bytes trailing = good;
    trailing.push_back(0);
    std::string error;
    EXPECT_FALSE(BinaryRecordReader::read(trailing, error));
    EXPECT_NE(error.find("after the message end"), std::string::npos) << error;
}

TEST(BinaryRecordReader, RefusesARootThatIsAString) {
    const Bytes stream = B{}.header(1).u8({6}).i32(1).str("just text").u8({11}).b;
    std::string error;
    EXPECT_FALSE(BinaryRecordReader::read(stream, error));
    EXPECT_NE(error.find("string"), std::string::npos) << error;
}

TEST(BinaryRecordReader, SurvivesRandomBytes) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 500; ++round) {
        Bytes b(rng() % 200);
        for (auto& x : b) x = static_cast<uint8_t>(rng());
        if (!b.empty() && round % 2) b[0] = 0;  // half of them get past the first check
        std::string error;
        EXPECT_FALSE(BinaryRecordReader::read(b, error)) << "round " << round;
    }
}
