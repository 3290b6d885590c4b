#pragma once
// The menu's daily rewards in miniature, built in code: the counters, a menu controller
// with its coin label, and the calendar's panel objects (seven day buttons with their
// pictures, the claim popup, both countdown labels, the badge and the glow), over a store
// on disk. A test prepares the store, then launches; `relaunch` is the next start of the
// game on the same store.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "economy/dailyRewardManager.h"
#include "economy/prefsManager.h"
#include "menu/mainMenuManager.h"
#include "platform/device/Device.h"
#include "platform/scene/Object.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace rollway::test {

// Which of the four wait flags the scene sets.
struct WaitFlags {
    bool oneDay = true, oneHour = false, oneMinute = false, TenSeconds = false;
};

class RewardsFixture : public ::testing::Test {
protected:
    RewardsFixture() : world(data.path()) {}

    // Builds the scene's objects and runs the first frame (the calendar starts in it).
    void launch(WaitFlags wait = {}, bool withMenu = true) {
        prefsManager::coins = 0;  // as at program start
        prefsManager::level = 1;
        Engine& e = world.engine();
        Device::of(e).clock().setOffset(clockOffset);
        e.createObject("prefs")->add<prefsManager>();
        if (withMenu) {
            ObjectRef menuObject = e.createObject("menu");
            menu = &menuObject->add<mainMenuManager>();
            coinLabel = &e.createObject("coins", menuObject)->add<Text>();
            menu->totalCoins_text = Ref<Text>(coinLabel);
        }
        ObjectRef panel = e.createObject("panel");
        rewards = &e.createObject("rewards")->add<dailyRewardManager>();
        Ref<Button>* slots[7] = {&rewards->day1_button, &rewards->day2_button, &rewards->day3_button,
                                 &rewards->day4_button, &rewards->day5_button, &rewards->day6_button,
                                 &rewards->day7_button};
        for (int i = 0; i < 7; ++i) {
            ObjectRef day = e.createObject("day" + std::to_string(i + 1), panel);
            day->add<Image>().sprite = i < 6 ? "pre" : "pre7";
            buttons[i] = &day->add<Button>();
            buttons[i]->interactable = false;
            *slots[i] = Ref<Button>(buttons[i]);
        }
        ObjectRef popup = e.createObject("popup", panel);
        rewards->claimedRewardPopupPanel = popup->ref();
        amount = &e.createObject("amount", popup)->add<Text>();
        rewards->claimedRewardAmount_text = Ref<Text>(amount);
        timer = &e.createObject("timer", panel)->add<Text>();
        timer2 = &e.createObject("timer2")->add<Text>();
        timer->text = timer2->text = "scene text";
        rewards->rewardTimer_text = Ref<Text>(timer);
        rewards->rewardTimer2_text = Ref<Text>(timer2);
        badge = e.createObject("redDot")->ref();
        glow = e.createObject("glow")->ref();
        badge.setActive(false);
        glow.setActive(false);
        rewards->redDotSprite = badge;
        rewards->rewardTimeCompletedFX = glow;
        rewards->preAvailableRewardSprite = "pre";
        rewards->availableRewardSprite = "available";
        rewards->claimedRewardSprite = "claimed";
        rewards->day7PreAvailableRewardSprite = "pre7";
        rewards->day7AvailableRewardSprite = "available7";
        rewards->day7ClaimedRewardSprite = "claimed7";
        rewards->oneDay = wait.oneDay;
        rewards->oneHour = wait.oneHour;
        rewards->oneMinute = wait.oneMinute;
        rewards->TenSeconds = wait.TenSeconds;
        world.frames(1);
    }

    void relaunch(WaitFlags wait = {}) {
        world.relaunch();
        launch(wait);
    }

    // Moves the device's local clock (it stays moved across a relaunch).
    void clock(double seconds) {
        clockOffset += std::int64_t(seconds * double(LocalClock::ticksPerSecond));
        Device::of(world.engine()).clock().setOffset(clockOffset);
    }
    std::uint64_t now() { return Device::of(world.engine()).localTicks(); }

    // Claims day `day` (1..7) through its hook, as its button would, then closes the popup.
    void claim(int day, bool closePopup = true) {
        void (dailyRewardManager::*hooks[7])() = {
            &dailyRewardManager::day1ClaimButton, &dailyRewardManager::day2ClaimButton,
            &dailyRewardManager::day3ClaimButton, &dailyRewardManager::day4ClaimButton,
            &dailyRewardManager::day5ClaimButton, &dailyRewardManager::day6ClaimButton,
            &dailyRewardManager::day7ClaimButton};
        ASSERT_TRUE(buttons[day - 1]->interactable) << "day " << day << " is not claimable";
        (rewards->*hooks[day - 1])();
        if (closePopup) rewards->active_popupClaimedRewardPanel();
    }

    // Which days are claimable now, as "1......" (a digit for a claimable day).
    std::string claimable() const {
        std::string s;
        for (int i = 0; i < 7; ++i) s += buttons[i]->interactable ? char('1' + i) : '.';
        return s;
    }
    const std::string& picture(int day) const { return buttons[day - 1]->object()->find<Image>()->sprite; }
    PrefsStore& store() { return world.engine().prefs(); }
    void storeClaims(int days) {
        for (int d = 1; d <= 7; ++d) store().setInt("day" + std::to_string(d) + "RewardClaimed", d <= days ? 1 : 0);
    }

    TempDir data;
    TestWorld world;
    std::int64_t clockOffset = 0;
    mainMenuManager* menu = nullptr;
    Text* coinLabel = nullptr;
    dailyRewardManager* rewards = nullptr;
    std::array<Button*, 7> buttons{};
    Text* amount = nullptr;
    Text* timer = nullptr;
    Text* timer2 = nullptr;
    ObjectRef badge, glow;
};

}  // namespace rollway::test
