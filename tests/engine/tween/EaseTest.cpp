// Ease curves against reference values worked out from the closed forms (out = 1 - in(1 - t),
// in-out from the halves), names and scene numbers of curves and loop modes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace eng {
namespace {

// Pins each easing curve to reference values at five points in time, then checks what the table
// cannot show: exact end points, clamping, overshoot between the samples and the decay of the
// punch shake. The table is indexed by curve number, so its row order also fixes the numbering.
// The last tests convert curves and loop modes between names, numbers and enum values, and expect
// an empty optional for anything unknown.
struct CurveRow {
    EaseType type;
    std::array<float, 5> at;  // t = 0, 0.25, 0.5, 0.75, 1
};

// Shares its index with CurveRow::at. Quarters are exact in binary, so the sample times add no
// rounding error of their own.
constexpr std::array<float, 5> kSamples = {0, 0.25f, 0.5f, 0.75f, 1};

// Rows in scene-number order, so row i must be curve number i.
const CurveRow kCurves[] = {
    {EaseType::easeInQuad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
    {EaseType::easeOutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {EaseType::easeInOutQuad, {0, 0.125f, 0.5f, 0.875f, 1}},
    {EaseType::easeInCubic, {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {EaseType::easeOutCubic, {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {EaseType::easeInOutCubic, {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {EaseType::easeInQuart, {0, 0.00390625f, 0.0625f, 0.31640625f, 1}},
    {EaseType::easeOutQuart, {0, 0.68359375f, 0.9375f, 0.99609375f, 1}},
    {EaseType::easeInOutQuart, {0, 0.03125f, 0.5f, 0.96875f, 1}},
    {EaseType::easeInQuint, {0, 0.0009765625f, 0.03125f, 0.237304688f, 1}},
    {EaseType::easeOutQuint, {0, 0.762695312f, 0.96875f, 0.999023438f, 1}},
    {EaseType::easeInOutQuint, {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {EaseType::easeInSine, {0, 0.0761204675f, 0.292893219f, 0.617316568f, 1}},
    {EaseType::easeOutSine, {0, 0.382683432f, 0.707106781f, 0.923879533f, 1}},
    {EaseType::easeInOutSine, {0, 0.146446609f, 0.5f, 0.853553391f, 1}},
    {EaseType::easeInExpo, {0, 0.00552427173f, 0.03125f, 0.176776695f, 1}},
    {EaseType::easeOutExpo, {0, 0.823223305f, 0.96875f, 0.994475728f, 1}},
    {EaseType::easeInOutExpo, {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {EaseType::easeInCirc, {0, 0.0317541634f, 0.133974596f, 0.338562172f, 1}},
    {EaseType::easeOutCirc, {0, 0.661437828f, 0.866025404f, 0.968245837f, 1}},
    {EaseType::easeInOutCirc, {0, 0.0669872981f, 0.5f, 0.933012702f, 1}},
    {EaseType::linear, {0, 0.25f, 0.5f, 0.75f, 1}},
    {EaseType::spring, {0, 0.663336709f, 1.0510158f, 0.986345141f, 1}},
    {EaseType::easeInBounce, {0, 0.02734375f, 0.234375f, 0.52734375f, 1}},
    {EaseType::easeOutBounce, {0, 0.47265625f, 0.765625f, 0.97265625f, 1}},
    {EaseType::easeInOutBounce, {0, 0.1171875f, 0.5f, 0.8828125f, 1}},
    {EaseType::easeInBack, {0, -0.0641365625f, -0.0876975f, 0.182590312f, 1}},
    {EaseType::easeOutBack, {0, 0.817409688f, 1.0876975f, 1.06413656f, 1}},
    {EaseType::easeInOutBack, {0, -0.0996818437f, 0.5f, 1.09968184f, 1}},
    {EaseType::easeInElastic, {0, -0.00552427173f, -0.015625f, 0.0883883476f, 1}},
    {EaseType::easeOutElastic, {0, 0.911611652f, 1.015625f, 1.00552427f, 1}},
    {EaseType::easeInOutElastic, {0, 0.0119694444f, 0.5f, 0.988030556f, 1}},
    {EaseType::punch, {0, -0.153093109f, -0.0270632939f, 0, 0}},
};

TEST(Ease, EveryCurveMatchesItsReferenceValues) {
    // A curve added without a table row stops the test here, before any row is compared.
    ASSERT_EQ(std::size(kCurves), static_cast<std::size_t>(kEaseTypeCount));
    for (std::size_t i = 0; i < std::size(kCurves); ++i) {
        const CurveRow& row = kCurves[i];
        const std::string name(easeTypeName(row.type));
        EXPECT_EQ(static_cast<int>(row.type), static_cast<int>(i)) << name;
        for (std::size_t s = 0; s < kSamples.size(); ++s) {
            const float t = kSamples[s];
            EXPECT_NEAR(ease(row.type, 0, 1, t), row.at[s], 2e-6f) << name << " t=" << t;
            EXPECT_NEAR(easeUnit(row.type, t), row.at[s], 2e-6f) << name << " t=" << t;
            // Any range is the unit curve stretched: 2 -> -4 is 2 - 6 u.
            EXPECT_NEAR(ease(row.type, 2, -4, t), 2 - 6 * row.at[s], 1e-5f) << name << " t=" << t;
        }
    }
}

TEST(Ease, EveryCurveButPunchStartsAndEndsExactlyOnItsValues) {
    // The comparisons below are exact, so the ranges include ends that floats cannot hold exactly,
    // such as 0.16 and 0.7, where start + (end - start) may round away from the end. One range
    // also runs downwards.
    const std::pair<float, float> ranges[] = {{0, 1}, {0.16f, 0.7f}, {-3.5f, 12.25f}, {5, -5}};
    for (int i = 0; i < kEaseTypeCount; ++i) {
        const EaseType type = static_cast<EaseType>(i);
        const std::string name(easeTypeName(type));
        for (auto [a, b] : ranges) {
            // Punch shakes around its start and comes back to it, so it finishes on a and not on
            // b.
            const float end = type == EaseType::punch ? a : b;
            EXPECT_EQ(ease(type, a, b, 0), a) << name;
            EXPECT_EQ(ease(type, a, b, 1), end) << name;
            EXPECT_EQ(ease(type, a, b, -0.5f), a) << name << " clamps below 0";
            EXPECT_EQ(ease(type, a, b, 7), end) << name << " clamps above 1";
        }
    }
}

// Scans from t = 0 to 0.999 in steps of 0.001 and returns the highest or lowest value seen. A
// sampled extreme can fall slightly short of the curve's real one, so thresholds need a little
// slack.
float extremeOver(EaseType type, bool highest) {
    float best = easeUnit(type, 0);
    for (int k = 1; k < 1000; ++k) {
        const float v = easeUnit(type, k / 1000.0f);
        best = highest ? std::max(best, v) : std::min(best, v);
    }
    return best;
}

TEST(Ease, OvershootingCurvesLeaveTheRange) {
    EXPECT_GT(extremeOver(EaseType::spring, true), 1.04f);
    EXPECT_GT(extremeOver(EaseType::easeOutBack, true), 1.09f);
    EXPECT_LT(extremeOver(EaseType::easeInOutBack, false), -0.09f);
    EXPECT_LT(extremeOver(EaseType::easeInBack, false), -0.09f);
    // The table's samples for this curve reach only about 1.016, at t = 0.5; the far higher peak
    // lies between them and is found only by the scan.
    EXPECT_GT(extremeOver(EaseType::easeOutElastic, true), 1.3f);
    // The plain curves stay inside 0..1.
    for (EaseType type : {EaseType::easeInOutCubic, EaseType::easeOutBounce, EaseType::easeInCirc}) {
        EXPECT_GE(extremeOver(type, false), 0.0f) << easeTypeName(type);
        EXPECT_LE(extremeOver(type, true), 1.0f) << easeTypeName(type);
    }
}

TEST(Punch, IsADecayingShakeThatReturnsToRest) {
    // The first argument is the amplitude, the second the time. Both ends are compared exactly, so
    // an object shaken this way is left with no offset.
    EXPECT_EQ(punch(3, 0), 0);
    EXPECT_EQ(punch(3, 1), 0);
    // First swing: a * 2^-0.5 * sin(60 degrees) at t = 0.05.
    EXPECT_NEAR(punch(1, 0.05f), 0.612372436f, 1e-6f);
    // The result is proportional to the amplitude, and a negative one mirrors the shake.
    EXPECT_NEAR(punch(2.5f, 0.05f), 2.5f * punch(1, 0.05f), 1e-6f);
    EXPECT_NEAR(punch(-2, 0.3f), -2 * punch(1, 0.3f), 1e-6f);
    float late = 0;
    // The absolute value is needed because the swings go both ways.
    for (int k = 500; k < 1000; ++k) late = std::max(late, std::abs(punch(1, k / 1000.0f)));
    // The decay factor is 2^(-10 t), which is 2^-5 = 0.03125 at t = 0.5 and shrinks from there, so
    // the second half stays below 0.04. The next check makes sure the shake has not simply
    // stopped.
    EXPECT_LT(late, 0.04f);
    EXPECT_GT(late, 0.0f);
    // As an ease it shakes around the start with amplitude end - start.
    EXPECT_NEAR(ease(EaseType::punch, 10, 12, 0.05f), 10 + 2 * punch(1, 0.05f), 1e-5f);
}

TEST(EaseNames, NamesAndNumbersRoundTrip) {
    // Covers every number from 0 to kEaseTypeCount - 1, so a curve without a name, or with a name
    // that leads to another curve, fails here.
    for (int i = 0; i < kEaseTypeCount; ++i) {
        const EaseType type = static_cast<EaseType>(i);
        ASSERT_FALSE(easeTypeName(type).empty()) << i;
        EXPECT_EQ(easeTypeFromName(easeTypeName(type)), type) << i;
        EXPECT_EQ(easeTypeFromInt(i), type);
    }
    EXPECT_EQ(easeTypeFromName("easeOutBack"), EaseType::easeOutBack);
    // Fixed numbers catch a reordered enum, which the round trip above would not notice. Scenes
    // refer to curves by these numbers, so a shift would give them different curves.
    EXPECT_EQ(static_cast<int>(*easeTypeFromName("easeOutBack")), 27);
    EXPECT_EQ(static_cast<int>(*easeTypeFromName("linear")), 21);
    EXPECT_EQ(static_cast<int>(*easeTypeFromName("spring")), 22);
    EXPECT_EQ(static_cast<int>(*easeTypeFromName("punch")), 32);
    // Letter case is ignored, but otherwise the whole name must match: a trailing space or a part
    // such as "bounce" finds nothing.
    EXPECT_EQ(easeTypeFromName("EASEINOUTSINE"), EaseType::easeInOutSine);
    EXPECT_EQ(easeTypeFromName("easeOutBack "), std::nullopt);
    EXPECT_EQ(easeTypeFromName("bounce"), std::nullopt);
    EXPECT_EQ(easeTypeFromName(""), std::nullopt);
    EXPECT_EQ(easeTypeFromInt(-1), std::nullopt);
    // Punch, number 32, is the last curve, so 33 is the first number out of range.
    EXPECT_EQ(easeTypeFromInt(33), std::nullopt);
}

TEST(LoopTypeNames, NamesAndNumbers) {
    // Pairs each number with its loop mode, so that reordering the enum is caught here.
    const std::pair<int, LoopType> rows[] = {{0, LoopType::none}, {1, LoopType::loop}, {2, LoopType::pingPong}};
    for (auto [number, type] : rows) {
        EXPECT_EQ(loopTypeFromInt(number), type);
        EXPECT_EQ(loopTypeFromName(loopTypeName(type)), type);
    }
    EXPECT_EQ(loopTypeName(LoopType::pingPong), "pingPong");
    // Lookup ignores case as it does for curves, while the name returned keeps its own spelling,
    // "pingPong".
    EXPECT_EQ(loopTypeFromName("PINGPONG"), LoopType::pingPong);
    EXPECT_EQ(loopTypeFromName("clamp"), std::nullopt);
    // One past the last mode; like -1 below, it gives an empty result instead of being forced into
    // range.
    EXPECT_EQ(loopTypeFromInt(3), std::nullopt);
    EXPECT_EQ(loopTypeFromInt(-1), std::nullopt);
}

}  // namespace
}  // namespace eng
