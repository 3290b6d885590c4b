#pragma once
// The clips the game plays, each made from nothing but arithmetic: the sound effects by
// name and the two music loops.

#include <string>
#include <vector>

#include "platform/audio/WavFile.h"

namespace clipgen {

struct Clip {
    std::string name;           // the file is <name>.wav
    rollway::PcmSound sound;
};

// Loudness targets: the music at -16 LUFS, the effects a little under -12 so they carry over
// it, every true peak at most -1.5 dBTP (the tests allow -1).
constexpr double musicLufs = -16, effectLufs = -13.5, rollingLufs = -21, ceilingDbtp = -1.5;

// One mono clip per sound effect name, and the looped "rolling".
std::vector<Clip> makeEffects();
// "MainMenu" and "Game2": stereo loops whose end runs on into their start.
std::vector<Clip> makeMusic();

}  // namespace clipgen
