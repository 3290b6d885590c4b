/*
 * Sets up a scene in which a tyre can roll: SetUp lays the ground, builds the flow and HUD objects
 * by hand and then loads the tyre from the real assets. The tyre and its probe refer to each
 * other, so both exist before either link is set. The raw pointers lead to objects that live in
 * world, and a test starts with two frames already run.
 */
#pragma once
// A strip of ground, the HUD's speed meter, the flow controller and the real tyre template,
// with its probe carrier: the smallest world a tyre can roll in.

#include <gtest/gtest.h>

#include "flow/gameManager.h"
#include "flow/uiManager.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "tyre/Tyre3.h"
#include "tyre/followTyre.h"
#include "tyre/raycastDetection.h"

namespace rollway::test {

class TyreFixture : public ::testing::Test {
protected:
    // The empty first argument keeps the store in memory, so no test sees another's saved values.
    TyreFixture() : world({}, ROLLWAY_ASSET_DIR) {}

    void SetUp() override {
        Engine& e = world.engine();
        PhysicsWorld::of(e);
        ObjectRef ground = e.createObject("ground");
        ground->setTag("Ground");
        ground->setLocalPosition({0, -0.5f, 200});
        auto& box = ground->add<BoxCollider>();
        box.setSize({7.2f, 1, 30});
        box.setFriction(0);
        groundBox = &box;
        // Centres run from z 15 to 375 in steps of 30, the length of a box, so neighbours meet
        // without a gap.
        for (int k = 1; k < 14; ++k) {  // short segments, as the track has them
            ObjectRef g = e.createObject("ground" + std::to_string(k));
            g->setTag("Ground");
            g->setLocalPosition({0, -0.5f, -15.0f + 30.0f * float(k)});
            auto& b = g->add<BoxCollider>();
            b.setSize({7.2f, 1, 30});
            b.setFriction(0);
        }
        // The first segment moves from z 200 to -15, next to the one at 15; together they cover z
        // -30 to 390.
        ground->setLocalPosition({0, -0.5f, -15});

        game = &e.createObject("game")->add<gameManager>();
        ObjectRef hud = e.createObject("HUD");
        ui = &hud->add<uiManager>();
        ObjectRef bar = e.createObject("bar", hud);
        ui->speedMeter_FillImage = Ref<Image>(&bar->add<Image>());
        ObjectRef needle = e.createObject("needle", hud);
        ui->speedMeter_NeedleImage = Ref<Image>(&needle->add<Image>());
        ui->whiteNeedle_sprite = "needle";
        ui->redNeedle_sprite = "needleRed";
        ObjectRef fx = e.createObject("speedFx", hud);
        fx->setActive(false);
        ui->speedFx_template = fx->ref();
        ObjectRef score = e.createObject("score", hud);
        ui->Score_Text = Ref<Text>(&score->add<Text>());

        tyreRoot = e.instantiate(e.loadTemplate("tyre"));
        tyre = tyreRoot->find<Tyre3>();
        body = tyreRoot->child(1)->ref();
        ObjectRef carrier = e.createObject("Probe");
        carrier->setTag("raycast");
        probe = &carrier->add<raycastDetection>();
        auto& follow = carrier->add<followTyre>();
        follow.tyre = Ref<Tyre3>(tyre);
        follow.tyrePosition = body->ref();
        follow.difference = {0, 0.2f, 0};
        // The carrier starts where the follower's offset puts it, 0.2 above the body.
        carrier->setPosition(body->position() + follow.difference);
        tyre->rayCast = Ref<raycastDetection>(probe);
        world.frames(2);
    }

    // SetUp sets neither flag, so a test that wants a run under way calls this.
    void startRun() {
        tyre->canMove = true;
        ui->can_start_game = true;
    }
    RigidBody& rb() { return *tyre->rb.get(); }
    void frames(int n) { world.frames(n); }

    // Made first and destroyed last, since the members below refer into it.
    TestWorld world;
    gameManager* game = nullptr;
    uiManager* ui = nullptr;
    ObjectRef tyreRoot;
    ObjectRef body;
    Tyre3* tyre = nullptr;
    raycastDetection* probe = nullptr;
    BoxCollider* groundBox = nullptr;
};

}  // namespace rollway::test
