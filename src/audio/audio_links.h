#pragma once
// What the sound manager asks of the rest of the game, in one place: the
// director's chase music. It does nothing when the scene has no director.

namespace corvalt::audiolinks {

// true = an enemy chases: the director swaps the music.
void chaseMusic(bool chasing);

}  // namespace corvalt::audiolinks
