#include "platform/render/SceneBatches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/CameraMath.h"
#include "platform/render/MeshDetail.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Prototype.h"

namespace rollway {
namespace {

// Whether a world transform taken at `at` is still right: nothing up the chain moved since.
bool stillPlaced(const Object& o, std::uint64_t at) {
    if (at == 0) return false;
    for (const Object* p = &o; p; p = p->parent())
        if (p->transformStamp() > at) return false;
    return true;
}

glm::mat4 worldOf(const Object& o) {
    glm::mat4 local = localMatrix(o.localPosition(), o.localRotation(), o.localScale());
    return o.parent() ? worldOf(*o.parent()) * local : local;
}

// The normal matrix up to a scale per column (the shader normalises): with perpendicular
// columns (rotations and scales, however uneven, with no shear) column i over its squared
// length, which is the inverse transpose; anything else, the inverse transpose itself.
glm::mat3 normalMatrix(const glm::mat3& m) {
    const float l0 = glm::dot(m[0], m[0]), l1 = glm::dot(m[1], m[1]), l2 = glm::dot(m[2], m[2]);
    const float tolerance = 1e-5f;
    const bool square = l0 > 0 && l1 > 0 && l2 > 0 && std::fabs(glm::dot(m[0], m[1])) <= tolerance * std::sqrt(l0 * l1) &&
                        std::fabs(glm::dot(m[0], m[2])) <= tolerance * std::sqrt(l0 * l2) &&
                        std::fabs(glm::dot(m[1], m[2])) <= tolerance * std::sqrt(l1 * l2);
    if (square) return glm::mat3(m[0] / l0, m[1] / l1, m[2] / l2);
    return glm::transpose(glm::inverse(m));
}

// How far the instance's origin is from the eye; 0 for a position that is not a number,
// so that the sorts below always see an order.
float distanceOf(const InstanceData& d, glm::vec3 eye) {
    const float distance = glm::length(glm::vec3(d.model[12], d.model[13], d.model[14]) - eye);
    return std::isnan(distance) ? 0.0f : distance;
}

}  // namespace

SceneBatches::SceneBatches() {
    static std::uint64_t made = 0;   // main thread only
    serial_ = ++made;
}

void SceneBatches::place(const MeshRenderer& r, const MeshForm& key) {
    MeshRenderer::Placement& p = r.placement_;
    const Object& o = *r.object();
    const bool sameForm = p.by == serial_ && p.form == key;
    if (sameForm && stillPlaced(o, p.at)) return;
    const glm::mat4 world = worldOf(o);
    std::memcpy(p.model, glm::value_ptr(world), sizeof p.model);
    const glm::mat3 n = normalMatrix(glm::mat3(world));
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k) p.normal[c * 4 + k] = k < 3 ? n[c][k] : 0.0f;
    const float across = std::max(glm::dot(glm::vec3(world[0]), glm::vec3(world[0])),
                                  glm::dot(glm::vec3(world[2]), glm::vec3(world[2])));
    const float scale = std::sqrt(std::max(across, glm::dot(glm::vec3(world[1]), glm::vec3(world[1]))));
    if (!sameForm) {
        p.form = key;
        p.by = serial_;
        for (auto& level : p.batch) level[0] = level[1] = -1;
    }
    p.radius = radiusOf(key) * scale;
    // Round meshes go round in their local xz plane, one unit across; a sphere is as wide
    // as its largest axis.
    p.rim = !isRound(key.shape) ? 0.0f : key.shape == MeshShape::Sphere ? scale : std::sqrt(across);
    p.centre[0] = world[3].x;
    p.centre[1] = world[3].y;
    p.centre[2] = world[3].z;
    p.at = Object::transformClock();
}

void SceneBatches::gather(const Engine& engine, const glm::mat4& vp, glm::vec3 eye, float pixelsPerUnit) {
    startFrame(eye, pixelsPerUnit);
    takeFrustum(vp);
    collect(engine);
    drawCopies();
    groupByKind();
    sortInstances();
    sortTranslucentBatches();
}

void SceneBatches::startFrame(glm::vec3 eye, float pixelsPerUnit) {
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        batches_[i].instances.clear();
        where_[batches_[i].id] = i;
    }
    culled_ = 0;
    eye_ = eye;
    pixelsPerUnit_ = pixelsPerUnit;
    for (Copy& c : copies_) {
        c.seen = c.moved = false;
        c.members.clear();
    }
    merged_.clear();
    mergedCopies_ = mergedParts_ = 0;
}

// Frustum planes (Gribb and Hartmann), normalised so distances are in world units.
void SceneBatches::takeFrustum(const glm::mat4& vp) {
    const glm::mat4 t = glm::transpose(vp);
    planes_[0] = t[3] + t[0];
    planes_[1] = t[3] - t[0];
    planes_[2] = t[3] + t[1];
    planes_[3] = t[3] - t[1];
    planes_[4] = t[3] + t[2];
    planes_[5] = t[3] - t[2];
    for (auto& p : planes_) p /= glm::length(glm::vec3(p));
}

void SceneBatches::collect(const Engine& engine) {
    for (const MeshRenderer* r : engine.each<MeshRenderer>()) {
        const Object* o = r->object();
        if (!r->enabled || !o || !o->shown()) continue;
        if (merging_ && holdForMerge(*r)) continue;
        add(*r);
    }
}

// Opaque batches with instances first, then translucent ones, then the empty, each in
// their order (moved through a kept list: std::stable_partition would allocate).
void SceneBatches::groupByKind() {
    kinds_.clear();
    for (const Batch& b : batches_) kinds_.push_back(kindOf(b));
    reordered_.clear();
    for (BatchKind kind : {BatchKind::Opaque, BatchKind::Translucent, BatchKind::Empty})
        for (std::size_t i = 0; i < batches_.size(); ++i)
            if (kinds_[i] == kind) reordered_.push_back(std::move(batches_[i]));
    batches_.swap(reordered_);
    used_ = 0;
    while (used_ < batches_.size() && !batches_[used_].instances.empty()) ++used_;
}

SceneBatches::BatchKind SceneBatches::kindOf(const Batch& b) {
    if (b.instances.empty()) return BatchKind::Empty;
    return b.translucent ? BatchKind::Translucent : BatchKind::Opaque;
}

// Translucent far to near, for blending; opaque near to far, so hidden pixels are
// rejected by the depth test before they are shaded.
void SceneBatches::sortInstances() {
    for (std::size_t i = 0; i < used_; ++i) {
        Batch& b = batches_[i];
        if (b.instances.size() < 2) continue;
        order_.clear();
        const float sign = b.translucent ? -1.0f : 1.0f;
        for (std::size_t k = 0; k < b.instances.size(); ++k) order_.push_back({sign * distanceOf(b.instances[k], eye_), k});
        std::sort(order_.begin(), order_.end(), [](const Order& a, const Order& c) { return a.distance < c.distance; });
        sorted_.clear();
        for (const Order& o : order_) sorted_.push_back(b.instances[o.index]);
        b.instances.swap(sorted_);
    }
}

// Translucent batches far to near by their farthest instance (their first now): the far
// copies of a round mesh, drawn coarser, blend before the near ones over them.
void SceneBatches::sortTranslucentBatches() {
    const auto farthest = [&](const Batch& b) { return distanceOf(b.instances.front(), eye_); };
    const auto end = batches_.begin() + std::ptrdiff_t(used_);
    auto translucentBegin = std::find_if(batches_.begin(), end, [](const Batch& b) { return b.translucent; });
    std::sort(translucentBegin, end, [&](const Batch& a, const Batch& c) {
        const float fa = farthest(a), fc = farthest(c);
        return fa != fc ? fa > fc : a.id < c.id;
    });
}

void SceneBatches::add(const MeshRenderer& r) {
    const MeshForm* form = r.form();
    if (!form) return;
    const MeshForm key = normalised(*form);
    place(r, key);
    MeshRenderer::Placement& p = r.placement_;
    const glm::vec4 centre(p.centre[0], p.centre[1], p.centre[2], 1);
    for (const auto& plane : planes_)
        if (glm::dot(plane, centre) < -p.radius) {
            ++culled_;
            return;
        }

    int level = 0;
    if (p.rim > 0) {
        const float distance = glm::length(glm::vec3(centre) - eye_);
        level = detailLevel(key, distance > 1e-4f ? p.rim * pixelsPerUnit_ / distance : std::numeric_limits<float>::infinity());
    }
    const bool translucent = r.colour.a < 0.999f;
    int& id = p.batch[level][translucent ? 1 : 0];
    if (id < 0) id = int(batchFor(formAtLevel(key, level), translucent));
    Batch& b = batches_[where_[std::size_t(id)]];
    InstanceData& d = b.instances.emplace_back();
    std::memcpy(d.model, p.model, sizeof d.model);
    std::memcpy(d.normal, p.normal, sizeof d.normal);
    d.colour[0] = r.colour.r; d.colour[1] = r.colour.g; d.colour[2] = r.colour.b; d.colour[3] = r.colour.a;
    d.emissive[0] = r.emissive.r; d.emissive[1] = r.emissive.g; d.emissive[2] = r.emissive.b;
    d.fog = r.fog ? 1.0f : 0.0f;
}

bool SceneBatches::holdForMerge(const MeshRenderer& r) {
    MeshRenderer::Placement& p = r.placement_;
    const Object& o = *r.object();
    const Object* root = nullptr;
    if (p.mergeBy != serial_ || p.merge < 0) {
        p.mergeBy = serial_;
        p.merge = decideMerge(r, root) ? 1 : 0;
        if (p.merge) p.copyRoot = root->serial();
    }
    if (!p.merge) return false;
    Copy* copy = copyOf(r, root);
    if (!copy) {
        p.merge = 0;
        return false;
    }
    copy->seen = true;
    for (const Object* q = &o; q && q != copy->root; q = q->parent())
        if (q->transformStamp() > copy->laid) copy->moved = true;
    copy->members.push_back(&r);
    return true;
}

SceneBatches::Copy* SceneBatches::copyOf(const MeshRenderer& r, const Object* root) {
    MeshRenderer::Placement& p = r.placement_;
    // Where it was last frame, if it is still there.
    if (p.copyHint < copies_.size() && copies_[p.copyHint].serial == p.copyRoot) return &copies_[p.copyHint];
    for (std::size_t i = 0; i < copies_.size(); ++i)
        if (copies_[i].serial == p.copyRoot) {
            p.copyHint = i;
            return &copies_[i];
        }
    const Object& o = *r.object();
    if (!root) {
        // Its copy went out of the list (no part of it was drawn for a frame): found again.
        for (root = o.parent(); root && root->copyNumber() != 0; root = root->parent()) {}
        if (!root || root->serial() != p.copyRoot) return nullptr;
    }
    Copy& c = copies_.emplace_back();
    c.root = root;
    c.serial = root->serial();
    c.mesh = meshFor(*o.madeFrom());
    c.laid = Object::transformClock();
    p.copyHint = copies_.size() - 1;
    return &c;
}

bool SceneBatches::decideMerge(const MeshRenderer& r, const Object*& root) {
    const Object& o = *r.object();
    const Prototype* prototype = o.madeFrom();
    if (!prototype || o.copyNumber() == 0 || o.find<MeshRenderer>() != &r) return false;
    const MergedMesh& mesh = meshes_[meshFor(*prototype)];
    if (o.copyNumber() >= mesh.merged.size() || !mesh.merged[o.copyNumber()]) return false;
    // Up to the copy's root, every object of the same copy and where the template put it.
    const Object* q = &o;
    for (; q && q->copyNumber() != 0; q = q->parent()) {
        if (q->madeFrom() != prototype) return false;
        const Prototype::Part part = prototype->part(q->copyNumber());
        if (!(q->localPosition() == part.position) || !(q->localRotation() == part.rotation) ||
            !(q->localScale() == part.scale))
            return false;
        const Object* up = q->parent();
        if (!up || up->madeFrom() != prototype || up->copyNumber() != part.parent) return false;
    }
    root = q;
    return q != nullptr;
}

std::size_t SceneBatches::meshFor(const Prototype& prototype) {
    for (std::size_t i = 0; i < meshes_.size(); ++i)
        if (meshes_[i].prototype == prototype.serial()) return i;
    meshes_.push_back(mergeFixedParts(prototype));
    return meshes_.size() - 1;
}

void SceneBatches::drawCopies() {
    for (std::size_t i = 0; i < copies_.size();) {
        Copy& c = copies_[i];
        if (!c.seen) {
            // Gone (or wholly off): out of the list, its members' vectors kept for the next.
            std::swap(c, copies_.back());
            copies_.pop_back();
            continue;
        }
        ++i;
        const MergedMesh& mesh = meshes_[c.mesh];
        if (c.moved || c.members.size() != mesh.parts) {
            for (const MeshRenderer* r : c.members) add(*r);
            continue;
        }
        drawMerged(c, mesh);
    }
}

void SceneBatches::drawMerged(const Copy& c, const MergedMesh& mesh) {
    const glm::mat4 world = worldOf(*c.root);
    const ChunkRange view = chunksInView(mesh, world);
    if (view.first < 0) {
        culled_ += mesh.parts;
        return;
    }
    MergedDraw& draw = merged_.emplace_back();
    draw.mesh = c.mesh;
    draw.firstIndex = mesh.chunks[std::size_t(view.first)].firstIndex;
    const MergedChunk& end = mesh.chunks[std::size_t(view.last)];
    draw.indexCount = end.firstIndex + end.indexCount - draw.firstIndex;
    InstanceData& d = draw.root;
    std::memcpy(d.model, glm::value_ptr(world), sizeof d.model);
    const glm::mat3 n = normalMatrix(glm::mat3(world));
    for (int col = 0; col < 3; ++col)
        for (int k = 0; k < 4; ++k) d.normal[col * 4 + k] = k < 3 ? n[col][k] : 0.0f;
    for (float& v : d.colour) v = 1;
    d.emissive[0] = d.emissive[1] = d.emissive[2] = 0;
    d.fog = 1;
    ++mergedCopies_;
    mergedParts_ += mesh.parts;
}

// The chunks in view, from the first to the last; first < 0 when none is.
SceneBatches::ChunkRange SceneBatches::chunksInView(const MergedMesh& mesh, const glm::mat4& world) const {
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(world[0]), glm::vec3(world[0])),
                                            glm::dot(glm::vec3(world[1]), glm::vec3(world[1])),
                                            glm::dot(glm::vec3(world[2]), glm::vec3(world[2]))}));
    ChunkRange range;
    for (std::size_t k = 0; k < mesh.chunks.size(); ++k) {
        const MergedChunk& chunk = mesh.chunks[k];
        const glm::vec4 centre = world * glm::vec4(chunk.centre[0], chunk.centre[1], chunk.centre[2], 1);
        bool outside = false;
        for (const auto& plane : planes_)
            if (glm::dot(plane, glm::vec4(glm::vec3(centre), 1)) < -chunk.radius * scale) outside = true;
        if (outside) continue;
        if (range.first < 0) range.first = int(k);
        range.last = int(k);
    }
    return range;
}

void SceneBatches::releaseVertices(std::size_t i) {
    std::vector<MergedVertex>().swap(meshes_[i].vertices);
    std::vector<std::uint32_t>().swap(meshes_[i].indices);
}

std::size_t SceneBatches::batchFor(const MeshForm& form, bool translucent) {
    for (const auto& b : batches_)
        if (b.form == form && b.translucent == translucent) return b.id;
    const std::size_t id = batches_.size();
    batches_.push_back({form, translucent, {}, id});
    where_.push_back(batches_.size() - 1);
    return id;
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
