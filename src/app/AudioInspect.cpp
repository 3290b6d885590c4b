/*
 * Answers the two audio expressions as text, reading the music source directly and effects through
 * the AudioManager instance. Call isAudioExpression first.
 */
#include "app/AudioInspect.h"

#include "audio/AudioManager.h"
#include "audio/bgMusicManager.h"

namespace rollway {

bool isAudioExpression(const std::string& expr) { return expr == "music" || expr.rfind("playing:", 0) == 0; }

std::optional<std::string> evaluateAudio(const std::string& expr, std::string& why) {
    if (expr == "music") {
        AudioSource* source = musicSource();
        if (!source || !source->clip) return std::string("none stopped");
        const char* state = source->isPlaying() ? "playing" : source->isPaused() ? "paused" : "stopped";
        return source->clip.name() + " " + state;
    }
    // Whatever is not "music" is taken as playing:NAME unchecked; substr would throw on text
    // shorter than the 8-character prefix.
    std::string name = expr.substr(std::string("playing:").size());
    AudioManager* audio = AudioManager::Instance.get();
    // Without a manager nothing plays, so that is an answer; an unknown name is an error.
    if (!audio) return std::string("false");
    Sounds* entry = audio->entry(name);
    if (!entry) {
        why = "no sound named '" + name + "' in AudioManager.sounds";
        return std::nullopt;
    }
    AudioSource* source = entry->audioSource.get();
    return std::string(source && source->isPlaying() ? "true" : "false");
}

}  // namespace rollway
