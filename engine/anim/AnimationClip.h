// One procedural clip: per model part, keyframed offsets from the part's rest pose (rotation
// as Euler degrees, position, scale multiplier), sampled at a clip time.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/WrapMode.h"

namespace eng {

struct Keyframe {
    float time = 0;
    glm::vec3 value{0};
};

// Keys in time order; empty when the track does not animate that channel.
struct KeyChannel {
    std::vector<Keyframe> keys;

    bool empty() const { return keys.empty(); }
    // Held before the first and after the last key. Smooth runs a Catmull-Rom curve through
    // the keys (ends use their own key as the missing neighbour).
    glm::vec3 sample(float time, bool smooth) const;
};

struct TrackPose {
    glm::vec3 euler{0};  // degrees, applied z, x, y in the part's rest frame
    glm::vec3 position{0};
    glm::vec3 scale{1};
};

struct AnimationTrack {
    std::string path;  // part relative to the animated object; "" is the object itself
    int part = -1;     // index into the clip set's part list
    KeyChannel rotation;
    KeyChannel position;
    KeyChannel scale;

    TrackPose sample(float time, bool smooth) const;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    WrapMode wrap = WrapMode::Default;
    bool smooth = false;
    std::vector<AnimationTrack> tracks;
};

}  // namespace eng
