// Services reached by class name: a handler made, switched off, destroyed or made again at run
// time is found or forgotten by the next call, whatever was asked before.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "framework/core/HandlerCalls.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Checks that HandlerCalls finds a component by its class name as the world stands at the moment
// of the call. A small component counts its Initialize calls, and its Reflect function makes that
// method callable by name. The test then makes, disables and destroys such components, asking
// again after each change, so a remembered answer would show up as a wrong pointer.
class ProbeHandler : public Component {
public:
    int calls = 0;
    void Initialize() { ++calls; }
    static void Reflect(ClassBuilder<ProbeHandler>& c) { c.method("Initialize", &ProbeHandler::Initialize); }
};

class HandlerCallsTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Has to come before make(), which adds the component by its registered name.
        registerComponent<ProbeHandler>("ProbeHandler");
    }
    ProbeHandler* make(const char* name) {
        return static_cast<ProbeHandler*>(world().createObject(name)->AddComponent("ProbeHandler"));
    }
};

TEST_F(HandlerCallsTest, AHandlerMadeAtRunTimeIsFoundAndForgottenWhenItGoes) {
    EXPECT_EQ(HandlerCalls::find("ProbeHandler"), nullptr);
    EXPECT_FALSE(HandlerCalls::call("ProbeHandler", "Initialize"));

    ProbeHandler* first = make("First");
    EXPECT_EQ(HandlerCalls::find("ProbeHandler"), first);
    EXPECT_TRUE(HandlerCalls::call("ProbeHandler", "Initialize"));
    EXPECT_EQ(first->calls, 1);

    ProbeHandler* second = make("Second");
    first->gameObject()->SetActive(false);
    EXPECT_EQ(HandlerCalls::find("ProbeHandler"), first) << "a switched-off handler is still there";
    Destroy(first->gameObject());
    // Destroy takes effect with the next step; destroyImmediate further down needs none, so the
    // lookup right after it must already give null.
    step();
    EXPECT_EQ(HandlerCalls::find("ProbeHandler"), second);

    world().destroyImmediate(second->gameObject());
    EXPECT_EQ(HandlerCalls::find("ProbeHandler"), nullptr);
    ProbeHandler* third = make("Third");
    EXPECT_EQ(HandlerCalls::find("ProbeHandler"), third);
}

}  // namespace
