#include "platform/render/SceneBatches.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/CameraMath.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace rollway {

void SceneBatches::gather(const Engine& engine, const glm::mat4& vp, glm::vec3 eye) {
    for (auto& b : batches_) b.instances.clear();
    culled_ = 0;
    eye_ = eye;
    // Frustum planes (Gribb and Hartmann), normalised so distances are in world units.
    glm::mat4 t = glm::transpose(vp);
    planes_[0] = t[3] + t[0];
    planes_[1] = t[3] - t[0];
    planes_[2] = t[3] + t[1];
    planes_[3] = t[3] - t[1];
    planes_[4] = t[3] + t[2];
    planes_[5] = t[3] - t[2];
    for (auto& p : planes_) p /= glm::length(glm::vec3(p));

    for (Object* root : engine.roots()) visit(*root, glm::mat4(1));

    // Non-empty batches to the front, opaque before translucent.
    std::stable_partition(batches_.begin(), batches_.end(), [](const Batch& b) { return !b.instances.empty(); });
    used_ = std::size_t(std::count_if(batches_.begin(), batches_.end(), [](const Batch& b) { return !b.instances.empty(); }));
    std::stable_partition(batches_.begin(), batches_.begin() + std::ptrdiff_t(used_),
                          [](const Batch& b) { return !b.translucent; });
    // Translucent far to near, for blending; opaque near to far, so hidden pixels are
    // rejected by the depth test before they are shaded.
    for (std::size_t i = 0; i < used_; ++i) {
        Batch& b = batches_[i];
        if (b.instances.size() < 2) continue;
        order_.clear();
        float sign = b.translucent ? -1.0f : 1.0f;
        for (std::size_t k = 0; k < b.instances.size(); ++k) {
            const float* m = b.instances[k].model;
            order_.push_back({sign * glm::length(glm::vec3(m[12], m[13], m[14]) - eye_), k});
        }
        std::sort(order_.begin(), order_.end(), [](const Order& a, const Order& c) { return a.distance < c.distance; });
        sorted_.clear();
        for (const Order& o : order_) sorted_.push_back(b.instances[o.index]);
        b.instances.swap(sorted_);
    }
}

void SceneBatches::visit(const Object& o, const glm::mat4& parent) {
    if (!o.activeInHierarchy() || o.dying()) return;
    glm::mat4 world = parent * localMatrix(o.localPosition(), o.localRotation(), o.localScale());
    for (const auto& b : o.behaviours()) {
        auto* r = dynamic_cast<const MeshRenderer*>(b.get());
        if (!r || !r->enabled) continue;
        const MeshForm* form = r->form();
        if (!form) continue;
        MeshForm key = normalised(*form);
        // Bounding sphere against the frustum.
        float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                glm::length(glm::vec3(world[2]))});
        float radius = radiusOf(key) * scale;
        glm::vec4 centre(glm::vec3(world[3]), 1);
        bool outside = false;
        for (const auto& p : planes_)
            if (glm::dot(p, centre) < -radius) { outside = true; break; }
        if (outside) { ++culled_; continue; }

        InstanceData d;
        std::memcpy(d.model, glm::value_ptr(world), sizeof d.model);
        glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(world)));
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 4; ++k) d.normal[c * 4 + k] = k < 3 ? n[c][k] : 0.0f;
        d.colour[0] = r->colour.r; d.colour[1] = r->colour.g; d.colour[2] = r->colour.b; d.colour[3] = r->colour.a;
        d.emissive[0] = r->emissive.r; d.emissive[1] = r->emissive.g; d.emissive[2] = r->emissive.b;
        d.fog = r->fog ? 1.0f : 0.0f;
        batchFor(key, r->colour.a < 0.999f).instances.push_back(d);
    }
    for (const Object* c : o.children()) visit(*c, world);
}

Batch& SceneBatches::batchFor(const MeshForm& form, bool translucent) {
    for (auto& b : batches_)
        if (b.form == form && b.translucent == translucent) return b;
    batches_.push_back({form, translucent, {}});
    return batches_.back();
}

float SceneBatches::radiusOf(const MeshForm& form) {
    for (const auto& r : radii_)
        if (r.form == form) return r.radius;
    radii_.push_back({form, buildMesh(form).boundingRadius});
    return radii_.back().radius;
}

std::size_t SceneBatches::instanceCount() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < used_; ++i) n += batches_[i].instances.size();
    return n;
}

}  // namespace rollway
