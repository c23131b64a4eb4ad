// The player's dinosaur in the level scenes: walking, turning and the bite from joystick,
// arrow keys, Space and the attack button; the help and mission panels before play; and the
// scoring contacts that push props, add points, count targets and ask the level manager to
// check for completion. Its trigger volumes start the walkers.
#pragma once
#include <random>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/GUITexture.h"

namespace eng {
template <class T>
class ClassBuilder;
class Animation;
}  // namespace eng

class Controller : public eng::Component {
public:
    static inline bool pausebool = false;
    static inline bool charmove = false, charmove1 = false, charmove2 = false;

    float MoveSpeed = 5;
    float RotateSpeed = 40;
    glm::vec3 MoveDir{0};
    glm::vec3 JumpDir{0};
    eng::Ref<eng::GameObject> DinoAnim;
    bool Jumping = false;
    eng::Ref<eng::GUITexture> AttackButtn;
    eng::Ref<eng::GUITexture> mission, missionclose, mission_bg;
    eng::Ref<eng::GUITexture> helpbg, helpclose;
    bool helpbool = false;
    std::string currentClip;
    std::string loadedlevelname;
    eng::Ref<eng::GameObject> GameM;
    float buildTexPageWidth = 1280;
    float buildTexPageHeight = 800;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionStay(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Collider* other) override;

    void MoveForward();
    void MoveBackward();
    void MoveLeft();
    void MoveRight();
    void Jump();
    void ResetJump();
    void PlayDinoStepClip();
    void ResetDinoStep();
    void ForceObj(float speed, eng::GameObject* obj);
    void InputActions();
    void GuiTextureSizer(eng::GUITexture* texture, float width, float height);

    static void Reflect(eng::ClassBuilder<Controller>& c);

private:
    eng::Animation* anim() const;
    void crossFade(const std::string& clip, float fade, float speed);
    void showMission(bool shown);
    void sendToGameManager(const char* method);
    void addPoints(int points);
    bool playingLevelOneFromButton() const;

    bool firstFrameDone_ = false;
    std::mt19937 random_{20240611u};
};
