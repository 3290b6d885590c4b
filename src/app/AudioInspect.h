#pragma once
// The inspector's view of what sounds: `playing:NAME` (whether the effect named NAME is
// playing, true or false) and `music` (the music source's clip and state, "Game2 paused").

#include <optional>
#include <string>

namespace rollway {

// Whether `expr` is one of the audio expressions.
bool isAudioExpression(const std::string& expr);
// Its value; nullopt with the reason in `why` when it cannot be read.
std::optional<std::string> evaluateAudio(const std::string& expr, std::string& why);

}  // namespace rollway
