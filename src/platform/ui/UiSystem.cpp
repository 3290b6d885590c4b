#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

namespace rollway {

namespace {
constexpr Vec2 reference{720, 1280};
}

void UiSystem::layout() {
    Vec2 screen = engine_.input().screenSize();
    scale_ = std::min(screen.x / reference.x, screen.y / reference.y);
    drawList_.clear();
    std::vector<std::pair<Canvas*, Object*>> canvases;
    for (Object* root : engine_.roots()) {
        if (!root->activeInHierarchy() || root->dying()) continue;
        if (Canvas* c = root->find<Canvas>()) canvases.push_back({c, root});
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](auto& a, auto& b) { return a.first->sortOrder < b.first->sortOrder; });
    int order = 0;
    ScreenRect whole{{0, 0}, screen};
    for (auto& [canvas, root] : canvases) layoutObject(*root, whole, order);
}

void UiSystem::layoutObject(Object& o, const ScreenRect& parent, int& order) {
    if (!o.activeInHierarchy() || o.dying()) return;
    ScreenRect mine = parent;
    if (UiRect* r = o.find<UiRect>()) {
        Vec2 psize = parent.size();
        Vec2 amin{parent.min.x + r->anchorMin.x * psize.x, parent.min.y + r->anchorMin.y * psize.y};
        Vec2 amax{parent.min.x + r->anchorMax.x * psize.x, parent.min.y + r->anchorMax.y * psize.y};
        Vec2 centre = (amin + amax) * 0.5f + r->position * scale_;
        Vec2 size = (amax - amin) + r->size * scale_;
        mine = {centre - size * 0.5f, centre + size * 0.5f};
        r->screenRect = mine;
        r->drawOrder = order++;
        drawList_.push_back(r);
    }
    for (Object* c : o.children()) layoutObject(*c, mine, order);
}

UiRect* UiSystem::topmostAt(Vec2 p) const {
    for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it) {
        UiRect* r = *it;
        if (!r->alive() || !r->screenRect.contains(p)) continue;
        if (r->raycastTarget || r->object()->find<Button>()) return r;
    }
    return nullptr;
}

Button* UiSystem::buttonAt(Vec2 p) const {
    UiRect* top = topmostAt(p);
    return top ? top->object()->findInParents<Button>() : nullptr;
}

std::vector<Button*> UiSystem::clickableButtons(const std::string& hook) const {
    std::vector<Button*> out;
    for (Button* b : engine_.findAll<Button>()) {
        Object* o = b->object();
        if (!o->activeInHierarchy() || o->dying() || !b->enabled || !b->interactable || !b->boundTo(hook)) continue;
        UiRect* r = o->find<UiRect>();
        if (r && buttonAt(r->screenRect.centre()) == b) out.push_back(b);
    }
    return out;
}

void UiSystem::beginFrame() {
    layout();
    Input& in = engine_.input();
    Button* under = buttonAt(in.pointerPosition());
    auto usable = [](Button* b) { return b && b->interactable && b->enabled; };
    in.setPointerOverUi(usable(under) || (in.pointerWentUp() && pressed_.get()));
    if (in.pointerWentDown()) {
        if (Button* old = pressed_.get()) old->pressed = false;
        pressed_ = usable(under) ? Ref<Button>(under) : Ref<Button>();
        if (Button* b = pressed_.get()) b->pressed = true;
    }
    if (in.pointerWentUp()) {
        Button* b = pressed_.get();
        pressed_ = Ref<Button>();
        if (b) {
            b->pressed = false;
            if (b == under && usable(b) && b->object()->activeInHierarchy()) b->click();
        }
    }
}

}  // namespace rollway
