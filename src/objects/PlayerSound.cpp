/*
 * Maps the effect names that the hero's code plays to sound files, with female versions for some.
 * A first pass registers the common file for each name; under the female skin a second pass
 * registers the female files over them.
 */
#include "objects/PlayerSound.h"

#include "progression/SkinManager.h"

namespace {

struct Voice {
    const char* effect;
    const char* file;
    const char* femaleFile;  // null: the same for every skin
};

constexpr Voice kVoices[] = {
    {"attack", "sfx_suriken", nullptr},
    {"attack_bomb", "bomb_atk", nullptr},
    {"dash", "sfx_dash", "sfx_dash_female"},
    {"sliding", "sfx_slide", nullptr},
    {"jump", "sfx_jump", nullptr},
    {"step1", "sfx_footstep1", nullptr},
    {"step2", "sfx_footstep2", nullptr},
    {"die_normal", "sfx_die", "sfx_die_female"},
    {"die_fire", "sfx_die_fire", "sfx_die_fire_female"},
    {"die_electric", "sfx_die_electric", "sfx_die_electric_female"},
    {"revive", "sfx_revive", "sfx_revive_female"},
    {"invisible", "sfx_hide", nullptr},
    {"melee_attack", "sfx_attack3", nullptr},
    {"stun", "sfx_deathpenalty_boss2_2", nullptr},
    {"time_stop", "use_time_stop_male", "use_time_stop_female"},
};

}  // namespace

void PlayerSound::lazyInit() {
    for (const Voice& voice : kVoices) setSoundEffect(voice.effect, voice.file);
    if (SkinManager::getInstance()->getCurrentSkinCharacter() != kFemaleSkin) return;
    for (const Voice& voice : kVoices) {
        // Rows without a female file keep the first pass's choice: "dash" becomes sfx_dash_female,
        // while "jump" stays sfx_jump.
        if (voice.femaleFile) setSoundEffect(voice.effect, voice.femaleFile);
    }
}
