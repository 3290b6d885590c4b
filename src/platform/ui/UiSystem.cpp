#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ListLayout.h"
#include "platform/ui/Shortcut.h"
#include "platform/ui/UiAnimator.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/WorldText.h"

namespace rollway {

namespace {
constexpr Vec2 reference{720, 1280};

bool shown(const Object* o) { return o && o->shown(); }
}  // namespace

UiSystem& UiSystem::of(Engine& engine) {
    if (auto* ui = engine.system<UiSystem>()) return *ui;
    return engine.addSystem(std::make_unique<UiSystem>(engine));
}

// Negative insets become 0, as they would push the remaining area past the screen's edge. The
// values stay in canvas units and become pixels in layout(), so they follow a change of screen
// size.
void UiSystem::setInsets(float bottom, float top) {
    insetBottom_ = std::max(0.0f, bottom);
    insetTop_ = std::max(0.0f, top);
}

void UiSystem::layout() {
    Vec2 screen = engine_.input().screenSize();
    scale_ = std::min(screen.x / reference.x, screen.y / reference.y);
    // The rest of the screen once the banners' strips are kept clear, and its own scale.
    float below = std::min(insetBottom_ * scale_, screen.y * 0.5f), above = std::min(insetTop_ * scale_, screen.y * 0.5f);
    // Each strip is capped at half the screen, so this height can reach 0 but not go negative. On
    // a 720 x 1280 screen with a bottom inset of 128, the rest is 1152 high and its scale is
    // min(1, 1152 / 1280) = 0.9.
    ScreenRect rest{{0, below}, {screen.x, std::max(below, screen.y - above)}};
    float restScale = std::min(screen.x / reference.x, rest.size().y / reference.y);
    drawList_.clear();
    fields_.clear();
    canvases_.clear();
    // Only a canvas on a root object starts a layout. One on a child object is reached through its
    // parent like any other object, and its sortOrder and fullScreen are not consulted.
    for (Canvas* c : engine_.each<Canvas>()) {
        Object* root = c->object();
        if (root && !root->parent() && shown(root)) canvases_.push_back({c, root});
    }
    // In sort order, equal ones as found (an insertion sort: a few canvases, no allocation).
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases_[j].first->sortOrder < canvases_[j - 1].first->sortOrder; --j)
            std::swap(canvases_[j], canvases_[j - 1]);
    // One counter runs through all canvases, so a widget's drawOrder is also its index in
    // drawList_, and a later canvas lies wholly above an earlier one.
    int order = 0;
    ScreenRect whole{{0, 0}, screen};
    for (auto& [canvas, root] : canvases_) {
        if (canvas->fullScreen) layoutObject(*root, whole, order, scale_, 1, true);
        else layoutObject(*root, rest, order, restScale, 1, true);
    }

    worldTexts_.clear();
    Camera* camera = drawingCamera(engine_);
    for (WorldText* t : engine_.each<WorldText>()) {
        // Cleared before the checks, so a text that is skipped below does not keep last frame's
        // true.
        t->onScreen = false;
        if (!t->enabled || !shown(t->object()) || !camera) continue;
        if (auto p = camera->worldToScreen(t->object()->position(), screen)) {
            t->screenPosition = {p->x, p->y};
            t->onScreen = true;
            worldTexts_.push_back(t);
        }
    }
}

// Adds an object before its children, so children draw over their parent. Scale, opacity and
// hittable are passed by value: an animator changes them for its own subtree and leaves siblings
// alone. An object without a UiRect hands its parent's rectangle on unchanged. A hidden object
// returns early and its UiRect keeps its previous values.
void UiSystem::layoutObject(Object& o, const ScreenRect& parent, int& order, float scale, float alpha, bool hittable) {
    if (!shown(&o)) return;
    ScreenRect mine = parent;
    UiRect* r = UiRect::on(o);
    UiAnimator* anim = r ? r->widgets().animator : o.find<UiAnimator>();
    if (anim && anim->enabled) {
        alpha *= anim->alpha();
        if (anim->hiding()) hittable = false;  // on its way out: seen, not touched
    }
    if (r) {
        bool animated = anim && anim->enabled;
        Vec2 psize = parent.size();
        Vec2 amin{parent.min.x + r->anchorMin.x * psize.x, parent.min.y + r->anchorMin.y * psize.y};
        Vec2 amax{parent.min.x + r->anchorMax.x * psize.x, parent.min.y + r->anchorMax.y * psize.y};
        Vec2 offset = r->position;
        if (animated) offset = offset + Vec2{anim->offset().x, anim->offset().y};
        // In a parent of 1080 x 1920 at scale 1.5, anchors at (0.5, 0), position (0, 100) and size
        // (200, 80) give the centre (540, 150) and the rectangle (390, 90) to (690, 210).
        Vec2 centre = (amin + amax) * 0.5f + offset * scale;
        Vec2 size = (amax - amin) + r->size * scale;
        // Applied after the centre is known, so the widget grows or shrinks about its own middle
        // without moving. Multiplying `scale` too makes the children's sizes and offsets follow.
        if (animated && anim->scale() != 1) {
            size = size * anim->scale();
            scale *= anim->scale();
        }
        mine = {centre - size * 0.5f, centre + size * 0.5f};
        r->screenRect = mine;
        r->drawOrder = order++;
        r->alpha = alpha;
        r->scale = scale;
        r->hittable = hittable;
        drawList_.push_back(r);
        if (InputField* f = r->widgets().field) fields_.push_back(f);
    }
    ListLayout* list = r ? r->widgets().list : o.find<ListLayout>();
    if (list && list->enabled) {
        // Rows from the top down: each child keeps its horizontal placement and its height.
        float top = mine.max.y - list->padding * scale;
        // With the list's top edge at 1000, padding 10, spacing 5, scale 2 and children 40 high,
        // the first row spans 900 to 980 and the next one starts at 890. A hidden child takes no
        // row, and one without a UiRect gets the whole list rectangle and takes no room either.
        for (Object* c : o.children()) {
            if (!shown(c)) continue;
            UiRect* cr = UiRect::on(*c);
            if (!cr) {
                layoutObject(*c, mine, order, scale, alpha, hittable);
                continue;
            }
            float h = cr->size.y * scale;
            ScreenRect row{{mine.min.x, top - h}, {mine.max.x, top}};
            // Lay the child out in a slot of its own height, centred vertically there.
            Vec2 keepMin = cr->anchorMin, keepMax = cr->anchorMax;
            float keepY = cr->position.y, keepH = cr->size.y;
            // layoutObject() reads the placement from the UiRect, so its vertical part is made to
            // fill the row for this one call. The values must be put back afterwards: the next
            // layout takes the row's height from size.y, which would then be 0.
            cr->anchorMin.y = 0;
            cr->anchorMax.y = 1;
            cr->position.y = 0;
            cr->size.y = 0;
            layoutObject(*c, row, order, scale, alpha, hittable);
            cr->anchorMin = keepMin;
            cr->anchorMax = keepMax;
            cr->position.y = keepY;
            cr->size.y = keepH;
            top -= h + list->spacing * scale;
        }
        return;
    }
    for (Object* c : o.children()) layoutObject(*c, mine, order, scale, alpha, hittable);
}

UiRect* UiSystem::topmostAt(Vec2 p) const {
    // Last drawn is topmost, hence the reverse walk. The list dates from the last layout, so rects
    // no longer alive are passed over. Plain images and texts that are not raycast targets let the
    // pointer through to what lies beneath.
    for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it) {
        UiRect* r = *it;
        if (!r->alive() || !r->hittable || !r->screenRect.contains(p)) continue;
        if (r->raycastTarget || r->widgets().button || r->widgets().field) return r;
    }
    return nullptr;
}

// Searching upwards lets a raycast target inside a button, such as its icon, count as that button.
// A covering panel outside the button hides it, since the search then starts from the panel.
Button* UiSystem::buttonAt(Vec2 p) const {
    UiRect* top = topmostAt(p);
    return top ? top->object()->findInParents<Button>() : nullptr;
}

std::vector<Button*> UiSystem::clickableButtons(const std::string& hook) const {
    std::vector<Button*> out;
    for (Button* b : engine_.each<Button>()) {
        Object* o = b->object();
        if (!o->shown() || !b->enabled || !b->interactable || !b->boundTo(hook)) continue;
        UiRect* r = UiRect::on(*o);
        if (r && buttonAt(r->screenRect.centre()) == b) out.push_back(b);
    }
    return out;
}

std::optional<Vec2> UiSystem::clickPoint(std::string_view hook) const {
    // The buttons clickableButtons would list, without making the list (the bot asks every frame).
    const UiRect* top = nullptr;
    for (Button* b : engine_.each<Button>()) {
        Object* o = b->object();
        if (!o->shown() || !b->enabled || !b->interactable || !b->boundTo(hook)) continue;
        const UiRect* r = UiRect::on(*o);
        if (!r || buttonAt(r->screenRect.centre()) != b) continue;
        if (!top || r->drawOrder > top->drawOrder) top = r;
    }
    if (!top) return std::nullopt;
    return top->screenRect.centre();
}

void UiSystem::beginFrame() {
    layout();
    Input& in = engine_.input();
    UiRect* top = topmostAt(in.pointerPosition());
    Button* under = top ? top->object()->findInParents<Button>() : nullptr;
    InputField* fieldUnder = top ? top->widgets().field : nullptr;
    auto usable = [](Button* b) { return b && b->interactable && b->enabled; };
    bool overField = fieldUnder && fieldUnder->interactable && fieldUnder->enabled;
    // As on a phone, the pointer is over the interface only while it presses (a finger down,
    // a mouse button held, or the frame it lets go): a mouse resting on a button is not.
    bool pressing = in.pointerHeld() || in.pointerWentUp();
    in.setPointerOverUi(pressing && (usable(under) || overField || (in.pointerWentUp() && pressed_.get())));
    if (in.pointerWentDown()) {
        if (Button* old = pressed_.get()) old->pressed = false;
        pressed_ = usable(under) ? Ref<Button>(under) : Ref<Button>();
        if (Button* b = pressed_.get()) {
            b->pressed = true;
            if (const UiRect* r = UiRect::on(*b->object())) pressedRect_ = r->screenRect;
        }
        // A press on a field gives it the focus; a press anywhere else takes the focus away.
        if (InputField* f = focused_.get(); f && f != fieldUnder) f->blur();
        focused_ = Ref<InputField>();
        if (overField) {
            fieldUnder->focus();
            focused_ = Ref<InputField>(fieldUnder);
        }
    }
    if (in.pointerWentUp()) {
        Button* b = pressed_.get();
        pressed_ = Ref<Button>();
        if (b) {
            b->pressed = false;
            // A control that moves or pulses under a still finger (one just paged to, say)
            // still takes the tap where it stood when the finger came down.
            bool stillOn = b == under || (!under && pressedRect_.contains(in.pointerPosition()));
            if (stillOn && usable(b) && b->object()->activeInHierarchy()) b->click();
        }
    }
    pressWithOtherFingers();
    handleTyping();
    pressShortcuts(engine_, *this, raisedActions(in));
}

void UiSystem::pressWithOtherFingers() {
    auto usable = [](Button* b) { return b && b->interactable && b->enabled && b->object()->activeInHierarchy(); };
    for (const Touch& t : engine_.input().touches()) {
        if (t.drivesPointer) continue;   // the pointer's own press, above
        if (t.phase == TouchPhase::Began) {
            Button* b = buttonAt(t.position);
            if (!usable(b)) continue;
            const UiRect* r = UiRect::on(*b->object());
            fingerPresses_[t.id] = {Ref<Button>(b), r ? r->screenRect : ScreenRect{t.position, t.position}};
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            auto it = fingerPresses_.find(t.id);
            if (it == fingerPresses_.end()) continue;
            FingerPress press = it->second;
            fingerPresses_.erase(it);
            Button* b = press.button.get();
            Button* now = buttonAt(t.position);
            bool stillOn = now == b || (!now && press.rect.contains(t.position));
            if (t.phase == TouchPhase::Ended && stillOn && usable(b)) b->click();
        }
    }
}

// Runs after the click, so a laid-out field that a button's binding focuses gets this frame's
// typed text.
void UiSystem::handleTyping() {
    const std::int64_t frame = engine_.time().frameCount;
    InputField* f = focused_.get();
    if (f && (!f->focused() || !shown(f->object()) || !f->enabled || !f->interactable)) {
        f->blur();  // hidden, switched off or blurred by a binding
        focused_ = Ref<InputField>();
        f = nullptr;
    }
    // A field focused by a binding (its focus() method), or one with autoFocus that has just
    // been shown, takes the focus from the one that had it.
    for (InputField* c : fields_) {
        if (!c->enabled) continue;
        // Each enabled field laid out is stamped every frame. One stamped at frame 41 is not new
        // at 42 (difference 1), but if hidden until 60 it is (difference 19). A disabled field is
        // not stamped, so enabling it again later counts as being shown.
        bool newlyShown = frame - c->lastShownFrame_ > 1;
        c->lastShownFrame_ = frame;
        // If several fields want the focus in one frame, each takes it from the one before, so the
        // last in draw order keeps it.
        bool wants = c != f && c->interactable && (c->focused() || (newlyShown && c->autoFocus));
        if (!wants) continue;
        if (f) f->blur();
        c->focus();
        focused_ = Ref<InputField>(c);
        f = c;
    }
    if (!f) return;
    Input& in = engine_.input();
    f->type(in.typedText(), in.keyPressed(Key::Backspace), in.keyPressed(Key::Enter));
    // type() may end the focus itself; dropping the reference now makes focusedField() return null
    // in this same frame.
    if (!f->focused()) focused_ = Ref<InputField>();
}

}  // namespace rollway
