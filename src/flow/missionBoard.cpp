/*
 * Keeps a panel's mission lines and multiplier up to date without rebuilding the text on each
 * frame. frame picks the book to read, compares missionTracker::changes with the count it last
 * saw, and calls refresh when they differ.
 */
#include "flow/missionBoard.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"
#include "world/missionTracker.h"
#include "world/missions.h"

namespace rollway {

void missionBoard::frame() {
    const missionTracker* tracker = missionTracker::instance.live();
    const missionBook* book = tracker ? tracker->book() : nullptr;
    if (!book) {
        const missionTable* table = missionTable::instance.live();
        if (!table) return;
        // Built on first need, then reused by later frames.
        if (!own_) own_.emplace(engine().prefs(), *table);
        book = &*own_;
    }
    // written_ covers the first pass: a counter still at 0 would match the initial seen_ and leave
    // the labels unfilled.
    if (written_ && seen_ == missionTracker::changes) return;
    seen_ = missionTracker::changes;
    written_ = true;
    refresh(*book);
}

void missionBoard::refresh(const missionBook& book) {
    if (Text* label = lines.get()) {
        std::string text;
        for (int i = 0; i < missionBook::active; ++i) text += (i ? "\n" : "") + book.line(i);
        label->text = std::move(text);
    }
    if (Text* label = multiplier.get()) label->text = "Score x" + std::to_string(book.multiplier());
}

void missionBoard::describe(Describe<missionBoard>& d) {
    d.field("lines", &missionBoard::lines).field("multiplier", &missionBoard::multiplier);
}

ROLLWAY_REGISTER(missionBoard)

}  // namespace rollway
