/*
 * Shows the rating panel when EngagementPopUps accepts the level; other levels, or an unset panel,
 * change nothing, and an open panel stays open.
 */
#include "framework/services/RatePopHandler.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "framework/services/EngagementPopUps.h"

void RatePopHandler::ShowRatePopUp(int levelNumber) {
    if (EngagementPopUps::RateLevelQualifies(levelNumber) && RatePopObj) RatePopObj->SetActive(true);
}

void RatePopHandler::Reflect(eng::ClassBuilder<RatePopHandler>& c) {
    c.field("RatePopObj", &RatePopHandler::RatePopObj);
    c.method("ShowRatePopUp", &RatePopHandler::ShowRatePopUp);
}
