#pragma once
// The seven-day reward calendar of the main menu. One day becomes claimable each time the
// wait has passed since the last claim, in order; a claim pays into the wallet and opens
// a popup, and closing the popup of day 7 starts the calendar over. A countdown, a red dot
// and a glow tell the player when to come back. One per load of the menu scene; it reads
// the device's local clock every frame, so the panel need not be open.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/scene/ClassInfo.h"

namespace rollway {

class Button;
class Text;

class dailyRewardManager : public Behaviour {
    ROLLWAY_BEHAVIOUR(dailyRewardManager)
public:
    // --- scene references and settings (the scene sets them; the code only reads them) -------
    Ref<Button> day1_button, day2_button, day3_button, day4_button, day5_button, day6_button,
        day7_button;                            // expected non-interactable at load
    ObjectRef claimedRewardPopupPanel;
    Ref<Text> claimedRewardAmount_text;         // the amount just claimed
    Ref<Text> rewardTimer_text;                 // countdown, or "Claim Reward!"
    Ref<Text> rewardTimer2_text;                // countdown only
    Ref<Button> claimReady_Button;              // the "Claim Reward!" pill: taps only while ready
    // Pictures (sprite names) of a day's button: not yet available, claimable, claimed.
    std::string preAvailableRewardSprite, availableRewardSprite, claimedRewardSprite;
    std::string day7PreAvailableRewardSprite, day7AvailableRewardSprite, day7ClaimedRewardSprite;
    bool oneDay = false, oneHour = false, oneMinute = false, TenSeconds = false;   // the wait
    ObjectRef redDotSprite;                     // badge while a reward is ready
    ObjectRef rewardTimeCompletedFX;            // glow while a reward is ready

    // --- lifecycle ---
    void started() override;   // loads the last claim and the seven flags
    void frame() override;     // readiness, the next claimable day, the countdown

    // --- control hooks ---
    void day1ClaimButton() { claim(0); }
    void day2ClaimButton() { claim(1); }
    void day3ClaimButton() { claim(2); }
    void day4ClaimButton() { claim(3); }
    void day5ClaimButton() { claim(4); }
    void day6ClaimButton() { claim(5); }
    void day7ClaimButton() { claim(6); }
    void claimReadyDay();   // the pill: claims the day that is ready, if one is
    void active_popupClaimedRewardPanel();   // a claim opens the popup; its close control closes it

    // --- the arithmetic, in the calendar's own float precision ---
    // Seconds left of a wait of `msToWait` since `lastClaim`; negative once it has passed.
    // A clock set back before the last claim wraps the difference, so the wait has passed.
    static float remainingSeconds(std::uint64_t now, std::uint64_t lastClaim, float msToWait);
    // "1h: 02m: 06s " for 3725.6 seconds: hours, minutes truncated, seconds rounded.
    static std::string countdownText(float seconds);
    // A stored tick count: unsigned decimal digits only, within 64 bits.
    static std::optional<std::uint64_t> parseTicks(const std::string& text);

    // --- state, for tests and the inspector ---
    bool claimed(int day) const;               // day 1..7
    float waitMilliseconds() const { return msToWait; }
    std::uint64_t lastClaimTicks() const { return lastRewardOpened; }
    bool popupOpen() const { return claimedRewardPopup; }

    static void describe(Describe<dailyRewardManager>& d);

private:
    struct Day;
    static const Day days[7];
    static constexpr std::int32_t dayCoins[7] = {20, 40, 60, 80, 100, 120, 250};

    void claim(int index);
    bool isRewardReady();
    void setTimer();
    void ButtonsState();
    void giveReward(std::int32_t coinAmount);
    void resetClaims();
    void setboolState();
    void writeBoolStates();
    void changeClaimedSprite();
    void loadLastClaim();
    std::uint64_t now() const;

    bool day1RewardClaimed = false, day2RewardClaimed = false, day3RewardClaimed = false,
         day4RewardClaimed = false, day5RewardClaimed = false, day6RewardClaimed = false,
         day7RewardClaimed = false;
    bool claimedRewardPopup = false;
    float msToWait = 0;
    std::uint64_t lastRewardOpened = 0;
};

}  // namespace rollway
