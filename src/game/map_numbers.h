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

}  // namespace corvalt::maps
