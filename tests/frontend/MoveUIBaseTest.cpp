// Interface motion: MoveUIBase's entrances, exits and fades, and ButtonAnims driving a panel.
#include <gtest/gtest.h>

#include "FrontendFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/UIElement.h"
#include "frontend/ButtonAnims.h"
#include "frontend/MoveUIBase.h"

using namespace eng;
using Json = nlohmann::json;

namespace {

// Builds small elements from JSON fields, lets MoveUIBase carry them in and out, and measures
// position, alpha and scale at chosen moments. Creation already moves an element to its entry
// place or makes it invisible; CallStart brings it to rest and Reverse sends it out. Each movement
// waits its own delay and then takes `time` seconds, so the tests step by that sum plus a small
// margin. The last test lets ButtonAnims call the same two methods for a whole panel.
class MoveUIBaseTest : public fronttest::FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        open("LevelSelection");  // any scene; the elements live on a canvas of their own
        ObjectDesc canvas;
        canvas.name = "Panel";
        canvas.components.push_back({"Canvas", true, Json::object()});
        panel_ = SceneLoader::instantiate(canvas);
        world().dontDestroyOnLoad(panel_);
    }

    // An image (or text) below the panel at `at`, with MoveUIBase set up from `fields`.
    MoveUIBase* element(const Json& fields, glm::vec3 at, bool text = false, glm::vec4 colour = glm::vec4(1),
                        glm::vec3 scale = glm::vec3(1)) {
        ObjectDesc d;
        // A running number gives each element of a test its own name under the shared panel.
        d.name = "E" + std::to_string(count_++);
        d.position = at;
        d.scale = scale;
        d.components.push_back(
            {text ? "UIText" : "UIImage", true, Json{{"color", {colour.r, colour.g, colour.b, colour.a}}}});
        d.components.push_back({"MoveUIBase", true, fields});
        return SceneLoader::instantiate(d, panel_)->GetComponent<MoveUIBase>();
    }
    static glm::vec3 pos(MoveUIBase* m) { return m->gameObject()->transform().position(); }
    // Works for either kind of element: the text is looked for first, and without one the element
    // must have an image.
    static float alpha(MoveUIBase* m) {
        if (auto* t = m->GetComponent<UIText>()) return t->color.a;
        return m->GetComponent<UIImage>()->color.a;
    }
    static glm::vec3 scaleOf(MoveUIBase* m) { return m->gameObject()->transform().localScale(); }

    GameObject* panel_ = nullptr;
    int count_ = 0;
};

constexpr float kNear = 1e-4f;

TEST_F(MoveUIBaseTest, ZeroTimeAlphaAndOffsetMeanOne) {
    // None of the three numbers is given, so each becomes 1. The element rests at x = 2, is
    // created at 2 + 1 = 3 and keeps 2 in _val.
    MoveUIBase* m = element({{"xDir", true}}, {2, 1, 0});
    EXPECT_EQ(m->time, 1);
    EXPECT_EQ(m->alphaVal, 1);
    EXPECT_EQ(m->addValue, 1);
    EXPECT_NEAR(pos(m).x, 3, kNear) << "from the right by one unit";
    EXPECT_EQ(m->_val, 2);
}

struct SlideCase {
    const char* name;
    Json fields;
    glm::vec3 layout;
    glm::vec3 entry;  // where creation puts it
    glm::vec3 exit;   // where Reverse takes it
};

// Lets GoogleTest print a case by its name; without it the bytes of the struct would appear in the
// output.
void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }

class SlideTest : public MoveUIBaseTest, public ::testing::WithParamInterface<SlideCase> {};

// The entry distance is addValue, but the exit lies one unit out on the same side. LeftByThree
// rests at x = 2, is created at 2 - 3 = -1 and leaves to 2 - 1 = 1.
TEST_P(SlideTest, EntersFromItsOffsetAndLeavesOneUnitOut) {
    const SlideCase& c = GetParam();
    MoveUIBase* m = element(c.fields, c.layout);
    EXPECT_LT(glm::distance(pos(m), c.entry), kNear) << "created at the entry position";
    m->CallStart();
    stepSeconds(m->delay + m->time + 0.05f);
    EXPECT_LT(glm::distance(pos(m), c.layout), kNear) << "at rest after the entrance";
    m->Reverse();
    stepSeconds(m->revdelay + m->time + 0.05f);
    EXPECT_LT(glm::distance(pos(m), c.exit), kNear) << "at the exit position";
    // A second entrance starts from the exit position and still ends at rest.
    m->CallStart();
    step();
    // One frame in, the element must still be near the exit; a jump straight to rest would fail
    // here.
    EXPECT_GT(glm::distance(pos(m), c.layout), 0.1f);
    stepSeconds(m->delay + m->time + 0.05f);
    EXPECT_LT(glm::distance(pos(m), c.layout), kNear);
}

// Upwards counts as positive: FromAbove rests at y = -2, starts at -2 + 4 = 2 and leaves to -1.
// FromBelow gives no addValue, so the default of 1 makes its entry and exit the same place.
// Diagonal moves x and y in opposite directions, which would reveal one axis using the other's
// target.
INSTANTIATE_TEST_SUITE_P(
    Sides, SlideTest,
    ::testing::Values(
        SlideCase{"LeftByThree", {{"xDir", true}, {"left", true}, {"addValue", 3}}, {2, 1, 0}, {-1, 1, 0}, {1, 1, 0}},
        SlideCase{"RightByTwo", {{"xDir", true}, {"addValue", 2}, {"time", 0.5}}, {0, 0, 0}, {2, 0, 0}, {1, 0, 0}},
        SlideCase{"FromAbove",
                  {{"yDir", true}, {"up", true}, {"addValue", 4}, {"delay", 0.3}},
                  {1, -2, 0},
                  {1, 2, 0},
                  {1, -1, 0}},
        SlideCase{"FromBelow", {{"yDir", true}, {"revdelay", 0.4}}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}},
        // Each axis slides to its own resting coordinate.
        SlideCase{"Diagonal",
                  {{"xDir", true}, {"yDir", true}, {"left", true}, {"up", true}, {"addValue", 2}},
                  {3, -1, 0},
                  {1, 1, 0},
                  {2, 0, 0}},
        SlideCase{"Eased", {{"xDir", true}, {"effectType", 27}}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}}),
    [](const ::testing::TestParamInfo<SlideCase>& i) { return std::string(i.param.name); });

TEST_F(MoveUIBaseTest, BothAxesKeepTheRestingYInVal) {
    MoveUIBase* m = element({{"xDir", true}, {"yDir", true}}, {3, -1, 0});
    // _val has room for one number and y takes it when both axes move, so x has to be read from
    // restingPosition.
    EXPECT_EQ(m->_val, -1);
    EXPECT_EQ(m->restingPosition(), glm::vec2(3, -1));
}

TEST_F(MoveUIBaseTest, AFadingTextIsInvisibleAndFadesInThenOut) {
    MoveUIBase* m = element(
        {{"IsText", true}, {"alphaFade", true}, {"alphaVal", 0.8}, {"time", 1}, {"_textColor", {0.2, 0.4, 0.6, 1}}},
        {0, 0, 0}, true);
    EXPECT_EQ(alpha(m), 0);
    // _textColor replaces the white of the layout, while its own alpha of 1 gives way to 0 until
    // the entrance.
    EXPECT_EQ(m->GetComponent<UIText>()->color, glm::vec4(0.2f, 0.4f, 0.6f, 0));
    m->CallStart();
    // Half of the 0.9 s fade; the bounds are wide because the curve need not be linear.
    stepSeconds(0.45f);
    EXPECT_GT(alpha(m), 0.05f);
    EXPECT_LT(alpha(m), 0.75f);
    stepSeconds(0.47f);  // the fade-in takes time - 0.1 s
    EXPECT_EQ(alpha(m), 0.8f);
    m->Reverse();
    // After 0.9 s a fade of the entrance's length would be over, so a remaining alpha tells the
    // two durations apart.
    stepSeconds(0.9f);
    EXPECT_GT(alpha(m), 0) << "the fade-out takes the full time";
    stepSeconds(0.15f);
    EXPECT_EQ(alpha(m), 0);
    EXPECT_EQ(m->GetComponent<UIText>()->color.r, 0.2f) << "colour is kept";
}

TEST_F(MoveUIBaseTest, AFadingSlidingElementFadesInPlaceButSlidesOut) {
    MoveUIBase* m = element({{"alphaFade", true}, {"xDir", true}, {"left", true}}, {2, 0, 0}, false, {1, 1, 1, 0});
    // Rest is x = 2 and the element comes from the left by one unit, so entry and exit are both at
    // x = 1. With alphaFade set the entrance leaves it there, and the exit finds it already in
    // place.
    EXPECT_NEAR(pos(m).x, 1, kNear);
    m->CallStart();
    stepSeconds(1.05f);
    EXPECT_NEAR(pos(m).x, 1, kNear) << "no slide in";
    EXPECT_EQ(alpha(m), 1);
    m->Reverse();
    stepSeconds(1.05f);
    EXPECT_NEAR(pos(m).x, 1, kNear) << "slides to the exit, which is 1 unit left of rest";
    EXPECT_EQ(alpha(m), 0) << "an image fades to its authored alpha, then to nothing";
}

TEST_F(MoveUIBaseTest, DirectPlayFadesATextInFromItsLayoutAlpha) {
    MoveUIBase* m = element({{"IsText", true}, {"alphaFade", true}, {"directPlay", true}, {"time", 2}}, {0, 0, 0}, true,
                            {1, 1, 1, 0.6f});
    EXPECT_EQ(alpha(m), 0) << "made invisible after the entrance started";
    step();
    // The entrance noted 0.6 as its start before the alpha was set to 0. After one frame of a
    // two-second fade the value is therefore near 0.6 again; a fade from 0 would still be close to
    // 0.
    EXPECT_GT(alpha(m), 0.55f) << "the fade runs from the layout's 0.6, not from 0";
    stepSeconds(2);
    EXPECT_EQ(alpha(m), 1);
}

TEST_F(MoveUIBaseTest, CallWithReverseLeavesTwoSecondsLaterPlusItsDelay) {
    MoveUIBase* m = element({{"xDir", true}, {"revdelay", 0.5}}, {0, 0, 0});
    // The exit is called at 2 s, starts to move at 2.5 s and ends at 3.5 s. The checks fall at
    // 1.05 s, 2.45 s, 2.65 s and 3.65 s.
    m->CallWithReverse();
    stepSeconds(1.05f);
    EXPECT_NEAR(pos(m).x, 0, kNear);
    stepSeconds(1.4f);  // 2.45 s: the exit was called at 2 s and waits its 0.5 s
    EXPECT_NEAR(pos(m).x, 0, kNear);
    stepSeconds(0.2f);
    EXPECT_GT(pos(m).x, 0.01f);
    stepSeconds(1);
    EXPECT_NEAR(pos(m).x, 1, kNear);
}

TEST_F(MoveUIBaseTest, PopupGrowsFromValAndScalePulses) {
    MoveUIBase* pop = element({{"popup", true}, {"time", 0.5}}, {0, 0, 0}, false, glm::vec4(1), {2, 2, 1});
    EXPECT_EQ(pop->_val, 1.5f) << "x scale - 0.5";
    pop->CallStart();
    // The small size is set by CallStart itself, before a frame has run, and z keeps its 1.
    EXPECT_EQ(scaleOf(pop), glm::vec3(1.5f, 1.5f, 1));
    stepSeconds(0.55f);
    EXPECT_LT(glm::distance(scaleOf(pop), glm::vec3(2, 2, 1)), kNear);

    MoveUIBase* pulse = element({{"scale", true}, {"loopType", 2}, {"time", 0.5}, {"effectType", 21}}, {1, 0, 0}, false,
                                glm::vec4(1), {3, 3, 1});
    pulse->CallStart();
    stepSeconds(0.5f);
    // The pulse shrinks by 0.5 from its authored 3 in each half second and then returns. At 1.25 s
    // it is half way through the third leg: 3 - 0.25 = 2.75.
    EXPECT_NEAR(scaleOf(pulse).x, 2.5f, 0.02f);
    stepSeconds(0.5f);
    EXPECT_NEAR(scaleOf(pulse).x, 3, 0.02f) << "ping-pong comes back";
    stepSeconds(0.25f);
    EXPECT_NEAR(scaleOf(pulse).x, 2.75f, 0.02f) << "and goes on";
}

TEST_F(MoveUIBaseTest, ACurveLeftUnsetIsCurveZero) {
    MoveUIBase* m = element({{"moveToPos", true}, {"_pos", {0, 4, 0}}}, {0, 0, 0});
    EXPECT_EQ(static_cast<int>(m->effectType), 0);
    m->CallStart();
    stepSeconds(0.5f);
    // The square of 0.5 is 0.25, and a quarter of the 4 units is 1. A linear curve would already
    // stand at 2.
    EXPECT_NEAR(pos(m).y, 1, 0.1f) << "half way through easeInQuad is a quarter of the way";
    stepSeconds(0.55f);
    EXPECT_LT(glm::distance(pos(m), glm::vec3(0, 4, 0)), kNear);
}

TEST_F(MoveUIBaseTest, MoveToPosAndUnknownCurves) {
    // Both numbers lie outside the known values and fall back to linear and to no loop, unlike a
    // missing curve, which is curve 0.
    MoveUIBase* m = element({{"moveToPos", true}, {"_pos", {1, 2, 0}}, {"effectType", 99}, {"loopType", 7}}, {0, 0, 0});
    EXPECT_EQ(m->effectType, EaseType::linear);
    EXPECT_EQ(m->loopType, LoopType::none);
    m->CallStart();
    stepSeconds(0.5f);
    EXPECT_NEAR(pos(m).y, 1, 0.05f) << "half way, linear";
    stepSeconds(0.55f);
    EXPECT_LT(glm::distance(pos(m), glm::vec3(1, 2, 0)), kNear);
}

TEST_F(MoveUIBaseTest, ButtonAnimsDrivesItsLivingMembersAndTheBackdrop) {
    ObjectDesc black;
    black.name = "Black";
    // The texture starts disabled, so finding it enabled later shows that CallAllAnims switched it
    // on.
    black.components.push_back({"GUITexture", false, Json::object()});
    GameObject* backdrop = SceneLoader::instantiate(black);

    MoveUIBase* a = element({{"xDir", true}}, {0, 0, 0});
    MoveUIBase* b = element({{"yDir", true}}, {0, 0, 0});
    MoveUIBase* hidden = element({{"xDir", true}}, {0, 0, 0});
    // Has to be inactive before the frame in which ButtonAnims gathers its members.
    hidden->gameObject()->SetActive(false);
    auto* anims = panel_->AddComponent<ButtonAnims>();
    anims->blackScreen = true;
    anims->_blackTexture = backdrop;
    step();
    ASSERT_EQ(anims->_buttons.size(), 2u) << "active members only";

    // This member was gathered already and is destroyed afterwards, so both calls below must pass
    // over a dead entry in the list.
    Destroy(b->gameObject());
    step();
    // Log lines count from 1, so logAt + 1 is the first line written after this point and older
    // ones cannot match.
    const size_t logAt = Log::lineCount();
    anims->CallAllAnims();
    EXPECT_TRUE(backdrop->GetComponent<GUITexture>()->enabled());
    bool logged = false;
    for (const LogLine& l : Log::since(logAt + 1)) logged |= l.text == "showanims";
    EXPECT_TRUE(logged);
    stepSeconds(1.05f);
    EXPECT_NEAR(pos(a).x, 0, kNear);
    anims->ReverseAll();
    EXPECT_FALSE(backdrop->GetComponent<GUITexture>()->enabled());
    stepSeconds(1.05f);
    EXPECT_NEAR(pos(a).x, 1, kNear);
    EXPECT_NEAR(pos(hidden).x, 1, kNear) << "an inactive element is not a member";
}

}  // namespace
