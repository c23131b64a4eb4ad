// Advertising sources and pipeline states, and how a request walks a list of networks. The
// configuration documents carry both as their integer values.
#pragma once
#include <cstdint>

enum class ADS : int32_t {
    NIMBREL = 0,  // the maker's self-promotion ad; a menu-ad source only
    UNITY = 1,
    ADMOB = 2,
    VUNGLE = 3,
    IRONSOURCE = 4,
    FACEBOOK = 5,  // Audience Network
    APPLOVIN = 6,
    NONE = 7,
    LOADING = 8,
    NEWREQUEST = 9,
};

enum class ADSHOWINGTYPE : int32_t {
    NORMAL = 0,
    ROTATIONAL = 1,
    BACKUP_ROTATIONAL = 2,
};
