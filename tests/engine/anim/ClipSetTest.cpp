// Clip set files: sampling the example clips at chosen times, smooth curves, the part list,
// and bad or missing files reported by file, clip and field.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/ClipSet.h"
#include "engine/core/Log.h"

using namespace eng;

namespace {

// Selects which vector of the sampled TrackPose a case is compared with: euler, position or scale.
enum class Channel { Rot, Pos, Scale };

struct SampleCase {
    const char* clip;
    const char* path;
    Channel channel;
    float time;
    // Euler angles, a position or a scale factor per axis, depending on channel.
    glm::vec3 expected;
};

// Linear search for the first track with this path, or null if there is none. The pointer refers
// into the clip's own track list, so it must not outlive the clip.
const AnimationTrack* trackOf(const AnimationClip& c, const std::string& path) {
    for (const AnimationTrack& t : c.tracks)
        if (t.path == path) return &t;
    return nullptr;
}

TEST(ClipSetTest, ExampleClipsSampleAtTimes) {
    const auto set = ClipSet::load("example_biped");
    // A load that fails still returns a set, so success is judged by the empty error text and not
    // by the pointer.
    ASSERT_TRUE(set->error().empty()) << set->error();
    // The walk values lie on straight lines between keys. LegL goes from 30 at 0 to -30 at 0.5 and
    // back to 30 at 1, so time 0.1 gives 30 - 60 * 0.2 = 18 and time 0.8 gives -30 + 60 * 0.6 = 6.
    const SampleCase cases[] = {
        {"walk", "LegL", Channel::Rot, 0.0f, {30, 0, 0}},
        {"walk", "LegL", Channel::Rot, 0.1f, {18, 0, 0}},
        {"walk", "LegL", Channel::Rot, 0.25f, {0, 0, 0}},
        {"walk", "LegL", Channel::Rot, 0.5f, {-30, 0, 0}},
        {"walk", "LegL", Channel::Rot, 0.8f, {6, 0, 0}},
        {"walk", "LegL", Channel::Rot, 1.0f, {30, 0, 0}},
        {"walk", "LegR", Channel::Rot, 0.1f, {-18, 0, 0}},
        {"walk", "Body", Channel::Pos, 0.125f, {0, 0.025f, 0}},
        {"walk", "Body", Channel::Pos, 0.625f, {0, 0.025f, 0}},
        {"idle", "Body/Head", Channel::Rot, 1.5f, {0, 5, 0}},
        {"die", "Body", Channel::Rot, 0.5f, {0, 0, 45}},
        {"die", "Body", Channel::Pos, 0.25f, {0, -0.1f, 0}},
        {"bite", "Body/Head", Channel::Scale, 0.15f, {1.15f, 1.15f, 1.15f}},  // a uniform number
        {"bite", "Body/Head", Channel::Rot, 0.3f, {15, 0, 0}},                // smooth passes keys
        {"die", "Body", Channel::Rot, 7.0f, {0, 0, 90}},                      // held past the end
        {"wave", "Body/ArmR", Channel::Rot, -1.0f, {0, 0, 0}},                // held before the start
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " " + c.path + " at " + std::to_string(c.time));
        const auto clip = set->clip(c.clip);
        // Stops the test here, because the lines below dereference the clip; the same goes for the
        // track.
        ASSERT_TRUE(clip);
        const AnimationTrack* t = trackOf(*clip, c.path);
        ASSERT_TRUE(t);
        // Only the time and the smooth flag are passed, not the wrap mode, so a time outside the
        // keys is held at the nearest end and not looped.
        const TrackPose p = t->sample(c.time, clip->smooth);
        const glm::vec3 got = c.channel == Channel::Rot ? p.euler : c.channel == Channel::Pos ? p.position : p.scale;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-4f) << "component " << i;
    }
}

TEST(ClipSetTest, SmoothCurveOvershootsBetweenEqualKeysLinearDoesNot) {
    // Both clips have x keys 0, 10, 10, 0 at times 0 to 3. At 1.5 the smooth curve gives (0 + 90 +
    // 90 - 0) / 16 = 11.25, above both neighbours, while a straight line between two equal keys
    // stays at 10.
    const std::string doc = R"({"clips": [
        {"name": "a", "interp": "smooth", "tracks": [{"path": "P", "pos": [[0,[0,0,0]],[1,[10,0,0]],[2,[10,0,0]],[3,[0,0,0]]]}]},
        {"name": "b", "tracks": [{"path": "P", "pos": [[0,[0,0,0]],[1,[10,0,0]],[2,[10,0,0]],[3,[0,0,0]]]}]}]})";
    std::string error;
    const auto set = ClipSet::parse(doc, "inline", error);
    ASSERT_TRUE(set) << error;
    const auto smooth = set->clip("a");
    const auto linear = set->clip("b");
    // Neither clip states a length, so the 3 comes from the time of the last key.
    EXPECT_FLOAT_EQ(smooth->length, 3) << "length defaults to the last key";
    // Catmull-Rom midpoint: (-p0 + 9 p1 + 9 p2 - p3) / 16.
    EXPECT_NEAR(smooth->tracks[0].sample(1.5f, true).position.x, 11.25f, 1e-4f);
    EXPECT_NEAR(linear->tracks[0].sample(1.5f, false).position.x, 10.0f, 1e-4f);
    // The overshoot lies between the keys only: at a key's own time the curve returns the key's
    // value.
    EXPECT_NEAR(smooth->tracks[0].sample(1.0f, true).position.x, 10.0f, 1e-4f);
}

TEST(ClipSetTest, PartsListEveryAnimatedPathOnceAndTracksIndexIt) {
    const auto set = ClipSet::load("example_biped");
    const std::vector<std::string> expected = {"Body", "Body/Head", "LegL", "LegR", "Body/ArmL", "Body/ArmR"};
    // Compares order as well as content, so a change in the order in which parts are listed fails
    // here.
    EXPECT_EQ(set->parts(), expected);
    for (const auto& clip : set->clips())
        for (const AnimationTrack& t : clip->tracks) {
            // Checked first and fatally, because a negative index cast to size_t would become a
            // huge one in the next line.
            ASSERT_GE(t.part, 0);
            EXPECT_EQ(set->parts()[static_cast<size_t>(t.part)], t.path) << clip->name;
        }
    EXPECT_EQ(set->clip("run")->wrap, WrapMode::Loop);
    EXPECT_EQ(set->clip("bite")->wrap, WrapMode::Once);
    EXPECT_EQ(set->clip("wave")->wrap, WrapMode::PingPong);
    EXPECT_EQ(set->clip("die")->wrap, WrapMode::ClampForever);
    // An unknown name yields null, so callers have to check the result before using it.
    EXPECT_EQ(set->clip("fly"), nullptr);
}

struct BadCase {
    const char* doc;
    // Each of these must occur somewhere in the error text, in no set order.
    std::vector<std::string> mentions;
};

TEST(ClipSetTest, BadDocumentsNameClipAndField) {
    // Positions in the messages count from 0: in the case with times 0.5 and 0.2 the second key is
    // the wrong one and is reported as key 1. A clip without a name can be identified by its index
    // alone.
    const BadCase cases[] = {
        {R"({"clips": [ {"name": )", {"not valid JSON"}},
        {R"({"clips": [{"name": "run", "length": 0.6, "tracks": [{"path": "LegL", "rot": [[0, [1,2,3]], [0.7, [0,0,0]]]}]}]})",
         {"clip 0 'run'", "past the length"}},
        {R"({"clips": [{"name": "run", "tracks": [{"path": "LegL", "rot": [[0.5, [0,0,0]], [0.2, [0,0,0]]]}]}]})",
         {"'run'", "'LegL'", "rot key 1", "time goes back"}},
        {R"({"clips": [{"name": "run", "wrap": "forever", "tracks": []}]})", {"'run'", "unknown wrap 'forever'"}},
        {R"({"clips": [{"name": "run", "speed": 2, "tracks": []}]})", {"'run'", "unknown field 'speed'"}},
        {R"({"clips": [{"name": "idle", "tracks": []}, {"name": "idle", "tracks": []}]})", {"clip 1 'idle'", "twice"}},
        {R"({"clips": [{"name": "run", "tracks": [{"path": "Head", "rot": [[0, [1, 2]]]}]}]})",
         {"'run'", "'Head'", "expected [x, y, z]"}},
        {R"({"clips": [{"name": "run", "tracks": [{"path": "Head"}]}]})", {"'run'", "'Head'", "animates nothing"}},
        {R"({"clips": [{"name": "run"}]})", {"'run'", "missing 'tracks'"}},
        {R"({"clips": [{"tracks": []}]})", {"clip 0", "missing 'name'"}},
        {R"({"clips": [{"name": "run", "tracks": [{"path": "Head", "pos": [[-1, [0,0,0]]]}]}]})",
         {"'run'", "negative"}},
        {R"({"clip": []})", {"unknown field 'clip'"}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.doc);
        std::string error;
        // Unlike load, parse returns null on failure and hands the reason back through its last
        // argument.
        EXPECT_EQ(ClipSet::parse(c.doc, "people.json", error), nullptr);
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the source name.
        EXPECT_EQ(error.rfind("people.json", 0), 0u) << error;
        for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
    }
}

TEST(ClipSetTest, MissingFileGivesEmptySetAndLogsOnce) {
    // A set cached under this name by an earlier test would be returned without a new log line,
    // and the count below would be 0.
    ClipSet::clearCache();
    const size_t mark = Log::lineCount();
    const auto set = ClipSet::load("no_such_clips");
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->clips().empty());
    EXPECT_NE(set->error().find("anims/no_such_clips.json"), std::string::npos) << set->error();
    EXPECT_EQ(test::loggedSince(mark, {"no_such_clips.json"}).size(), 1u);
    // Compares pointers: the failed set itself is cached, so the second call neither builds a new
    // one nor logs again.
    EXPECT_EQ(ClipSet::load("no_such_clips"), set) << "cached";
    EXPECT_EQ(test::loggedSince(mark, {"no_such_clips.json"}).size(), 1u) << "a missing set is reported once";
}

}  // namespace
