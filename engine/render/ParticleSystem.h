// Billboard particles (blood, explosions, sparks): emitted in bursts or over time from the
// object's position, moving with speed and gravity, fading from start to end colour.
// Simulated in scaled game time, so they freeze with the game.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/RenderTypes.h"

namespace eng {

template <class T>
class ClassBuilder;

class ParticleSystem : public Component {
public:
    float duration = 1;
    bool loop = false;
    bool playOnAwake = true;
    float startLifetime = 1;
    float startSpeed = 5;
    float startSize = 0.5f;
    float endSize = 0.1f;
    glm::vec4 startColor{1, 1, 1, 1};
    glm::vec4 endColor{1, 1, 1, 0};
    float rateOverTime = 0;  // particles per second while playing
    int burstCount = 30;     // emitted at once when it starts
    float gravityModifier = 1;
    float spread = 1;     // 0 = straight up, 1 = all directions of the upper half, 2 = sphere
    std::string texture;  // picture; empty = soft round dot
    bool additive = false;

    // Starts a new cycle: a burst of burstCount now, then rateOverTime for `duration` seconds
    // (repeating while `loop`). Calling it again while playing starts another cycle.
    void Play();
    // Stops emitting; live particles fly on until their lifetime ends.
    void Stop();
    void Clear();
    void Emit(int count);
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return drawn_; }

    void Start() override;
    void LateUpdate() override;
    static void Reflect(ClassBuilder<ParticleSystem>& c);

private:
    struct Live {
        glm::vec3 position, velocity;
        float age, life;
    };
    std::vector<Live> particles_;
    void spawn(int count);
    void rebuildDrawn();
    float random01();

    std::vector<Particle> drawn_;
    bool emitting_ = false;
    float elapsed_ = 0, emitCarry_ = 0;
    unsigned seed_ = 12345;
};

}  // namespace eng
