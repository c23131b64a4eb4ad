/*
 * Runs the player's dinosaur in a level: opening panels, movement, bite and contacts. Start
 * freezes time behind the mission or help panel, and InputActions closes the panels and sends the
 * GameManager object its messages. Update computes MoveDir and JumpDir before it calls the move
 * methods that use them, and contacts reuse the latest MoveDir as the direction of the push.
 * OnCollisionEnter works through a table of tags that scores, pushes, retags and counts props,
 * while OnTriggerEnter raises static flags by object name.
 */
#include "game/level/Controller.h"

#include "engine/anim/Animation.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GuiLayout.h"
#include "game/level/GameManager.h"
#include "game/level/TimeManager.h"
#include "game/level/WaypointWalker.h"
#include "game/level/wpObstacle2.h"
#include "game/level/wpObstacle3.h"
#include "game/level/wpObstacle4.h"
#include "game/level/wpobstacle.h"
#include "game/progress/FrontEndChoices.h"
#include "game/progress/OneShotSound.h"
#include "game/progress/PrefCounter.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/ShowHide.h"

using namespace eng;

namespace {

// Null covers both a missing object and one without a texture; callers then keep what the field
// already holds.
GUITexture* textureOf(const char* objectName) {
    GameObject* o = World::current().find(objectName);
    return o ? o->GetComponent<GUITexture>() : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ scene start and panels

void Controller::GuiTextureSizer(GUITexture* texture, float width, float height) {
    eng::GuiTextureSizer(texture, width, height);
}

// The level chosen in the front end and the scene really loaded must both be level1; if either
// differs, the help panel is skipped. It relies on loadedlevelname, which Start sets first.
bool Controller::playingLevelOneFromButton() const {
    return FrontEndChoices::levelname == "level1" && loadedlevelname == "level1";
}

void Controller::showMission(bool shown) {
    ShowHide::set(mission.get(), shown);
    ShowHide::set(missionclose.get(), shown);
    ShowHide::set(mission_bg.get(), shown);
}

// GameM is looked up at the top of Start; in a scene without that object the messages are dropped.
void Controller::sendToGameManager(const char* method) {
    if (GameM) GameM->SendMessage(method);
}

void Controller::Start() {
    helpbool = false;
    GameM = World::current().find("GameManager");

    GuiTextureSizer(mission.get(), 868, 540);
    GuiTextureSizer(missionclose.get(), 168, 73);
    GuiTextureSizer(mission_bg.get(), 868, 540);

    Jumping = false;
    if (GUITexture* attack = textureOf("AttackButn")) AttackButtn = attack;
    GuiTextureSizer(AttackButtn.get(), 128, 128);

    Screen::orientation = ScreenOrientation::LandscapeLeft;
    loadedlevelname = World::current().sceneName();
    MoveSpeed = 5;
    // These flags are static and outlast the scene, so without the reset a replay would begin with
    // its triggers already fired.
    charmove = charmove1 = charmove2 = false;

    Time::timeScale = 0;
    showMission(true);
    // Stays set until the mission panel is closed, and lets the first Update put the time scale
    // back to 0.
    pausebool = true;

    if (playingLevelOneFromButton()) {
        // Found before sizing, so a scene that leaves the fields empty still gets its panel.
        if (GUITexture* bg = textureOf("helpbg")) helpbg = bg;
        if (GUITexture* close = textureOf("helpclose")) helpclose = close;
        GuiTextureSizer(helpbg.get(), 868, 540);
        GuiTextureSizer(helpclose.get(), 168, 73);
        ShowHide::set(helpbg.get(), true);
        ShowHide::set(helpclose.get(), true);
        Time::timeScale = 0;
        // Takes back the mission panel shown above, as help comes first; InputActions shows it
        // again once help is closed.
        showMission(false);
        sendToGameManager("DisableTextTarget");
        // Leaves helpbool false, which is what lets InputActions accept the tap that closes help.
        return;
    }
    ShowHide::set(helpclose.get(), false);
    ShowHide::set(helpbg.get(), false);
    // True means that help is over or was not needed.
    helpbool = true;
}

void Controller::InputActions() {
    // Tested before the help panel, so the tap that closes help cannot also close the mission
    // panel it brings up: at this point that panel is still hidden.
    if (tappedThisFrame(missionclose.get()) && ShowHide::shown(mission.get())) {
        OneShotSound::play("Button");
        Time::timeScale = 1;
        showMission(false);
        pausebool = false;
        sendToGameManager("DisableTextTarget");
        sendToGameManager("Timer");
    }
    if (playingLevelOneFromButton() && tappedThisFrame(helpclose.get()) && !helpbool) {
        OneShotSound::play("Button");
        ShowHide::set(helpclose.get(), false);
        ShowHide::set(helpbg.get(), false);
        // Time stays frozen here, since only closing the mission panel sets the scale to 1.
        showMission(true);
        sendToGameManager("EnableTextTarget");
        helpbool = true;
    }
}

// ------------------------------------------------------------------ every frame

void Controller::Update() {
    if (!firstFrameDone_) {
        // Every scene-start step of the scene (the level manager's sets time scale 1) has run
        // before the first frame's updates, so the panel freeze wins from here on.
        firstFrameDone_ = true;
        if (pausebool) Time::timeScale = 0;
    }

    if (Input::GetMouseButtonDown(0)) InputActions();

    Transform& t = *transform();
    const glm::vec3 euler = t.eulerAngles();
    // Sets the dinosaur upright but keeps its heading: angles with y 90 and z 8 become 0, 90, 0.
    if (euler.z > 5) t.setEulerAngles({0, euler.y, 0});

    const float vertical = Input::GetAxis("Vertical");
    const float horizontal = Input::GetAxis("Horizontal");
    // Carries the sign of the vertical axis, which is why MoveForward and MoveBackward can use the
    // same translation: at -1 and speed 5 it points 5 units backwards.
    MoveDir = t.forward() * vertical * MoveSpeed;
    // Set anew each frame, so the height that Jump adds lasts only for the step made in that same
    // frame.
    JumpDir = t.forward() * MoveSpeed;

    // Turning needs a larger push of the axis than walking: with both axes at 0.15 the dinosaur
    // walks but does not turn.
    if (Input::GetKey("Up") || vertical > 0.1f) MoveForward();
    if (Input::GetKey("Down") || vertical < -0.1f) MoveBackward();
    if (Input::GetKey("Left") || horizontal < -0.2f) MoveLeft();
    if (Input::GetKey("Right") || horizontal > 0.2f) MoveRight();

    if (Input::GetKeyDown("Space")) {
        Jumping = true;
        Jump();
    }

    // A held on-screen joystick is a held pointer on a phone; the virtual axes stand for it.
    const bool joystickHeld = vertical != 0 || horizontal != 0;
    const bool pointerHeld = Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2);
    // The move methods start a clip but do not end it; this fade to idle does, once nothing is
    // held.
    if (!Input::anyKey() && !pointerHeld && !joystickHeld && TimeManager::guiTime >= 0.1f)
        if (Animation* a = anim()) a->CrossFade("idle", 0.5f);

    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        // A finger that stays down counts once, when it lands.
        if (touch.phase != TouchPhase::Began) continue;
        // Jumping is set inside the loop, so two fingers landing on the button in one frame give
        // one bite.
        if (AttackButtn && AttackButtn->HitTest(touch.position) && !Jumping) {
            Jumping = true;
            Jump();
        }
    }
}

// ------------------------------------------------------------------ moves and the bite

Animation* Controller::anim() const { return DinoAnim ? DinoAnim->GetComponent<Animation>() : nullptr; }

// The speed belongs to the clip's state, not to the fade. Walking forward and backward share "run"
// at 0.9 and -0.8, so each call has to set its own.
void Controller::crossFade(const std::string& clip, float fade, float speed) {
    Animation* a = anim();
    if (!a) return;
    a->CrossFade(clip, fade);
    if (AnimationState* s = a->state(clip)) s->speed = speed;
}

void Controller::MoveForward() {
    PlayDinoStepClip();
    // MoveDir already contains MoveSpeed, so the pace grows with its square: speed 5 gives 5 units
    // a second at full axis, speed 10 gives 20.
    gameObject()->transform().translate(MoveDir * (MoveSpeed / 5) * Time::deltaTime, true);
    // During a bite the run clip is held back, so that walking does not cut the bite short.
    if (!Jumping) crossFade("run", 0.2f, 0.9f);
}

void Controller::MoveBackward() {
    PlayDinoStepClip();
    gameObject()->transform().translate(MoveDir * (MoveSpeed / 5) * Time::deltaTime, true);
    crossFade("run", 0.2f, -0.8f);
}

void Controller::MoveLeft() {
    // Fixed on each call, whatever the field held; a frame of 0.02 seconds turns by 0.8.
    RotateSpeed = 40;
    gameObject()->transform().rotate({0, 1, 0}, -RotateSpeed * Time::deltaTime);
}

void Controller::MoveRight() {
    RotateSpeed = 40;
    gameObject()->transform().rotate({0, 1, 0}, RotateSpeed * Time::deltaTime);
}

// Makes one step, not an arc. With MoveSpeed 5, a level heading and a frame of 0.02 seconds it
// moves 0.125 forward and 0.25 up. Jumping stays set until ResetJump two seconds later, which
// blocks the attack button meanwhile.
void Controller::Jump() {
    OneShotSound::play("DinoShout");
    JumpDir.y += 10;
    gameObject()->transform().translate(JumpDir * (MoveSpeed * 0.25f) * Time::deltaTime, true);
    crossFade("bite", 0.2f, 0.5f);
    Invoke("ResetJump", 2.0f);
}

void Controller::ResetJump() {
    Jumping = false;
    JumpDir = glm::vec3(0);
}

// The move methods call this in each frame of walking. currentClip serves as a latch that
// ResetDinoStep opens again, so the step sounds at most once in 0.73 seconds.
void Controller::PlayDinoStepClip() {
    if (currentClip == "DinoStep") return;
    currentClip = "DinoStep";
    OneShotSound::play("DinoStep");
    Invoke("ResetDinoStep", 0.73f);
}

void Controller::ResetDinoStep() { currentClip = "None"; }

// ------------------------------------------------------------------ contacts

void Controller::ForceObj(float speed, GameObject* obj) {
    if (!obj) return;
    auto* body = obj->GetComponent<Rigidbody>();
    if (!body) {
        body = dynamic_cast<Rigidbody*>(obj->AddComponent("Rigidbody"));
        // If adding by name gives nothing that is a Rigidbody, the body is added by type, so that
        // there is one to push below.
        if (!body) body = obj->AddComponent<Rigidbody>();
    }
    // The force follows the walk: at full axis and MoveSpeed 5, a speed of 100 gives a force of
    // 500, while a standing dinosaur gives none.
    body->AddForce(MoveDir * speed);
    // From here on the prop matches only the last table row, which has no points, so it scores
    // once.
    obj->tag = "Secondtime";
    // The body is removed again after the push; a later contact finds none and adds a new one.
    Destroy(body, 1.5f);
}

void Controller::addPoints(int points) { PrefCounter::add(PrefKeys::LevelScore, points); }

namespace {

// One row of the contact table: what a contact with an object of this tag does, in order:
// (stop its walkers,) sounds, push, retag, points, removal, target count, completion check.
struct ContactRow {
    const char* tag;
    const char* sound;      // always played (null for none)
    const char* named[2];   // when the object has one of these names
    const char* ifNamed;    // ... this is played too
    const char* otherwise;  // ... or else this
    // Multiplied by MoveDir in ForceObj. A push of 0 still retags the object, so an enemy does not
    // score twice.
    float push;
    int points;
    float destroyAfter;  // seconds; below 0 the prop stays
    bool retag;          // "Secondtime" once more after the push
    int* counter;        // the GameManager target it counts against, or null
    bool check;
    bool stopWalkers;
};

// The "Secondtime" row has to stay last, because ForceObj sets that tag while the loop is running.
// A "Walls" contact with MoveDir of length 5 pushes with 50, adds 100 points and asks for the
// completion check; then the last row pushes with 50 more.
const ContactRow kContactRows[] = {
    {"Objects", "Villas", {"Tree", "PalmTree"}, "TreeSound", nullptr, 100, 50, -1, false, nullptr, true, false},
    {"PoleMe", "SignBoard", {}, nullptr, nullptr, 50, 500, 0.2f, false, &GameManager::target2Destroyed, true, false},
    {"Fire", "Blast", {}, nullptr, nullptr, 50, 500, 0.25f, false, nullptr, false, false},
    {"dummy", "Villas", {}, nullptr, nullptr, 20, 0, -1, false, nullptr, false, false},
    {"PowerPole", nullptr, {}, nullptr, nullptr, 30, 100, 0.25f, false, nullptr, false, false},
    {"ParkingCars", "CarCrash", {}, nullptr, nullptr, 30, 500, -1, false, &GameManager::target4Destroyed, true, false},
    {"Tree",
     nullptr,
     {"Gas_Tank"},
     "Blast",
     "TreeSound",
     50,
     100,
     -1,
     true,
     &GameManager::target1Destroyed,
     true,
     false},
    {"Villas", "Villas", {}, nullptr, nullptr, 20, 500, -1, true, nullptr, false, false},
    {"carhit", "CarCrash", {}, nullptr, nullptr, 50, 500, -1, false, &GameManager::target4Destroyed, true, true},
    {"Walls", "Wall", {}, nullptr, nullptr, 10, 100, -1, false, nullptr, true, false},
    {"Enemy", "HumanGuy", {}, nullptr, nullptr, 0, 500, 0.25f, false, &GameManager::target3Destroyed, true, false},
    {"Secondtime", nullptr, {}, nullptr, nullptr, 10, 0, -1, false, nullptr, false, false},
};

// Rows without names hold null pointers, which are skipped, so they fall to the otherwise sound.
// In the "Tree" row Gas_Tank plays "Blast" and other names play "TreeSound".
bool namedOneOf(const GameObject* o, const char* const (&names)[2]) {
    for (const char* n : names)
        if (n && o->name == n) return true;
    return false;
}

}  // namespace

void Controller::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    Ref<GameObject> alive = other;
    // Every row reads the tag afresh: a push retags the prop "Secondtime", so a first contact
    // also ends in the last row.
    for (const ContactRow& row : kContactRows) {
        if (!alive || other->tag != row.tag) continue;
        // The walkers are switched off before the push, so that they do not go on steering the car
        // against it.
        if (row.stopWalkers)
            for (WaypointWalker* w : other->GetComponents<WaypointWalker>()) w->setEnabled(false);
        if (row.sound) OneShotSound::play(row.sound);
        if (const char* s = namedOneOf(other, row.named) ? row.ifNamed : row.otherwise) OneShotSound::play(s);
        ForceObj(row.push, other);
        if (row.retag) other->tag = "Secondtime";
        if (row.points) addPoints(row.points);
        // The removal is delayed, so the object is still there for the remaining rows.
        if (row.destroyAfter >= 0) Destroy(other, row.destroyAfter);
        // Counted before the message below, so the completion check sees the new number.
        if (row.counter) ++*row.counter;
        if (row.check) sendToGameManager("CheckLevelComplete");
    }
}

void Controller::OnCollisionStay(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other || other->tag != "Objects") return;
    if (auto* body = other->GetComponent<Rigidbody>()) {
        // Both bounds are included, so the upward part is a whole number from 10 to 14.
        const int r = std::uniform_int_distribution<int>(10, 14)(random_);
        body->AddForce(MoveDir + glm::vec3(0, static_cast<float>(r), 0));
    }
}

// Goes by object name, not tag. The flags are only ever set here, so passing a trigger again
// changes nothing.
void Controller::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject()) return;
    const std::string& n = other->gameObject()->name;
    if (n == "trigger1") {
        wpobstacle::StartNowcar = true;
        charmove2 = true;
    } else if (n == "trigger2") {
        wpObstacle2::StartNow = true;
        charmove1 = true;
    } else if (n == "trigger3") {
        wpObstacle3::StartNow = true;
    } else if (n == "trigger4") {
        wpObstacle4::StartNow = true;
        charmove = true;
    }
}

// ------------------------------------------------------------------ registration

void Controller::Reflect(ClassBuilder<Controller>& c) {
    c.field("MoveSpeed", &Controller::MoveSpeed);
    c.field("RotateSpeed", &Controller::RotateSpeed);
    c.field("MoveDir", &Controller::MoveDir);
    c.field("JumpDir", &Controller::JumpDir);
    c.field("DinoAnim", &Controller::DinoAnim);
    c.field("Jumping", &Controller::Jumping);
    c.field("AttackButtn", &Controller::AttackButtn);
    c.field("mission", &Controller::mission);
    c.field("missionclose", &Controller::missionclose);
    c.field("mission_bg", &Controller::mission_bg);
    c.field("helpbg", &Controller::helpbg);
    c.field("helpclose", &Controller::helpclose);
    c.field("helpbool", &Controller::helpbool);
    c.field("currentClip", &Controller::currentClip);
    c.field("loadedlevelname", &Controller::loadedlevelname);
    c.field("GameM", &Controller::GameM);
    c.field("buildTexPageWidth", &Controller::buildTexPageWidth);
    c.field("buildTexPageHeight", &Controller::buildTexPageHeight);
    c.method("MoveForward", &Controller::MoveForward);
    c.method("MoveBackward", &Controller::MoveBackward);
    c.method("MoveLeft", &Controller::MoveLeft);
    c.method("MoveRight", &Controller::MoveRight);
    c.method("Jump", &Controller::Jump);
    // Jump starts this by its name through Invoke, as PlayDinoStepClip does with ResetDinoStep, so
    // the strings must change together.
    c.method("ResetJump", &Controller::ResetJump);
    c.method("PlayDinoStepClip", &Controller::PlayDinoStepClip);
    c.method("ResetDinoStep", &Controller::ResetDinoStep);
    c.method("InputActions", &Controller::InputActions);
    // Static members have plain addresses instead of member pointers, hence the separate call.
    c.staticField("pausebool", &pausebool, false);
    c.staticField("charmove", &charmove, false);
    c.staticField("charmove1", &charmove1, false);
    c.staticField("charmove2", &charmove2, false);
}
