#pragma once
// The self-playing bot (--autoplay): clicks through the menu and the tutorial, then reads
// the track ahead of the tyre with ray casts and overlap queries and steers with the A and
// D keys to dodge obstacles and holes and to take batteries when the battery runs low. At
// the revive panel it revives with coins when asked to (and it can pay), else declines;
// from the game-over panel it starts the next run; an ad it closes as soon as it can, but a
// rewarded video it asked for it watches to the end. It proves the content can be played and
// drives soak runs and benchmarks. Each stop of a run is logged as "autoplay: run N stopped
// after S s with a score of X, Z units in (crash|flat battery)" (S: seconds from the tap; Z:
// where it stopped).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/math/Vec.h"
#include "platform/scene/ObjectRef.h"

namespace rollway {

class Engine;
class Tyre3;

class Autoplay : public EngineSystem {
public:
    Autoplay(Engine& engine, bool revive) : engine_(engine), revive_(revive) {}
    static Autoplay& install(Engine& engine, bool revive);

    void beginFrame() override;

    // Metres of clear road ahead in a lane (-1, 0, 1), up to `horizon`.
    float clearance(int lane, Vec3 body, float horizon) const;
    bool batteryAhead(int lane, Vec3 body) const;
    int runs() const { return runs_; }
    // From the first run score of at least `score` on, the bot lets go of everything: the
    // tyre rolls on straight into the next obstacle and the panels wait for a script.
    void letGoAtScore(int score) { letGoAt_ = score; }
    bool handsOff() const { return handsOff_; }
    // A bot that makes a mistake now and then: `perSecond` times a second on average (drawn
    // from its own generator, seeded by `seed`, so the game's draws stay as they are) it
    // swipes one lane the wrong way and then looks away for `lapseSeconds`, steering not at
    // all meanwhile.
    void makeMistakes(float perSecond, std::uint32_t seed);
    static constexpr float lapseSeconds = 0.75f;
    // A bot that varies its answers (soak runs): at the revive panel it takes turns reviving
    // with coins (when it can pay), by watching the video to its end (when one is loaded) and
    // declining; from every third game-over panel it goes back to the menu instead of
    // retrying. Each answer is logged: "autoplay: revive by coins", "autoplay: revive by
    // video", "autoplay: revive declined", "autoplay: back to the menu".
    void varyAnswers(bool on) { vary_ = on; }

private:
    // What the bot has seen of a lane this frame: each look is made once a frame and
    // shared by every decision that needs it.
    struct LaneView {
        float clear = 0;
        int battery = -1;   // -1: not looked for yet this frame
    };
    LaneView& view(int lane, Vec3 body);
    bool press(std::string_view hook);
    void steer(Tyre3& tyre);
    void menu();
    void answerRevive();
    bool watchingVideo() const;

    Engine& engine_;
    bool revive_;
    int cooldown_ = 0;        // frames to wait before the next click or lane change
    bool releasePending_ = false;
    Vec2 releaseAt_;
    int runs_ = 0;
    int letGoAt_ = -1;        // -1: never
    int scene_ = -1;          // the scene of the last frame
    bool handsOff_ = false;
    float mistakesPerSecond_ = 0;
    std::uint32_t mistakeDraws_ = 1;
    float lapseLeft_ = 0;     // seconds of looking away left
    double runStartedAt_ = -1;   // game time of the tap that started the run
    bool stopTold_ = false;   // the stop of this run has been logged
    bool vary_ = false;
    int reviveTurn_ = 0;      // which answer the revive panel gets next (vary)
    int gameOvers_ = 0;
    LaneView lanes_[3];
    std::int64_t viewFrame_ = -1;          // the frame lanes_ were seen in
    mutable std::vector<ObjectRef> near_;   // overlap results, kept between queries
};

}  // namespace rollway
