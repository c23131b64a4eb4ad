/*
 * Turns described shapes into scaled ones and works out the mass centre and inertia of a set of
 * them. The results of scale() feed volume() and massProperties(), which rely on its size floor
 * and normalized rotation. massProperties() goes over the shapes twice, because each shape's
 * inertia is shifted to a common centre that is known only after the first pass. Nothing here
 * keeps state.
 */
#include "engine/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;
// Bullet rejects zero sizes; a flat scale still leaves a thin shape.
constexpr float kMinSize = 1e-4f;

// Inertia of a shape of unit mass about its own centre and axes.
glm::vec3 unitInertia(const ScaledShape& s) {
    switch (s.kind) {
        case ShapeKind::Box: {
            // Works on full edge lengths: a 2 x 1 x 1 box gives (1+1, 4+1, 4+1) / 12, so it turns
            // most easily about its long x axis.
            glm::vec3 e = 2.0f * s.halfExtents;
            glm::vec3 sq = e * e;
            return glm::vec3(sq.y + sq.z, sq.x + sq.z, sq.x + sq.y) / 12.0f;
        }
        case ShapeKind::Sphere:
            return glm::vec3(0.4f * s.radius * s.radius);
        case ShapeKind::Capsule: {
            // A cylinder and two hemispheres sharing the mass by volume.
            float r = s.radius, h = s.cylinderHeight;
            float vCyl = kPi * r * r * h, vCaps = 4.0f / 3.0f * kPi * r * r * r;
            float total = vCyl + vCaps;
            float mc = vCyl / total, ms = vCaps / total;
            float along = mc * r * r / 2.0f + ms * 2.0f * r * r / 5.0f;
            // The terms in h move the hemispheres from the capsule's centre out to the ends of the
            // cylinder. With h = 0 both formulas shrink to the sphere's 0.4 r².
            float across =
                mc * (h * h / 12.0f + r * r / 4.0f) + ms * (2.0f * r * r / 5.0f + h * h / 4.0f + 3.0f * h * r / 8.0f);
            glm::vec3 i(across);
            i[std::clamp(s.direction, 0, 2)] = along;
            return i;
        }
    }
    return glm::vec3(0.0f);
}

}  // namespace

ScaledShape ShapeGeometry::scale(const ShapeDesc& shape, const glm::vec3& scale) {
    ScaledShape s;
    glm::vec3 a = glm::abs(scale);
    s.kind = shape.kind;
    // The centre keeps the sign of the scale while sizes use its absolute value: at scale -2 a
    // centre at x = 1 moves to -2, and a width of 1 becomes 2.
    s.center = shape.center * scale;
    s.rotation = glm::normalize(shape.rotation);
    s.isTrigger = shape.isTrigger;
    s.direction = std::clamp(shape.direction, 0, 2);
    switch (shape.kind) {
        case ShapeKind::Box:
            s.halfExtents = glm::max(glm::abs(shape.size) * a * 0.5f, glm::vec3(kMinSize));
            break;
        case ShapeKind::Sphere:
            s.radius = std::max(std::abs(shape.radius) * std::max({a.x, a.y, a.z}), kMinSize);
            break;
        case ShapeKind::Capsule: {
            float along = a[s.direction];
            // The modulo picks the two axes other than the capsule's own: direction 1 reads axes 2
            // and 0.
            float across = std::max(a[(s.direction + 1) % 3], a[(s.direction + 2) % 3]);
            s.radius = std::max(std::abs(shape.radius) * across, kMinSize);
            // The described height includes both caps. Radius 0.5 and height 2 leave a cylinder of
            // 1; scaled by 3 across only, the radius is 1.5 and 2 - 3 is cut to 0, leaving a
            // sphere.
            s.cylinderHeight = std::max(std::abs(shape.height) * along - 2.0f * s.radius, 0.0f);
            break;
        }
    }
    return s;
}

float ShapeGeometry::volume(const ScaledShape& s) {
    switch (s.kind) {
        case ShapeKind::Box:
            return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
        case ShapeKind::Sphere:
            return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
        case ShapeKind::Capsule:
            return kPi * s.radius * s.radius * s.cylinderHeight + 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    }
    return 0.0f;
}

MassProperties ShapeGeometry::massProperties(const std::vector<ScaledShape>& shapes, float mass) {
    MassProperties props;
    float totalVolume = 0.0f;
    glm::vec3 weighted(0.0f);
    for (const ScaledShape& s : shapes) {
        if (s.isTrigger) continue;
        float v = volume(s);
        totalVolume += v;
        weighted += v * s.center;
    }
    // Also guards the divisions by totalVolume below. A mass of 10 gives an inertia of 1 on each
    // axis.
    if (totalVolume <= 0.0f) {
        props.inertia = glm::vec3(0.4f * 0.25f * mass);
        return props;
    }
    props.centerOfMass = weighted / totalVolume;
    for (const ScaledShape& s : shapes) {
        if (s.isTrigger) continue;
        // Volumes 1 and 3 with mass 8 give shares of 2 and 6. Overlapping shapes count their
        // common part twice.
        float m = mass * volume(s) / totalVolume;
        // Turn the shape's own inertia into the body's axes and keep the diagonal: bodies
        // built from a few boxes and capsules are close enough to their principal axes.
        glm::mat3 r = glm::mat3_cast(s.rotation);
        glm::mat3 local(0.0f);
        glm::vec3 u = unitInertia(s) * m;
        local[0][0] = u.x;
        local[1][1] = u.y;
        local[2][2] = u.z;
        glm::mat3 turned = r * local * glm::transpose(r);
        // Parallel axis rule: a share of 3 lying 2 along y from the common centre adds 12 about x
        // and z and nothing about y.
        glm::vec3 d = s.center - props.centerOfMass;
        props.inertia += glm::vec3(turned[0][0], turned[1][1], turned[2][2]) +
                         m * glm::vec3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y);
    }
    return props;
}

}  // namespace eng
