// What the screen overlay draws and in which order: screen textures and texts by depth,
// then layout canvases by sorting order with images under texts.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../render/RecordingDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/UIElement.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

// Scenes are built with small helpers that put a number in an element's red channel, and order()
// reads those numbers back from the recorded quads. Texts show their own string, so one list of
// strings tells the whole drawing order.
class ScreenOverlayTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        device_ = test::RecordingDevice::install();
    }
    // Screen size is shared by the whole process and one test halves it. It is put back here
    // because the pixel numbers in the other tests assume 1280 x 800.
    void TearDown() override {
        Screen::width = 1280;
        Screen::height = 800;
        EngineFixture::TearDown();
    }

    // The x and y of the position are fractions of the screen and z is the depth that sorts the
    // element. Tags should be whole numbers, as order() cuts off the fraction.
    GUITexture* texture(const std::string& name, glm::vec3 pos, float tag) {
        GameObject* o = world().createObject(name);
        o->transform().setPosition(pos);
        auto* t = o->AddComponent<GUITexture>();
        t->color = {tag, 1, 1, 1};
        return t;
    }
    // The object's name doubles as its text, so give each text a distinct name to tell them apart
    // in order().
    GUIText* text(const std::string& name, glm::vec3 pos) {
        GameObject* o = world().createObject(name);
        o->transform().setPosition(pos);
        auto* t = o->AddComponent<GUIText>();
        t->text = name;
        return t;
    }
    GameObject* canvas(const std::string& name, int order) {
        GameObject* o = world().createObject(name);
        o->AddComponent<Canvas>()->sortingOrder = order;
        return o;
    }
    // Parenting decides which canvas draws the image, and the place among its siblings decides
    // when.
    UIImage* image(GameObject* parent, const std::string& name, float tag) {
        auto* i = world().createObject(name, parent)->AddComponent<UIImage>();
        i->color = {tag, 1, 1, 1};
        return i;
    }
    UIText* label(GameObject* parent, const std::string& name) {
        auto* t = world().createObject(name, parent)->AddComponent<UIText>();
        t->text = name;
        return t;
    }

    // The overlay calls of the last frame as "q<tag>" for quads and the text for texts.
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        // The overlay list holds the calls in drawing order and points into two separate arrays,
        // so the index means a text or a quad depending on the call's kind. A red value of 20
        // comes out as "q20".
        for (const auto& call : device_->overlay) {
            if (call.text)
                out.push_back(device_->texts[call.index].text);
            else
                out.push_back("q" + std::to_string(static_cast<int>(device_->quads[call.index].colour.r)));
        }
        return out;
    }

    test::RecordingDevice* device_ = nullptr;
};

TEST_F(ScreenOverlayTest, ScreenElementsDrawBackToFrontByDepth) {
    // Made out of depth order, so creation order alone can't give the expected list. Drawing goes
    // by rising z: -1, then the two at 1, then 2, which ends up on top. The two elements at z 0
    // would come second if their inactive object or disabled component were ignored.
    texture("far", {0.5f, 0.5f, 2}, 2);
    texture("near", {0.5f, 0.5f, -1}, 0);
    text("middle", {0.5f, 0.5f, 1});
    texture("alsoMiddle", {0.5f, 0.5f, 1}, 1);  // same depth: hierarchy order
    texture("hidden", {0.5f, 0.5f, 0}, 9)->gameObject()->SetActive(false);
    texture("disabled", {0.5f, 0.5f, 0}, 9)->setEnabled(false);
    step();
    EXPECT_EQ(order(), (std::vector<std::string>{"q0", "middle", "q1", "q2"}));
}

TEST_F(ScreenOverlayTest, ScreenTextureRectAndTextAnchorInPixels) {
    GUITexture* t = texture("button", {0.5f, 0.25f, 0}, 0);
    t->pixelInset = {-32, -16, 64, 32};
    GUIText* x = text("score", {0.1f, 0.9f, 0});
    x->fontSize = 30;
    x->anchor = TextAnchor::UpperRight;
    x->pixelOffset = {4, -2};
    step();
    ASSERT_EQ(device_->quads.size(), 1u);
    const Rect r = device_->quads[0].rect;
    // 0.5 x 1280 = 640, less the inset of 32, gives 608; 0.25 x 800 = 200, less 16, gives 184. The
    // size comes straight from the inset.
    EXPECT_FLOAT_EQ(r.x, 608);
    EXPECT_FLOAT_EQ(r.y, 184);
    EXPECT_FLOAT_EQ(r.w, 64);
    EXPECT_FLOAT_EQ(r.h, 32);
    ASSERT_EQ(device_->texts.size(), 1u);
    // 0.1 x 1280 + 4 = 132 and 0.9 x 800 - 2 = 718. The anchor is handed to the device unchanged
    // and doesn't shift this point.
    EXPECT_EQ(device_->texts[0].position, glm::vec2(132, 718));
    EXPECT_FLOAT_EQ(device_->texts[0].size, 30);
    EXPECT_EQ(device_->texts[0].anchor, TextAnchor::UpperRight);
}

TEST_F(ScreenOverlayTest, CanvasesBySortingOrderImagesUnderTextsAfterScreenElements) {
    GameObject* front = canvas("Front", 3);
    label(front, "front label");  // before its image in the hierarchy, still drawn over it
    image(front, "front image", 30);
    GameObject* back = canvas("Back", 0);
    image(back, "back image", 10);
    label(back, "back label");
    image(back, "back image 2", 11);
    // Made last, yet expected first: screen textures go under the canvases whatever the order of
    // creation.
    texture("hud", {0.5f, 0.5f, 0}, 1);
    step();
    // Canvas 0 is finished, texts included, before canvas 3 begins. Within a canvas the images
    // keep hierarchy order, so q11 comes before "back label" although it was made after it.
    EXPECT_EQ(order(), (std::vector<std::string>{"q1", "q10", "q11", "back label", "q30", "front label"}));
}

TEST_F(ScreenOverlayTest, ThePhonesOwnLayersLieOverEveryCanvas) {
    // The native page and its dialogs are screen elements placed in plain screen pixels; the
    // game's canvases (a quit dialog, an advert) never cover them.
    GameObject* dialog = canvas("QuitDialog", 10);
    image(dialog, "dim", 20);
    GUITexture* page = texture("WebView", {0.5f, 0.5f, 900}, 5);
    // Clearing this flag is what lifts the element above the canvases; the "hud" texture keeps the
    // flag's default and stays beneath them at q1. Among the lifted ones depth still sorts, 900
    // before 901, which puts the title over its page.
    page->onPage = false;
    GUIText* title = text("Leaving?", {0.5f, 0.8f, 901});
    title->onPage = false;
    texture("hud", {0.5f, 0.5f, 0}, 1);
    step();
    EXPECT_EQ(order(), (std::vector<std::string>{"q1", "q20", "q5", "Leaving?"}));
}

TEST_F(ScreenOverlayTest, DisabledCanvasHidesItsElements) {
    GameObject* c = canvas("Menu", 0);
    image(c, "bg", 5);
    step();
    EXPECT_EQ(device_->quads.size(), 1u);
    // Only the component is disabled. The canvas object and its image stay active, so the image
    // vanishes because of its canvas.
    c->GetComponent<Canvas>()->setEnabled(false);
    step();
    EXPECT_TRUE(device_->quads.empty());
}

TEST_F(ScreenOverlayTest, LayoutElementsScaleWithTheScreen) {
    GameObject* c = canvas("Menu", 0);
    UIImage* img = image(c, "play", 1);
    img->size = {200, 60};
    img->gameObject()->transform().setLocalPosition({1, -1, 0});
    UIText* t = label(c, "caption");
    t->fontSize = 40;
    // Half of 1280 x 800, so sizes, offsets and fonts halve: 200 x 60 becomes 100 x 30 and font 40
    // becomes 20. One unit of local position is worth 100 pixels at full size, hence the 50 added
    // to and taken from the centre at (320, 200).
    Screen::width = 640;
    Screen::height = 400;
    step();
    ASSERT_EQ(device_->quads.size(), 1u);
    const Rect r = device_->quads[0].rect;
    EXPECT_FLOAT_EQ(r.w, 100);
    EXPECT_FLOAT_EQ(r.h, 30);
    EXPECT_FLOAT_EQ(r.x + r.w / 2, 320 + 50);
    EXPECT_FLOAT_EQ(r.y + r.h / 2, 200 - 50);
    ASSERT_EQ(device_->texts.size(), 1u);
    EXPECT_FLOAT_EQ(device_->texts[0].size, 20);
    EXPECT_EQ(device_->texts[0].anchor, TextAnchor::MiddleCenter);
    EXPECT_EQ(device_->texts[0].position, glm::vec2(320, 200));
}

TEST_F(ScreenOverlayTest, ElementsFollowTheHierarchyAsItChanges) {
    using Order = std::vector<std::string>;
    GameObject* back = canvas("Back", 0);
    GameObject* front = canvas("Front", 0);  // same sorting order: the hierarchy decides
    image(front, "front image", 20);
    // Sits ahead of "back image" among the children, so an image put into it later must be drawn
    // before q10 even though it is the newest.
    GameObject* panel = world().createObject("panel", back);  // empty for now
    image(back, "back image", 10);
    UIImage* mover = image(back, "mover", 11);
    texture("hud", {0.5f, 0.5f, 0}, 1);
    texture("hud2", {0.5f, 0.5f, 0}, 2);  // same depth: the hierarchy decides
    struct Case {
        const char* what;
        std::function<void()> act;
        Order drawn;
    };
    // Declared outside the table because one case fills it and a later one deactivates it. Each
    // case starts from the state the last one left, so they can't be reordered or run alone.
    UIImage* late = nullptr;
    const Case cases[] = {
        {"as made", [] {}, {"q1", "q2", "q10", "q11", "q20"}},
        {"an image made last in the first panel",
         [&] { late = image(panel, "late", 12); },
         {"q1", "q2", "q12", "q10", "q11", "q20"}},
        {"one moved to the other canvas",
         [&] { mover->transform()->setParent(&front->transform()); },
         {"q1", "q2", "q12", "q10", "q20", "q11"}},
        {"the first canvas disabled",
         [&] { back->GetComponent<Canvas>()->setEnabled(false); },
         {"q1", "q2", "q20", "q11"}},
        {"and enabled, its late image deactivated",
         [&] {
             // Enabling the canvas brings back q10, but the late image's own object is now
             // inactive, so q12 stays away.
             back->GetComponent<Canvas>()->setEnabled(true);
             late->gameObject()->SetActive(false);
         },
         {"q1", "q2", "q10", "q20", "q11"}},
        {"the first screen texture destroyed",
         [&] { world().destroyImmediate(world().find("hud")); },
         {"q2", "q10", "q20", "q11"}},
        {"a canvas destroyed with what it holds", [&] { world().destroyImmediate(front); }, {"q2", "q10"}},
    };
    // One frame follows each change, so the new order must show in the very next frame. The last
    // case removes q20 and also q11, which had moved under that canvas.
    for (const Case& c : cases) {
        c.act();
        step();
        EXPECT_EQ(order(), c.drawn) << c.what;
    }
}

}  // namespace
