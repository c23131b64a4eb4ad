// JSON records: declaration order out, any order in, unknown ignored, absent keeps defaults.
#include <gtest/gtest.h>

#include "engine/serial/JsonRecord.h"

namespace {

// Checks that structs can be written as JSON text and read back through their visit templates.
// Each visit hands over pairs of key and member reference, and it serves both directions, so its
// order is the output order. The member initialisers are the defaults that must remain when a key
// is absent or has the wrong type.
enum class Kind { A, B, C };

struct Inner {
    int level = 3;
    std::string text = "x";
    template <class V>
    void visit(V& v) {
        v("level", level);
        v("text", text);
    }
};

struct Outer {
    std::string zeta = "first";
    int alpha = 7;
    float ratio = 0.5f;
    bool flag = true;
    Kind kind = Kind::B;
    std::vector<int> list{1, 2};
    Inner inner;
    std::vector<Inner> many;
    template <class V>
    void visit(V& v) {
        v("zeta", zeta);
        v("alpha", alpha);
        v("ratio", ratio);
        v("flag", flag);
        v("kind", kind);
        v("list", list);
        v("inner", inner);
        v("many", many);
    }
};

TEST(JsonRecord, WritesMembersInDeclarationOrder) {
    Outer o;
    const std::string text = eng::record::dump(o);
    // Enums are written as their number, so Kind::B appears as 1. An empty vector is still
    // written, as [].
    EXPECT_EQ(text, R"({"zeta":"first","alpha":7,"ratio":0.5,"flag":true,"kind":1,"list":[1,2],)"
                    R"("inner":{"level":3,"text":"x"},"many":[]})");
}

TEST(JsonRecord, ReadsAnyOrderIgnoresUnknownKeepsDefaults) {
    Outer o;
    // Kind 2 reads back as C, counting from 0. Keys missing inside "inner" leave its other members
    // alone.
    ASSERT_TRUE(eng::record::parse(R"({"inner":{"text":"y"},"unknown":5,"alpha":9,"kind":2,
                                       "many":[{"level":1},{"text":"t"}]})",
                                   o));
    EXPECT_EQ(o.alpha, 9);
    EXPECT_EQ(o.zeta, "first");
    EXPECT_EQ(o.kind, Kind::C);
    EXPECT_EQ(o.inner.text, "y");
    EXPECT_EQ(o.inner.level, 3) << "absent nested member keeps its default";
    ASSERT_EQ(o.many.size(), 2u);
    EXPECT_EQ(o.many[0].level, 1);
    EXPECT_EQ(o.many[1].text, "t");
}

struct BadCase {
    const char* text;
    bool parses;
};

TEST(JsonRecord, MistypedMembersKeepDefaultsAndBadTextChangesNothing) {
    // The flag says whether the text as a whole is accepted: a JSON object passes even when all
    // its members are mistyped, while an array, null or cut-off text fails.
    const BadCase cases[] = {
        {R"({"alpha":"nine","flag":3,"ratio":"x","list":{"a":1}})", true},
        {R"([1,2,3])", false},
        {R"({"alpha":)", false},
        {"", false},
        {"null", false},
    };
    for (const BadCase& c : cases) {
        Outer o;
        // Differs from the default 7, so the check shows that a failed read keeps the caller's
        // current value and does not reset it.
        o.alpha = 11;
        EXPECT_EQ(eng::record::parse(c.text, o), c.parses) << c.text;
        EXPECT_EQ(o.alpha, 11) << c.text;
        EXPECT_TRUE(o.flag) << c.text;
        EXPECT_EQ(o.list, (std::vector<int>{1, 2})) << c.text;
    }
}

TEST(JsonRecord, RoundTrip) {
    Outer o;
    o.zeta = "z";
    o.many = {Inner{5, "five"}};
    Outer back;
    ASSERT_TRUE(eng::record::parse(eng::record::dump(o), back));
    // The structs have no equality operator, so their dumps are compared instead.
    EXPECT_EQ(eng::record::dump(back), eng::record::dump(o));
}

}  // namespace
