// Which native dialog the next AlertCallback answers.
#pragma once
#include <cstdint>

enum class NativeDialogType : int32_t {
    EXITPAGE = 0,
    PROMOPAGE = 1,
    SHAREPOPUP = 2,
    RATEPOPUP = 3,
    UPDATEPOPUP = 4,
    NONE = 5,
};
