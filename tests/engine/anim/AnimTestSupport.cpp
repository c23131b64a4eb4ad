/*
 * Builds the jointed model in the current world, turns quaternions into angles a test can compare,
 * and picks log lines by their content. The two turn functions share one helper, which works out
 * the offset from the rest pose and its sign. The model holds plain pointers to objects the world
 * created, so a world must exist before it is built.
 */
#include "AnimTestSupport.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Angles.h"

namespace test {

using namespace eng;

BipedModel BipedModel::build(const std::string& name) {
    World& w = World::current();
    BipedModel m;
    m.root = w.createObject(name);
    m.body = w.createObject("Body", m.root);
    m.body->transform().setLocalPosition({0, 1, 0});
    m.head = w.createObject("Head", m.body);
    m.head->transform().setLocalPosition({0, 0.6f, 0.1f});
    m.armL = w.createObject("ArmL", m.body);
    m.armL->transform().setLocalPosition({-0.4f, 0.3f, 0});
    m.armR = w.createObject("ArmR", m.body);
    m.armR->transform().setLocalPosition({0.4f, 0.3f, 0});
    m.legL = w.createObject("LegL", m.root);
    m.legL->transform().setLocalPosition({-0.2f, 0.8f, 0});
    m.legR = w.createObject("LegR", m.root);
    m.legR->transform().setLocalPosition({0.2f, 0.8f, 0});
    m.legR->transform().setLocalRotation(quatFromEuler({0, 30, 0}));
    m.legR->transform().setLocalScale({2, 2, 2});
    return m;
}

bool sameRotation(const glm::quat& a, const glm::quat& b) {
    const glm::vec4 d1(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
    // A quaternion and its negation are the same rotation, so the sum is checked as well as the
    // difference.
    const glm::vec4 d2(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
    const auto small = [](const glm::vec4& d) {
        return std::max(std::max(std::abs(d.x), std::abs(d.y)), std::max(std::abs(d.z), std::abs(d.w))) < 1e-6f;
    };
    return small(d1) || small(d2);
}

float angleBetween(const glm::quat& a, const glm::quat& b) {
    // Rounding can push the dot product just above 1, where acos gives NaN, hence the cap.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2 * std::acos(d));
}

namespace {
float turnAbout(const glm::quat& local, const glm::quat& rest, const glm::vec3& axis) {
    glm::quat offset = glm::inverse(rest) * local;
    // With w not negative the angle stays within 180 degrees, so the axis direction alone carries
    // the sign.
    if (offset.w < 0) offset = -offset;
    const float angle = glm::degrees(2 * std::acos(std::min(1.0f, offset.w)));
    const glm::vec3 v(offset.x, offset.y, offset.z);
    // Without a turn there is no axis, and normalising a zero vector would give NaN.
    if (glm::length(v) < 1e-6f) return 0;
    const glm::vec3 a = glm::normalize(v);
    EXPECT_NEAR(std::abs(glm::dot(a, axis)), 1.0f, 1e-3f) << "the part turned about another axis";
    return glm::dot(a, axis) > 0 ? angle : -angle;
}
}  // namespace

float turnAboutX(const glm::quat& local, const glm::quat& rest) { return turnAbout(local, rest, {1, 0, 0}); }
float turnAboutZ(const glm::quat& local, const glm::quat& rest) { return turnAbout(local, rest, {0, 0, 1}); }

// A line must contain all the parts at once; with no parts given, every line since the mark is
// returned.
std::vector<std::string> loggedSince(size_t mark, const std::vector<std::string>& parts) {
    std::vector<std::string> out;
    for (const LogLine& l : Log::since(mark + 1)) {
        bool all = true;
        for (const std::string& p : parts) all = all && l.text.find(p) != std::string::npos;
        if (all) out.push_back(l.text);
    }
    return out;
}

}  // namespace test
