// The dinosaur carousel: shows one of the five dinosaurs at a time on the showroom's
// turntable, steps through them with two arrows, unlocks dinosaurs 2 to 5 for points from the
// running total and, when an unlocked one is chosen, records it in SelectedCroc and moves on
// to level selection (or straight into the level after a completed one).
#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/GUITexture.h"
#include "game/progress/FrontEndChoices.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class selectionDino : public eng::Component {
public:
    eng::Ref<eng::GameObject> dino1, dino2, dino3, dino4, dino5;
    std::vector<eng::Ref<eng::Animator>> anim;       // entries 1..5
    std::vector<eng::Ref<eng::Animation>> DinoAnim;  // entries 1..5
    eng::Ref<eng::GUITexture> nextGui, previouGui, Lockimg;
    eng::Ref<eng::GameObject> SelectBtn;
    std::vector<eng::Ref<eng::GameObject>> BuyDinoBtns;  // entry k - 2: dinosaur k
    std::vector<eng::Ref<eng::GameObject>> points;       // entry k - 2: price label of dinosaur k
    int currentIndex = 1;
    bool allowClick = true;
    int buildTexPageWidth = 1280;
    int buildTexPageHeight = 800;

    // "Croc1".."Croc5" once a dinosaur was chosen, empty before (read as "Croc1").
    static inline std::string& SelectedCroc = FrontEndChoices::SelectedCroc;

    // Price in points of dinosaur 2..5; 0 for any other number.
    static int price(int dino);

    void Start() override;
    void Update() override;

    void SelectDino();
    void dino2buy();
    void dino3buy();
    void dino4buy();
    void dino5buy();

    void OneTimeLockDino();
    void CheckIndex();
    void DisablePoints();
    void InvokeBiteAnim();
    void AllowClick();
    void CheckSelection();
    void ButtonEvent();
    void MoveDino();
    void MoveDinoBack();
    void CheckPointsToLoad();
    void BackToMenu();

    static void Reflect(eng::ClassBuilder<selectionDino>& c);

private:
    static bool unlocked(int dino);
    eng::GameObject* model(int dino) const;
    eng::Animator* animatorOf(int dino) const;
    eng::Animation* clipsOf(int dino) const;
    void showOnly(int dino);
    void buy(int dino);
};
