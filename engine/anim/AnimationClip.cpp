/*
 * Samples keyframed tracks at a clip time. A track asks each of its channels that has keys for a
 * value, and a channel finds the two keys around the time and blends them, either linearly or
 * along a Catmull-Rom curve. Channels without keys leave the TrackPose defaults, which mean no
 * offset and scale 1.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace eng {

namespace {

glm::vec3 catmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

}  // namespace

// Needs at least one key, since front() is read at once; AnimationTrack::sample checks for that.
glm::vec3 KeyChannel::sample(float time, bool smooth) const {
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key strictly after `time`; the segment is [next - 1, next].
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // The early returns leave `time` between the first and last key, so i1 is at least 1 and i0 is
    // valid. With keys at 0, 1 and 3 and time 2, i1 is 2, i0 is 1 and u is 0.5.
    const size_t i1 = static_cast<size_t>(next - keys.begin());
    const size_t i0 = i1 - 1;
    const Keyframe& a = keys[i0];
    const Keyframe& b = keys[i1];
    const float span = b.time - a.time;
    const float u = span > 0 ? (time - a.time) / span : 1.0f;
    if (!smooth) return glm::mix(a.value, b.value, u);
    const glm::vec3& before = i0 > 0 ? keys[i0 - 1].value : a.value;
    const glm::vec3& after = i1 + 1 < keys.size() ? keys[i1 + 1].value : b.value;
    return catmullRom(before, a.value, b.value, after, u);
}

TrackPose AnimationTrack::sample(float time, bool smooth) const {
    TrackPose p;
    if (!rotation.empty()) p.euler = rotation.sample(time, smooth);
    if (!position.empty()) p.position = position.sample(time, smooth);
    if (!scale.empty()) p.scale = scale.sample(time, smooth);
    return p;
}

}  // namespace eng
