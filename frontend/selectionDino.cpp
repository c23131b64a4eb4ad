/*
 * Drives the carousel from currentIndex, which runs from 1 to 5 and picks the model, the clips,
 * the lock picture and the price widgets. Update polls the showroom click and the two arrows; a
 * step changes the index, then CheckIndex refreshes clips and widgets and showOnly swaps the
 * model. Locks live in PlayerPrefs, one key per dinosaur, and are read afresh on each use.
 * Selecting ends in CheckPointsToLoad, which refuses locked dinosaurs before it requests a scene.
 */
#include "frontend/selectionDino.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/ui/GuiLayout.h"
#include "game/progress/OneShotSound.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/ShowHide.h"

using namespace eng;

namespace {

constexpr int kDinos = 5;
// Both arrows share this pause, since they share allowClick.
constexpr float kArrowPause = 1.2f;
constexpr float kBiteAfter = 2.3f;
constexpr float kFailedBuyBack = 0.45f;
constexpr float kPickDistance = 100;

void show(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

// The range is tested before the subscript, so a list left short in the scene, or an index such as
// 1 - 2 = -1, gives null instead of a read outside the list.
template <class T>
T* entry(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
}

}  // namespace

int selectionDino::price(int dino) {
    switch (dino) {
        case 2:
            return 25000;
        case 3:
            return 50000;
        case 4:
            return 100000;
        case 5:
            return 125000;
        default:
            return 0;
    }
}

bool selectionDino::unlocked(int dino) { return PlayerPrefs::GetString(PrefKeys::dinoLock(dino)) == "false"; }

GameObject* selectionDino::model(int dino) const {
    switch (dino) {
        case 1:
            return dino1.get();
        case 2:
            return dino2.get();
        case 3:
            return dino3.get();
        case 4:
            return dino4.get();
        case 5:
            return dino5.get();
        default:
            return nullptr;
    }
}

// The number is used unshifted, so entry 0 of both lists is not read here; the buy lists, by
// contrast, begin with dinosaur 2.
Animator* selectionDino::animatorOf(int dino) const { return entry(anim, dino); }
Animation* selectionDino::clipsOf(int dino) const { return entry(DinoAnim, dino); }

void selectionDino::Start() {
    GuiTextureSizer(Lockimg.get(), 84, 84);
    ShowHide::set(Lockimg.get(), false);
    allowClick = true;

    currentIndex = 1;
    CheckIndex();

    OneTimeLockDino();

    // This arrow steps down, and index 1 is the lower end.
    ShowHide::set(nextGui.get(), false);
    showOnly(1);

    PlayerPrefs::SetString(PrefKeys::dinoLock(1), "false");
    // Repeated because the lock of dinosaur 1 has only now been written. On a first run the call
    // inside CheckIndex finds index 1 not yet unlocked and changes nothing, which would leave the
    // select button as the scene had it.
    DisablePoints();
}

// A positive marker returns early, so a later visit does not lock bought dinosaurs again. The
// marker is written last, after the locks it vouches for.
void selectionDino::OneTimeLockDino() {
    if (PlayerPrefs::GetInt(PrefKeys::OneTimeDino) > 0) return;
    PlayerPrefs::SetString(PrefKeys::dinoLock(1), "false");
    for (int k = 2; k <= kDinos; ++k) PlayerPrefs::SetString(PrefKeys::dinoLock(k), "true");
    PlayerPrefs::SetInt(PrefKeys::OneTimeDino, 2);
}

void selectionDino::CheckIndex() {
    if (unlocked(currentIndex))
        ShowHide::set(Lockimg.get(), false);
    else if (currentIndex != 1)
        ShowHide::set(Lockimg.get(), true);

    // The neighbours wrap round the ends: index 1 has 5 and 2, index 5 has 4 and 1, so both stay
    // within 1 to 5.
    const int p = currentIndex == 1 ? kDinos : currentIndex - 1;
    const int n = currentIndex == kDinos ? 1 : currentIndex + 1;
    if (Animator* a = animatorOf(currentIndex)) a->SetInteger("anim", 1);
    if (Animator* a = animatorOf(p)) a->SetInteger("anim", 5);
    if (Animator* a = animatorOf(n)) a->SetInteger("anim", 5);
    for (int d : {currentIndex, p, n})
        if (Animation* clips = clipsOf(d)) clips->CrossFade("run");

    // The bite goes to the dinosaur that is current when the call fires. The arrows open again
    // after 1.2 seconds, so a step can fall within the 2.3 seconds of waiting.
    Invoke("InvokeBiteAnim", kBiteAfter);
    DisablePoints();
}

void selectionDino::InvokeBiteAnim() {
    OneShotSound::play("DinoShout");
    if (Animation* clips = clipsOf(currentIndex)) clips->CrossFade("bite");
}

// Brings the select, buy and price widgets in line with the current dinosaur's lock. It reads the
// stored lock, so buy can call it to refresh the page without an arrow step.
void selectionDino::DisablePoints() {
    if (unlocked(currentIndex)) {
        ShowHide::set(Lockimg.get(), false);
        show(SelectBtn.get(), true);
        for (auto& b : BuyDinoBtns) show(b.get(), false);
        for (auto& p : points) show(p.get(), false);
    } else if (currentIndex != 1) {
        ShowHide::set(Lockimg.get(), true);
        // Hides the whole set first, so the pair of the dinosaur shown before does not stay beside
        // the new one.
        for (auto& b : BuyDinoBtns) show(b.get(), false);
        for (auto& p : points) show(p.get(), false);
        // The lists start at dinosaur 2, so index 4 shows entry 2.
        show(entry(BuyDinoBtns, currentIndex - 2), true);
        show(entry(points, currentIndex - 2), true);
        show(SelectBtn.get(), false);
    }
}

void selectionDino::AllowClick() { allowClick = true; }

void selectionDino::showOnly(int dino) {
    for (int k = 1; k <= kDinos; ++k) show(model(k), k == dino);
}

// Both directions come to the same call, because ButtonEvent has already changed currentIndex.
void selectionDino::MoveDino() { showOnly(currentIndex); }
void selectionDino::MoveDinoBack() { showOnly(currentIndex); }

void selectionDino::Update() {
    CheckSelection();
    ButtonEvent();
}

void selectionDino::CheckSelection() {
    Camera* cam = Camera::main();
    if (!cam) return;
    RayHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit, kPickDistance)) return;
    if (!Input::GetMouseButtonDown(0)) return;
    // The tag only says that the showroom was hit; the dinosaur chosen is the one at currentIndex.
    if (hit.gameObject && hit.gameObject->CompareTag("DinoSele")) CheckPointsToLoad();
}

void selectionDino::ButtonEvent() {
    // nextGui steps down and previouGui steps up. Clearing allowClick here also keeps the second
    // block from acting in the same frame.
    if (allowClick && ShowHide::shown(nextGui.get()) && tappedThisFrame(nextGui.get())) {
        allowClick = false;
        Invoke("AllowClick", kArrowPause);
        OneShotSound::play("Button");
        if (currentIndex > 1) {
            // After a step down there is room above again, so the other arrow returns; a step from
            // 2 to 1 then hides this one.
            ShowHide::set(previouGui.get(), true);
            --currentIndex;
            CheckIndex();
            MoveDinoBack();
        }
        if (currentIndex == 1) ShowHide::set(nextGui.get(), false);
    }
    if (allowClick && ShowHide::shown(previouGui.get()) && tappedThisFrame(previouGui.get())) {
        allowClick = false;
        Invoke("AllowClick", kArrowPause);
        OneShotSound::play("Button");
        if (currentIndex <= kDinos - 1) {
            ShowHide::set(nextGui.get(), true);
            ++currentIndex;
            CheckIndex();
            MoveDino();
        }
        if (currentIndex == kDinos) ShowHide::set(previouGui.get(), false);
    }
}

void selectionDino::CheckPointsToLoad() {
    const int k = currentIndex;
    if (k < 1 || k > kDinos) return;
    // Dinosaur 1 passes without a look at its lock. The click in the showroom also arrives here,
    // so hiding the select button alone would not hold back a locked dinosaur.
    if (k >= 2 && !unlocked(k)) return;
    // SelectedCroc refers to a static in FrontEndChoices, so the choice does not depend on this
    // component living on.
    SelectedCroc = "Croc" + std::to_string(k);
    if (PlayerPrefs::GetString(PrefKeys::ComeFrom) == "LevelComplete")
        World::current().requestLoad("Loading");
    else
        World::current().requestLoad("LevelSelection");
}

void selectionDino::SelectDino() { CheckPointsToLoad(); }

// Anything but "false" counts as locked everywhere, so a dinosaur whose key holds some other
// text is bought like one holding "true" instead of staying locked for good.
void selectionDino::buy(int dino) {
    const int cost = price(dino);
    const int total = PlayerPrefs::GetInt(PrefKeys::totalscore);
    // A total equal to the price is enough. With 60000 points dinosaur 3 costs 50000 and leaves
    // 10000; with 40000 the else branch goes back to the menu after a short delay, as it also does
    // for a dinosaur that is not current or is already unlocked.
    if (currentIndex == dino && total >= cost && !unlocked(dino)) {
        PlayerPrefs::SetString(PrefKeys::dinoLock(dino), "false");
        PlayerPrefs::SetInt(PrefKeys::totalscore, total - cost);
        // Comes after the lock is written, since it reads the lock back.
        DisablePoints();
    } else {
        Invoke("BackToMenu", kFailedBuyBack);
    }
}

void selectionDino::dino2buy() { buy(2); }
void selectionDino::dino3buy() { buy(3); }
void selectionDino::dino4buy() { buy(4); }
void selectionDino::dino5buy() { buy(5); }

void selectionDino::BackToMenu() { World::current().requestLoad("Menu"); }

void selectionDino::Reflect(ClassBuilder<selectionDino>& c) {
    // registerGameLayerComponents makes the same call, so it has to bear being run more than once.
    FrontEndChoices::registerStatics();
    c.field("dino1", &selectionDino::dino1);
    c.field("dino2", &selectionDino::dino2);
    c.field("dino3", &selectionDino::dino3);
    c.field("dino4", &selectionDino::dino4);
    c.field("dino5", &selectionDino::dino5);
    c.field("anim", &selectionDino::anim);
    c.field("DinoAnim", &selectionDino::DinoAnim);
    c.field("nextGui", &selectionDino::nextGui);
    c.field("previouGui", &selectionDino::previouGui);
    c.field("Lockimg", &selectionDino::Lockimg);
    c.field("SelectBtn", &selectionDino::SelectBtn);
    c.field("BuyDinoBtns", &selectionDino::BuyDinoBtns);
    c.field("points", &selectionDino::points);
    c.field("currentIndex", &selectionDino::currentIndex);
    c.field("allowClick", &selectionDino::allowClick);
    c.field("buildTexPageWidth", &selectionDino::buildTexPageWidth);
    c.field("buildTexPageHeight", &selectionDino::buildTexPageHeight);
    c.method("SelectDino", &selectionDino::SelectDino);
    c.method("dino2buy", &selectionDino::dino2buy);
    c.method("dino3buy", &selectionDino::dino3buy);
    c.method("dino4buy", &selectionDino::dino4buy);
    c.method("dino5buy", &selectionDino::dino5buy);
    c.method("OneTimeLockDino", &selectionDino::OneTimeLockDino);
    c.method("CheckIndex", &selectionDino::CheckIndex);
    c.method("DisablePoints", &selectionDino::DisablePoints);
    // This name, like AllowClick and BackToMenu, is also spelled out in an Invoke call and must
    // change together with it.
    c.method("InvokeBiteAnim", &selectionDino::InvokeBiteAnim);
    c.method("AllowClick", &selectionDino::AllowClick);
    c.method("CheckSelection", &selectionDino::CheckSelection);
    c.method("ButtonEvent", &selectionDino::ButtonEvent);
    c.method("MoveDino", &selectionDino::MoveDino);
    c.method("MoveDinoBack", &selectionDino::MoveDinoBack);
    c.method("CheckPointsToLoad", &selectionDino::CheckPointsToLoad);
    c.method("BackToMenu", &selectionDino::BackToMenu);
}
