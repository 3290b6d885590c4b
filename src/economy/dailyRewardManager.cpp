/*
 * Runs the reward calendar from three pieces of state: seven claimed flags, the tick count of the
 * last claim, and whether the popup is open. At start the flags and the tick count come out of the
 * preferences store; after that, the wait since the last claim decides in each frame between
 * showing a countdown and unlocking the next day's button. A claim restarts the wait, records the
 * day, pays the coins through prefsManager and opens the popup, and closing that popup after day 7
 * clears the flags. A table of member pointers lets the same loops serve the seven days.
 */
#include "economy/dailyRewardManager.h"

#include "platform/math/Saturate.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "economy/StoreKeys.h"
#include "economy/prefsManager.h"
#include "menu/mainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace rollway {

// The seven days differ only in these columns.
struct dailyRewardManager::Day {
    const char* key;
    // Pointers to members, not to objects: the table is static and shared, so a row yields a
    // button or flag only when applied to an instance with this->*.
    Ref<Button> dailyRewardManager::*button;
    bool dailyRewardManager::*claimed;
    std::string dailyRewardManager::*preAvailable;
    std::string dailyRewardManager::*available;
    std::string dailyRewardManager::*claimedPicture;
};

// The number is pasted into both the member names and the store key: 3 gives day3_button,
// day3RewardClaimed and the key "day3RewardClaimed". Changing the key's spelling would leave flags
// already saved under the old one unread.
#define ROLLWAY_DAY(n, pre, avail, done)                                                         \
    Day{"day" #n "RewardClaimed", &dailyRewardManager::day##n##_button,                          \
        &dailyRewardManager::day##n##RewardClaimed, &dailyRewardManager::pre,                    \
        &dailyRewardManager::avail, &dailyRewardManager::done}
#define ROLLWAY_WEEKDAY(n) ROLLWAY_DAY(n, preAvailableRewardSprite, availableRewardSprite, claimedRewardSprite)

// Row order is day order, and dayCoins runs parallel to it: index 2 is day 3 and pays 60.
// ButtonsState() also relies on it to unlock the days in sequence.
const dailyRewardManager::Day dailyRewardManager::days[7] = {
    ROLLWAY_WEEKDAY(1), ROLLWAY_WEEKDAY(2), ROLLWAY_WEEKDAY(3), ROLLWAY_WEEKDAY(4),
    ROLLWAY_WEEKDAY(5), ROLLWAY_WEEKDAY(6),
    ROLLWAY_DAY(7, day7PreAvailableRewardSprite, day7AvailableRewardSprite, day7ClaimedRewardSprite),
};

#undef ROLLWAY_WEEKDAY
#undef ROLLWAY_DAY

namespace {

// An unset button, or one whose object has no Image, is passed over, so a claim still goes through
// without its picture.
void setPicture(const Ref<Button>& button, const std::string& sprite) {
    if (Button* b = button.get())
        if (Image* image = b->object()->find<Image>()) image->sprite = sprite;
}

// Assigns only on a difference, because frame() calls this continually while the countdown text
// changes about once a second.
void setText(const Ref<Text>& label, const char* text) {
    if (Text* t = label.get())
        if (t->text != text) t->text = text;
}

}  // namespace

// --- the arithmetic ---------------------------------------------------------------------------

float dailyRewardManager::remainingSeconds(std::uint64_t now, std::uint64_t lastClaim, float msToWait) {
    // A tick is 100 ns, so 10,000 make a millisecond: 36,000,000,000 ticks are 3,600,000 ms, and a
    // one-day wait then has (86,400,000 - 3,600,000) / 1000 = 82,800 s left. The division is done
    // in integers before the conversion to float, which near a full day can only hold steps of 8
    // ms.
    std::uint64_t elapsedMs = (now - lastClaim) / 10'000;
    return (msToWait - float(elapsedMs)) / 1000.0f;
}

std::string dailyRewardManager::countdownText(float seconds) {
    // The casts truncate, and the whole hours are taken off before the minutes are worked out:
    // 86,399 s gives 23 hours, leaves 3,599 s, and so 59 minutes and 59 seconds.
    std::int64_t hours = std::int64_t(seconds) / 3600;
    seconds -= float(hours * 3600);
    std::int64_t minutes = std::int64_t(seconds) / 60;
    // The seconds are rounded while the minutes are truncated: 59.7 s left shows as 60.
    long rounded = long(std::floor(std::fmod(seconds, 60.0f) + 0.5f));
    char text[64];
    std::snprintf(text, sizeof text, "%lldh: %02lldm: %02lds ", static_cast<long long>(hours),
                  static_cast<long long>(minutes), rounded);
    return text;
}

std::optional<std::uint64_t> dailyRewardManager::parseTicks(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that is not a digit, so "123x" converts but is
    // refused because stop falls short of the end. A leading space or minus sign and a number
    // beyond 64 bits come back as errors.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

bool dailyRewardManager::claimed(int day) const {
    // Takes the day as the player counts it, from 1. The range test comes first so that 0 or 8
    // answers false instead of reading outside the table.
    return day >= 1 && day <= 7 && this->*days[day - 1].claimed;
}

std::uint64_t dailyRewardManager::now() const { return Device::of(engine()).localTicks(); }

// --- start-up -------------------------------------------------------------------------------------

void dailyRewardManager::started() {
    loadLastClaim();
    claimedRewardPopupPanel.setActive(false);
    // The flags must be read before writeBoolStates() below, which would otherwise store the seven
    // false defaults over the player's progress.
    setboolState();
    // The game ended while the popup of day 7 was open: start the new cycle that closing
    // it would have started, or no day would ever be claimable again.
    if (day7RewardClaimed) {
        Log::info("daily rewards: the last cycle ended with day 7 claimed; a new cycle begins");
        // The last claim time is left alone, so day 1 of the new cycle still waits for the time
        // since day 7 was claimed.
        resetClaims();
    }
    // Gives each day's key a stored 0 or 1, including on a first run when none exists yet.
    writeBoolStates();
    changeClaimedSprite();
}

void dailyRewardManager::loadLastClaim() {
    PrefsStore& store = engine().prefs();
    // Without a stored time lastRewardOpened stays 0, the same state an unreadable one leaves
    // behind.
    if (!store.hasKey(storeKey::lastRewardOpen)) return;
    std::string stored = store.getString(storeKey::lastRewardOpen);
    if (auto ticks = parseTicks(stored)) {
        lastRewardOpened = *ticks;
        return;
    }
    // Read as no claim yet: the next reward is ready at once rather than never.
    Log::info("daily rewards: stored LastRewardOpen '" + stored +
              "' is not a tick count; read as no claim yet, a reward is ready");
}

void dailyRewardManager::setboolState() {
    for (const Day& d : days) this->*d.claimed = prefsManager::getBool(d.key);
}

void dailyRewardManager::writeBoolStates() {
    for (const Day& d : days) prefsManager::setBool(d.key, this->*d.claimed);
}

void dailyRewardManager::changeClaimedSprite() {
    for (const Day& d : days)
        if (this->*d.claimed) setPicture(this->*d.button, this->*d.claimedPicture);
}

// --- every frame --------------------------------------------------------------------------------

void dailyRewardManager::setTimer() {
    // keep refers to one of the four flags being cleared, so it has to be set again after the
    // clearing. With oneHour and oneMinute both set, the longer wait wins: oneHour alone stays on
    // and msToWait becomes 3,600,000.
    auto choose = [this](bool& keep, float ms) {
        oneDay = oneHour = oneMinute = TenSeconds = false;
        keep = true;
        msToWait = ms;
    };
    if (oneDay) choose(oneDay, 86'400'000.0f);
    else if (oneHour) choose(oneHour, 3'600'000.0f);
    else if (oneMinute) choose(oneMinute, 60'000.0f);
    else msToWait = 10'000.0f;   // ten seconds whether TenSeconds is set or not
}

bool dailyRewardManager::isRewardReady() {
    setTimer();
    // Strictly below zero: a ten-second wait is not over at 10,000 ms elapsed, when the result is
    // exactly 0, but is at 10,001 ms.
    bool ready = remainingSeconds(now(), lastRewardOpened, msToWait) < 0;
    redDotSprite.setActive(ready);
    rewardTimeCompletedFX.setActive(ready);
    if (ready) setText(rewardTimer_text, "Claim Reward!");
    if (Button* pill = claimReady_Button.get()) pill->interactable = ready;
    return ready;
}

// Does not look at the clock itself. It relies on ButtonsState() having made a day's button
// interactable, and returns after the first such day so that one tap pays for one day at most.
void dailyRewardManager::claimReadyDay() {
    for (int i = 0; i < 7; ++i) {
        Button* button = (this->*days[i].button).get();
        if (button && button->interactable && !(this->*days[i].claimed)) {
            claim(i);
            return;
        }
    }
}

void dailyRewardManager::frame() {
    if (isRewardReady()) {
        ButtonsState();
        return;
    }
    // msToWait is current here because isRewardReady() has just run setTimer().
    std::string text = countdownText(remainingSeconds(now(), lastRewardOpened, msToWait));
    setText(rewardTimer_text, text.c_str());
    setText(rewardTimer2_text, text.c_str());
}

void dailyRewardManager::ButtonsState() {
    // With days 1 and 2 claimed, this is still true on reaching day 3, which is unlocked and ends
    // the loop. In the next frame day 3 is already interactable, so it fails the test, turns this
    // false and keeps days 4 to 7 locked. With the seven days claimed nothing is unlocked until
    // the flags are cleared.
    bool earlierClaimed = true;
    for (int i = 0; i < 7; ++i) {
        const Day& d = days[i];
        Button* button = (this->*d.button).get();
        bool claimedDay = this->*d.claimed;
        // A day already claimable and not yet claimed blocks every later day.
        if (button && !button->interactable && earlierClaimed && !claimedDay) {
            setPicture(this->*d.button, this->*d.available);
            button->interactable = true;
            Log::info("daily rewards: day " + std::to_string(i + 1) + " is ready to claim");
            return;
        }
        earlierClaimed = earlierClaimed && claimedDay;
    }
}

// --- claims ----------------------------------------------------------------------------------------

void dailyRewardManager::claim(int index) {
    const Day& d = days[index];
    // Claiming a day twice pays once: the second call skips to the end and merely disables the
    // button.
    if (!(this->*d.claimed)) {
        lastRewardOpened = now();
        // Written as plain decimal digits, the form parseTicks() accepts at the next start. The
        // flush inside giveReward() commits it along with the coins.
        engine().prefs().setString(storeKey::lastRewardOpen, std::to_string(now()));
        // The day's flag before the coins' flush, so that both reach the disk together: a
        // game killed after the flush cannot pay the day again.
        prefsManager::setBool(d.key, true);
        giveReward(dayCoins[index]);
        setPicture(this->*d.button, this->*d.claimedPicture);
        active_popupClaimedRewardPanel();
        this->*d.claimed = true;
    }
    // ButtonsState() unlocks only buttons that are not interactable, so without this the day could
    // not be unlocked again in the next cycle.
    if (Button* b = (this->*d.button).get()) b->interactable = false;
}

void dailyRewardManager::giveReward(std::int32_t coinAmount) {
    if (Text* t = claimedRewardAmount_text.get()) t->text = std::to_string(coinAmount);
    prefsManager::coins = addSaturated(prefsManager::coins, coinAmount);
    prefsManager::UpdateCoins();
    // Comes after UpdateCoins(), which may replace the balance with what the store holds. The
    // reward is paid whether or not a menu exists.
    if (mainMenuManager* menu = mainMenuManager::instance.get()) menu->updateCurrent_CoinsLevel();
}

// A toggle: the same call opens or closes according to claimedRewardPopup, so calls have to come
// in pairs.
void dailyRewardManager::active_popupClaimedRewardPanel() {
    if (claimedRewardPopup) {
        claimedRewardPopupPanel.setActive(false);
        claimedRewardPopup = false;
        if (day7RewardClaimed) resetClaims();
    } else {
        claimedRewardPopupPanel.setActive(true);
        claimedRewardPopup = true;
    }
}

// Clears flags, store and pictures but neither the buttons' interactable state nor the last claim
// time. setBool() does not flush, so the cleared flags wait in the store for a later flush.
void dailyRewardManager::resetClaims() {
    for (const Day& d : days) this->*d.claimed = false;
    writeBoolStates();
    for (const Day& d : days) setPicture(this->*d.button, this->*d.preAvailable);
}

// Lists what the scene sets or calls. The claimed flags and last claim time are left out because
// started() takes them from the store.
void dailyRewardManager::describe(Describe<dailyRewardManager>& d) {
    d.field("day1_button", &dailyRewardManager::day1_button)
        .field("day2_button", &dailyRewardManager::day2_button)
        .field("day3_button", &dailyRewardManager::day3_button)
        .field("day4_button", &dailyRewardManager::day4_button)
        .field("day5_button", &dailyRewardManager::day5_button)
        .field("day6_button", &dailyRewardManager::day6_button)
        .field("day7_button", &dailyRewardManager::day7_button)
        .field("claimedRewardPopupPanel", &dailyRewardManager::claimedRewardPopupPanel)
        .field("claimedRewardAmount_text", &dailyRewardManager::claimedRewardAmount_text)
        .field("rewardTimer_text", &dailyRewardManager::rewardTimer_text)
        .field("rewardTimer2_text", &dailyRewardManager::rewardTimer2_text)
        .field("claimReady_Button", &dailyRewardManager::claimReady_Button)
        .field("preAvailableRewardSprite", &dailyRewardManager::preAvailableRewardSprite)
        .field("availableRewardSprite", &dailyRewardManager::availableRewardSprite)
        .field("claimedRewardSprite", &dailyRewardManager::claimedRewardSprite)
        .field("day7PreAvailableRewardSprite", &dailyRewardManager::day7PreAvailableRewardSprite)
        .field("day7AvailableRewardSprite", &dailyRewardManager::day7AvailableRewardSprite)
        .field("day7ClaimedRewardSprite", &dailyRewardManager::day7ClaimedRewardSprite)
        .field("oneDay", &dailyRewardManager::oneDay)
        .field("oneHour", &dailyRewardManager::oneHour)
        .field("oneMinute", &dailyRewardManager::oneMinute)
        .field("TenSeconds", &dailyRewardManager::TenSeconds)
        .field("redDotSprite", &dailyRewardManager::redDotSprite)
        .field("rewardTimeCompletedFX", &dailyRewardManager::rewardTimeCompletedFX)
        .method("day1ClaimButton", &dailyRewardManager::day1ClaimButton)
        .method("day2ClaimButton", &dailyRewardManager::day2ClaimButton)
        .method("day3ClaimButton", &dailyRewardManager::day3ClaimButton)
        .method("day4ClaimButton", &dailyRewardManager::day4ClaimButton)
        .method("day5ClaimButton", &dailyRewardManager::day5ClaimButton)
        .method("day6ClaimButton", &dailyRewardManager::day6ClaimButton)
        .method("day7ClaimButton", &dailyRewardManager::day7ClaimButton)
        .method("claimReadyDay", &dailyRewardManager::claimReadyDay)
        .method("active_popupClaimedRewardPanel", &dailyRewardManager::active_popupClaimedRewardPanel);
}

ROLLWAY_REGISTER(dailyRewardManager)

}  // namespace rollway
