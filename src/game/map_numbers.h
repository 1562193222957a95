#pragma once
// The map numbers the game's code tells apart, as the director's `mapaNow`
// and the level switcher's `mapaCarga` use them; levels write the bare
// numbers. Which scenes make each map, its music and its arrival are in
// the maps table (data/maps.json, maps_table.h), which is checked against
// these numbers when it is read. Number 2 is not used.

namespace corvalt::maps {

inline constexpr int kMenu = 0;
inline constexpr int kSewer = 1;
inline constexpr int kBase = 3;
inline constexpr int kFood = 4;
inline constexpr int kEnergy = 5;
inline constexpr int kWeapon = 6;
inline constexpr int kTempo = 7;
inline constexpr int kWater = 8;

// The stations the map screen travels between (their scenes are the maps
// table's); any other number has no station there.
constexpr bool isStation(int map) {
    return map == kBase || map == kFood || map == kEnergy || map == kWeapon || map == kWater;
}

}  // namespace corvalt::maps
