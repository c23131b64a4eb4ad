// Opens the in-game star-rating panel at the levels the configuration lists for rating.
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace eng {
class GameObject;
template <class T>
class ClassBuilder;
}  // namespace eng

class RatePopHandler : public eng::Singleton<RatePopHandler> {
public:
    eng::Ref<eng::GameObject> RatePopObj;  // the panel; inactive until shown

    void ShowRatePopUp(int levelNumber);
    static void Reflect(eng::ClassBuilder<RatePopHandler>& c);
};
