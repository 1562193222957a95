#pragma once
// The map numbers of the run, as the director's `mapaNow` and the level
// switcher's `mapaCarga` use them; levels write the bare numbers. Number 2
// is not used.

namespace corvalt::maps {

inline constexpr int kMenu = 0;    // "1Menu" (and the loading scene)
inline constexpr int kSewer = 1;   // "2StSewer"
inline constexpr int kBase = 3;    // "3StBase"
inline constexpr int kFood = 4;    // "4StFood"
inline constexpr int kEnergy = 5;  // "5StEnergy"
inline constexpr int kWeapon = 6;  // "6STWeapon"
inline constexpr int kTempo = 7;   // "TempoMap", "TempoMapPath"
inline constexpr int kWater = 8;   // "7StWater", "7StWaterVictor"

// The station the map screen travels to for a map number; empty for a
// number the map screen has no station for.
constexpr const char* travelScene(int map) {
    switch (map) {
        case kBase: return "3StBase";
        case kFood: return "4StFood";
        case kEnergy: return "5StEnergy";
        case kWeapon: return "6STWeapon";
        case kWater: return "7StWater";
        default: return "";
    }
}

}  // namespace corvalt::maps
