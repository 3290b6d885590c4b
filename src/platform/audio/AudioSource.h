#pragma once
// An audio source on a scene object: plays one clip at a volume and a pitch, once or in a
// loop. Added at run time (object->add<AudioSource>()) or from a scene file:
//
//   {"class": "AudioSource", "fields": {"clip": "MainMenu", "volume": 0.6, "loop": true,
//                                       "playOnStart": true}}
//
// The fields may be changed at any time; a changed clip takes effect at the next play(),
// volume, pitch and loop at the end of the frame. Each source is one voice, so different
// sources overlap freely and the same source played again starts over. A source whose
// object is gone does nothing and reports that nothing plays. Main thread only.

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Engine.h"

namespace rollway {

class AudioSystem;

class AudioSource : public Behaviour {
    ROLLWAY_BEHAVIOUR(AudioSource)
public:
    // --- designer-set ------------------------------------------------------------------------
    AudioClip clip;             // empty: plays nothing
    float volume = 1;           // 0..1
    float pitch = 1;            // playback rate; 2 = an octave up, twice as fast (0.01..8)
    bool loop = false;
    bool playOnStart = false;   // plays when the behaviour starts

    static void describe(Describe<AudioSource>& d);

    // --- lifecycle ------------------------------------------------------------------------------
    void started() override;

    // --- playing ----------------------------------------------------------------------------------
    void play();                // from the start, also when already playing
    void pause();               // a playing source holds its place
    void resume();              // a paused source goes on from where it was
    void stop();                // back to the start
    bool isPlaying() const;     // false while paused, stopped, or once a one-shot has ended
    bool isPaused() const;
    // Stops the source and gives it another clip.
    void setClip(AudioClip c);
    // Seconds into the clip.
    double time() const;

private:
    friend class AudioSystem;
    bool ensureVoice();
    void syncClip();
    void pushParams();

    AudioSystem* system_ = nullptr;     // set while the source holds a voice
    AudioBackend::Voice voice_ = 0;
    bool released_ = false;             // its object is gone, or the audio system
    AudioClip voiceClip_;               // the clip the voice holds
    float sentVolume_ = -1, sentPitch_ = -1;
    bool sentLoop_ = false;
};

}  // namespace rollway
