#include "engine/render/GroundBake.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace eng {
namespace {

// Work is done in doubles on the ground plane (x, z); only the results go back to floats.
using P2 = glm::dvec2;
using Polygon = std::vector<P2>;  // convex, counter-clockwise in (x, z)

constexpr double kEps = 1e-7;
// Sides reach this far below the lowest top, so where a kerb meets the layer below the two
// surfaces cross instead of meeting at an edge that could open a pinhole.
constexpr float kSideSkirt = 0.05f;

double cross(const P2& a, const P2& b) { return a.x * b.y - a.y * b.x; }

double area(const Polygon& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) s += cross(p[i], p[(i + 1) % p.size()]);
    return s * 0.5;
}

Polygon hull(std::vector<P2> pts) {
    std::sort(pts.begin(), pts.end(), [](const P2& a, const P2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end(), [](const P2& a, const P2& b) { return glm::length(a - b) < kEps; }),
              pts.end());
    if (pts.size() < 3) return {};
    Polygon h(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 1] - h[k - 2], pts[i] - h[k - 2]) <= kEps) --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 1] - h[k - 2], pts[i - 1] - h[k - 2]) <= kEps) --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// Splits p by the line through a and b: `in` gets the part on its left (the inside of a
// counter-clockwise polygon with that edge), `out` the rest. Cut points are computed once and
// shared by both halves, so the halves meet exactly.
void split(const Polygon& p, const P2& a, const P2& b, Polygon& in, Polygon& out) {
    in.clear();
    out.clear();
    const P2 dir = b - a;
    const double len = glm::length(dir);
    auto side = [&](const P2& q) { return cross(dir, q - a) / len; };
    for (size_t i = 0; i < p.size(); ++i) {
        const P2& s = p[i];
        const P2& e = p[(i + 1) % p.size()];
        const double ds = side(s), de = side(e);
        const bool sIn = ds >= -kEps, sOut = ds <= kEps;
        if (sIn) in.push_back(s);
        if (sOut) out.push_back(s);
        if ((ds > kEps && de < -kEps) || (ds < -kEps && de > kEps)) {
            const P2 x = s + (e - s) * (ds / (ds - de));
            in.push_back(x);
            out.push_back(x);
        }
    }
}

bool overlaps(const Polygon& a, const Polygon& b) {
    glm::dvec2 amin(1e300), amax(-1e300), bmin(1e300), bmax(-1e300);
    for (const P2& p : a) amin = glm::min(amin, p), amax = glm::max(amax, p);
    for (const P2& p : b) bmin = glm::min(bmin, p), bmax = glm::max(bmax, p);
    return amin.x < bmax.x - kEps && bmin.x < amax.x - kEps && amin.y < bmax.y - kEps && bmin.y < amax.y - kEps;
}

// The convex pieces of p that lie outside the convex polygon c.
void subtract(const Polygon& p, const Polygon& c, std::vector<Polygon>& pieces) {
    if (!overlaps(p, c)) {
        pieces.push_back(p);
        return;
    }
    Polygon inside = p, in, out;
    for (size_t i = 0; i < c.size() && !inside.empty(); ++i) {
        split(inside, c[i], c[(i + 1) % c.size()], in, out);
        if (out.size() >= 3 && area(out) > kEps) pieces.push_back(out);
        inside = in.size() >= 3 && area(in) > kEps ? in : Polygon{};
    }
}

struct Top {
    float y = 0;
    glm::vec3 normal{0, 1, 0};
    Polygon outline;
    // uv = u * (x, z, 1), v likewise: the layer's texture mapping over its top.
    glm::dvec3 u{0}, v{0};
};

glm::vec3 faceNormal(const MeshData& m, size_t t) {
    const glm::vec3& a = m.positions[m.indices[t]];
    return glm::cross(m.positions[m.indices[t + 1]] - a, m.positions[m.indices[t + 2]] - a);
}

bool facesUp(const glm::vec3& n) { return n.y > 0 && n.y * n.y > 0.999999f * glm::dot(n, n); }

// The top of a mesh already in world space, when it is one flat convex face facing up.
std::optional<Top> topOf(const MeshData& world) {
    if (world.empty()) return std::nullopt;
    float top = -1e30f;
    for (const glm::vec3& p : world.positions) top = std::max(top, p.y);
    const float eps = 1e-4f * std::max(1.0f, std::abs(top));
    std::vector<P2> pts;
    double faceArea = 0;
    size_t best = SIZE_MAX;
    double bestArea = 0;
    for (size_t t = 0; t + 2 < world.indices.size(); t += 3) {
        const glm::vec3 n = faceNormal(world, t);
        bool atTop = true;
        for (int k = 0; k < 3; ++k) atTop = atTop && world.positions[world.indices[t + k]].y > top - eps;
        if (!atTop) continue;
        if (!facesUp(n)) return std::nullopt;  // a ridge or a dome: not a flat top
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& p = world.positions[world.indices[t + k]];
            pts.emplace_back(p.x, p.z);
        }
        const double a = 0.5 * glm::length(glm::dvec3(n));
        faceArea += a;
        if (a > bestArea) bestArea = a, best = t;
    }
    if (best == SIZE_MAX) return std::nullopt;
    Top out;
    out.y = top;
    out.outline = hull(std::move(pts));
    // Faces that do not fill their outline (a ring, an L) cannot be cut as one convex piece.
    if (out.outline.size() < 3 || std::abs(area(out.outline) - faceArea) > 1e-4 * faceArea) return std::nullopt;
    // The texture mapping, from the largest top face.
    glm::dmat3 xz(1), uv(1);
    for (int k = 0; k < 3; ++k) {
        const uint32_t i = world.indices[best + k];
        const glm::vec3& p = world.positions[i];
        const glm::vec2 t = i < world.uvs.size() ? world.uvs[i] : glm::vec2(0);
        xz[k] = glm::dvec3(p.x, p.z, 1);
        uv[k] = glm::dvec3(t.x, t.y, 1);
    }
    const glm::dmat3 map = uv * glm::inverse(xz);  // rows: u, v, 1
    out.u = glm::dvec3(map[0][0], map[1][0], map[2][0]);
    out.v = glm::dvec3(map[0][1], map[1][1], map[2][1]);
    glm::vec3 n = faceNormal(world, best);
    out.normal = glm::normalize(n);
    return out;
}

MeshData worldMesh(const GroundLayer& l) {
    MeshData m = l.mesh->transformed(l.model);
    for (glm::vec2& t : m.uvs) t = t * l.uvScale + l.uvOffset;
    return m;
}

// Adds to each piece the corners of other pieces on the same plane that lie on its edges, so
// neighbours share every vertex along their common edges (no T-junctions to crack open).
void weld(std::vector<Polygon>& pieces, const std::vector<float>& heights) {
    std::vector<Polygon> out(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Polygon& p = pieces[i];
        Polygon& q = out[i];
        for (size_t e = 0; e < p.size(); ++e) {
            const P2& a = p[e];
            const P2& b = p[(e + 1) % p.size()];
            const P2 d = b - a;
            const double len2 = glm::dot(d, d);
            std::vector<std::pair<double, P2>> on;
            for (size_t j = 0; j < pieces.size(); ++j) {
                if (j == i || std::abs(heights[j] - heights[i]) > 1e-5f) continue;
                for (const P2& c : pieces[j]) {
                    const double t = glm::dot(c - a, d) / len2;
                    if (t <= 1e-9 || t >= 1 - 1e-9) continue;
                    if (std::abs(cross(d, c - a)) / std::sqrt(len2) > 1e-6) continue;
                    on.emplace_back(t, c);
                }
            }
            std::sort(on.begin(), on.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            q.push_back(a);
            for (const auto& [t, c] : on)
                if (glm::length(c - q.back()) > 1e-9) q.push_back(c);
        }
    }
    pieces = std::move(out);
}

}  // namespace

bool GroundBake::flatTopped(const MeshData& mesh, const glm::mat4& model) {
    return topOf(mesh.transformed(model)).has_value();
}

std::vector<MeshData> GroundBake::bake(std::span<const GroundLayer> layers, int groups) {
    std::vector<MeshData> out(static_cast<size_t>(std::max(groups, 0)));
    struct Prepared {
        MeshData world;
        Top top;
        int group;
        size_t order;
    };
    std::vector<Prepared> prepared;
    for (size_t i = 0; i < layers.size(); ++i) {
        const GroundLayer& l = layers[i];
        if (!l.mesh || l.group < 0 || l.group >= groups) continue;
        MeshData w = worldMesh(l);
        if (auto top = topOf(w)) prepared.push_back({std::move(w), *top, l.group, i});
    }
    if (prepared.empty()) return out;
    // Highest first; of two at one height the later in the scene was the one seen.
    std::stable_sort(prepared.begin(), prepared.end(), [](const Prepared& a, const Prepared& b) {
        if (a.top.y != b.top.y) return a.top.y > b.top.y;
        return a.order > b.order;
    });
    float lowest = prepared.back().top.y;
    for (const Prepared& p : prepared) lowest = std::min(lowest, p.top.y);

    // Tops: each layer minus everything above it.
    std::vector<Polygon> pieces;
    std::vector<float> heights;
    std::vector<size_t> owner;
    std::vector<const Polygon*> covered;
    std::vector<Polygon> work, next;
    for (size_t li = 0; li < prepared.size(); ++li) {
        work.assign(1, prepared[li].top.outline);
        for (const Polygon* c : covered) {
            next.clear();
            for (const Polygon& p : work) subtract(p, *c, next);
            work.swap(next);
            if (work.empty()) break;
        }
        for (Polygon& p : work) {
            pieces.push_back(std::move(p));
            heights.push_back(prepared[li].top.y);
            owner.push_back(li);
        }
        covered.push_back(&prepared[li].top.outline);
    }
    weld(pieces, heights);

    for (size_t k = 0; k < pieces.size(); ++k) {
        const Prepared& l = prepared[owner[k]];
        MeshData& m = out[static_cast<size_t>(l.group)];
        const Polygon& p = pieces[k];
        P2 centre(0);
        for (const P2& c : p) centre += c;
        centre /= static_cast<double>(p.size());
        auto add = [&](const P2& c) {
            m.positions.emplace_back(static_cast<float>(c.x), l.top.y, static_cast<float>(c.y));
            m.normals.push_back(l.top.normal);
            const glm::dvec3 h(c.x, c.y, 1);
            m.uvs.emplace_back(static_cast<float>(glm::dot(l.top.u, h)), static_cast<float>(glm::dot(l.top.v, h)));
            return static_cast<uint32_t>(m.positions.size() - 1);
        };
        const uint32_t mid = add(centre);
        const uint32_t first = add(p[0]);
        uint32_t prev = first;
        for (size_t i = 1; i <= p.size(); ++i) {
            const uint32_t cur = i < p.size() ? add(p[i]) : first;
            if (std::abs(cross(p[(i - 1) % p.size()] - centre, p[i % p.size()] - centre)) > 1e-12) {
                // Facing up: cross(b - a, c - a) must point to +y.
                const glm::vec3 g =
                    glm::cross(m.positions[prev] - m.positions[mid], m.positions[cur] - m.positions[mid]);
                if (g.y > 0)
                    m.indices.insert(m.indices.end(), {mid, prev, cur});
                else
                    m.indices.insert(m.indices.end(), {mid, cur, prev});
            }
            prev = cur;
        }
    }

    // Sides, reaching down past the lowest top; bottoms are left out.
    for (const Prepared& l : prepared) {
        MeshData& m = out[static_cast<size_t>(l.group)];
        const float eps = 1e-4f * std::max(1.0f, std::abs(l.top.y));
        const float floor = lowest - kSideSkirt;
        for (size_t t = 0; t + 2 < l.world.indices.size(); t += 3) {
            const glm::vec3 n = faceNormal(l.world, t);
            if (std::abs(n.y) > 0.5f * glm::length(n)) continue;
            for (int k = 0; k < 3; ++k) {
                const uint32_t i = l.world.indices[t + k];
                glm::vec3 p = l.world.positions[i];
                if (p.y < l.top.y - eps) p.y = std::min(p.y, floor);
                m.positions.push_back(p);
                m.normals.push_back(i < l.world.normals.size() ? l.world.normals[i] : glm::vec3(0, 1, 0));
                m.uvs.push_back(i < l.world.uvs.size() ? l.world.uvs[i] : glm::vec2(0));
                m.indices.push_back(static_cast<uint32_t>(m.positions.size() - 1));
            }
        }
    }
    return out;
}

}  // namespace eng
