/*
 * Answers the text expressions about sound by reading the live audio objects at the moment of the
 * call and changing nothing. The music has its own expression; for the rest, the text up to the
 * colon picks what to read and the text after it names an entry of the audio manager.
 */
#include "app/AudioInspect.h"

#include <cstdio>

#include "audio/AudioManager.h"
#include "audio/bgMusicManager.h"

namespace rollway {

namespace {
const char* const soundPrefixes[] = {"playing:", "pitch:", "volume:"};
}  // namespace

bool isAudioExpression(const std::string& expr) {
    if (expr == "music") return true;
    for (const char* p : soundPrefixes)
        if (expr.rfind(p, 0) == 0) return true;
    return false;
}

std::optional<std::string> evaluateAudio(const std::string& expr, std::string& why) {
    if (expr == "music") {
        AudioSource* source = musicSource();
        if (!source || !source->clip) return std::string("none stopped");
        const char* state = source->isPlaying() ? "playing" : source->isPaused() ? "paused" : "stopped";
        return source->clip.name() + " " + state;
    }
    // The prefix keeps its colon: "pitch:Jump" splits into "pitch:" and "Jump". The expression
    // must have passed isAudioExpression, since any other prefix would be read as a volume.
    std::string prefix = expr.substr(0, expr.find(':') + 1);
    std::string name = expr.substr(prefix.size());
    AudioManager* audio = AudioManager::Instance.get();
    if (!audio) return std::string(prefix == "playing:" ? "false" : "0.00");
    Sounds* entry = audio->entry(name);
    if (!entry) {
        why = "no sound named '" + name + "' in AudioManager.sounds";
        return std::nullopt;
    }
    AudioSource* source = entry->audioSource.get();
    if (prefix == "playing:") return std::string(source && source->isPlaying() ? "true" : "false");
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", source ? double(prefix == "pitch:" ? source->pitch : source->volume) : 0.0);
    return std::string(text);
}

}  // namespace rollway
