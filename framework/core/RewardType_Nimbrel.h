// The placement a rewarded video is watched for.
#pragma once
#include <cstdint>
#include <string>

// Numbers the reward placements explicitly and turns one into text; a value outside the three,
// such as 7, comes out as its decimal number, "7".
enum class RewardType_Nimbrel : int32_t {
    Revive = 0,
    DoubleReward = 1,
    Hammer = 2,
};

inline std::string RewardTypeName(RewardType_Nimbrel t) {
    switch (t) {
        case RewardType_Nimbrel::Revive:
            return "Revive";
        case RewardType_Nimbrel::DoubleReward:
            return "DoubleReward";
        case RewardType_Nimbrel::Hammer:
            return "Hammer";
    }
    return std::to_string(static_cast<int32_t>(t));
}
