/*
 * Passes chase changes to GameGestor's current instance, ignoring a null or destroyed one.
 */
#include "audio/audio_links.h"

#include "game/game_gestor.h"

namespace corvalt::audiolinks {

void chaseMusic(bool chasing) {
    if (GameGestor* director = GameGestor::Instance; director && !director->destroyed())
        director->CambioAudio(chasing);
}

}  // namespace corvalt::audiolinks
