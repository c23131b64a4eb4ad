// The stand-in networks' fill settings: what each setting answers to a run of loads.
#include <gtest/gtest.h>

#include "platform/ads/FillPlan.h"

namespace {

using platform::ads::FillPlan;
using A = FillPlan::Answer;

// Feeds each setting to FillPlan both through the constructor, which reports a bad one in its
// error text and still answers loads with Fill, and through parse, which returns no value for it.
struct PlanCase {
    const char* setting;
    std::vector<A> answers;  // to the first loads, in order
    bool valid;
};

// A list starts again when used up: "fail,fill" answers a third load with Fail. Case and spaces
// around a word do not matter, but one empty entry spoils the whole list.
const PlanCase kPlans[] = {
    {"always", {A::Fill, A::Fill, A::Fill}, true},
    {"never", {A::Fail, A::Fail, A::Fail}, true},
    {"silent", {A::Silent, A::Silent}, true},
    {"fail,fill", {A::Fail, A::Fill, A::Fail, A::Fill}, true},
    {" Fill , FAIL ,silent", {A::Fill, A::Fail, A::Silent, A::Fill}, true},
    {"fail", {A::Fail, A::Fail}, true},
    {"sometimes", {A::Fill, A::Fill}, false},
    {"fill,,fail", {A::Fill, A::Fill}, false},
    {"", {A::Fill}, false},
};

TEST(FillPlanTest, SettingsAnswerLoadsInOrderAndRepeat) {
    for (const PlanCase& c : kPlans) {
        SCOPED_TRACE(std::string("setting '") + c.setting + "'");
        std::string error;
        FillPlan plan(c.setting, &error);
        EXPECT_EQ(error.empty(), c.valid) << error;
        EXPECT_EQ(FillPlan::parse(c.setting).has_value(), c.valid);
        for (size_t i = 0; i < c.answers.size(); ++i) {
            // peek must not use up the answer, so next has to return the same one.
            EXPECT_EQ(plan.peek(), c.answers[i]) << "load " << i + 1;
            EXPECT_EQ(plan.next(), c.answers[i]) << "load " << i + 1;
        }
    }
}

}  // namespace
