#pragma once
// RoomAcoustics: how a level sounds, from its "audio" section:
//   "audio": { "reverb": 0.5,          send of every sound into the room's
//                                       reverb, 0 (dry) .. 1
//              "reverbTime": 2.8,      seconds for the tail to fall 60 dB
//              "damping": 0.3,         0 (bright tail) .. 1 (dull tail)
//              "occlusion": 1,         0 (walls let sound through) .. 1
//              "ambience": [ "sewerDrips", { "clip": "sewerDrone", "volume": 0.8 } ],
//              "music": "Sewers" }         the playlist clip the level starts on
// Every key is optional; a level without the section is dry and quiet, and
// leaves the music as it was. Ambience clips loop, without position, for as
// long as the level is loaded.

#include <string>
#include <vector>

#include "engine/level/codecs.h"

namespace eng {

class TypeRegistry;

struct RoomAcoustics {
    struct Bed {
        std::string clip;
        float volume = 1.0f;
        bool operator==(const Bed&) const = default;
    };
    float reverb = 0.0f;
    float reverbTime = 1.0f;
    float damping = 0.5f;
    float occlusion = 1.0f;
    std::vector<Bed> ambience;
    std::string music;  // empty: the playlist is left alone

    // Reads the section, reporting each bad key or value to ctx.
    static RoomAcoustics read(const Json& j, ReadContext& ctx);
    bool operator==(const RoomAcoustics&) const = default;
};

// Registers the "audio" section, and its ambience as sound names.
void registerAudioSection(TypeRegistry& registry);

}  // namespace eng
