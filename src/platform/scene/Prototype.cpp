/*
 * Turns a built object tree into flat arrays and makes copies from them. The constructor numbers
 * the tree depth first and records each object as a node, and each behaviour as a piece: its field
 * values plus the functions that aim its references. instantiate() builds new objects from those
 * arrays, while layAgain() resets an existing copy from the same data; both lay out the objects
 * first and aim references in a second pass. A parent's number is lower than its children's, and
 * the single forward passes depend on it.
 */
#include "platform/scene/Prototype.h"

#include <algorithm>
#include <unordered_map>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"

namespace rollway {
namespace {

// The compiled tree's objects by number, while the prototype is made.
class Numbering final : public ObjectNumbers {
public:
    explicit Numbering(const Object& root) { add(root); }
    std::uint32_t numberOf(const Object* object) const override {
        auto it = numbers_.find(object);
        return it == numbers_.end() ? none : it->second;
    }
    const std::vector<const Object*>& order() const { return order_; }

private:
    // Depth first, children in order, without recursion: a tree's depth costs no stack.
    void add(const Object& root) {
        std::vector<const Object*> todo{&root};
        while (!todo.empty()) {
            const Object* o = todo.back();
            todo.pop_back();
            numbers_.emplace(o, std::uint32_t(order_.size()));
            order_.push_back(o);
            const auto& children = o->children();
            // Pushed in reverse so that the first child is popped next. A root with children A and
            // B, where A has a child C, is numbered root 0, A 1, C 2, B 3.
            for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back(*it);
        }
    }
    std::unordered_map<const Object*, std::uint32_t> numbers_;
    std::vector<const Object*> order_;
};

// The same numbers, noting every object a reference is aimed at.
class AimedAt final : public ObjectNumbers {
public:
    explicit AimedAt(const Numbering& numbers) : numbers_(numbers) {}
    // Passes the question on and records the answer, which is how the constructor learns what the
    // fields refer to. Objects outside the tree are not recorded; one referred to twice appears
    // twice.
    std::uint32_t numberOf(const Object* object) const override {
        const std::uint32_t n = numbers_.numberOf(object);
        if (n != none) asked_.push_back(n);
        return n;
    }
    const std::vector<std::uint32_t>& asked() const { return asked_; }

private:
    const Numbering& numbers_;
    mutable std::vector<std::uint32_t> asked_;
};

}  // namespace

Prototype::Prototype(const Object& root) {
    static std::uint64_t made = 0;   // main thread only
    serial_ = ++made;
    Numbering numbers(root);
    AimedAt aimed(numbers);
    objects_.reserve(numbers.order().size());
    std::vector<std::size_t> levels;   // each object's level; a parent comes before its children
    levels.reserve(numbers.order().size());
    for (const Object* o : numbers.order()) {
        levels.push_back(o == &root ? 1 : levels[numbers.numberOf(o->parent())] + 1);
        depth_ = std::max(depth_, levels.back());
        // The first piece index is taken before this object's pieces are added, so they form one
        // unbroken run. Objects with 2, 0 and 1 behaviours start at 0, 2 and 2.
        Node node{o->name(), o->tag(), o->activeSelf(), false, o->localPosition(), o->localRotation(), o->localScale(),
                  o == &root ? none : numbers.numberOf(o->parent()), std::uint32_t(pieces_.size()),
                  std::uint32_t(o->behaviours().size())};
        objects_.push_back(std::move(node));
        for (const auto& built : o->behaviours()) {
            const ClassInfo& cls = built->classInfo();
            Piece piece{&cls, cls.create(), {}};
            for (const FieldInfo& f : cls.fields) {
                // The value is copied before the reference is cleared below; the other way round,
                // the copy could bring back a pointer into the built tree.
                if (f.copy) f.copy(built.get(), piece.values.get());
                if (!f.aim) continue;
                if (FieldAim a = f.aim(built.get(), aimed)) {
                    a(piece.values.get(), {});  // the kept values name no object of the built tree
                    piece.aims.push_back(std::move(a));
                }
            }
            aims_ = aims_ || !piece.aims.empty();
            pieces_.push_back(std::move(piece));
        }
    }
    // Done after the loop, because a reference may name an object whose node did not exist yet
    // when the field was met.
    for (std::uint32_t n : aimed.asked()) objects_[n].aimedAt = true;
}

std::vector<std::unique_ptr<Object>> Prototype::instantiate(Engine& engine) const {
    std::vector<std::unique_ptr<Object>> out;
    out.reserve(objects_.size());
    std::vector<Object*> copy;
    copy.reserve(objects_.size());
    for (const Node& node : objects_) {
        auto owned = std::make_unique<Object>(engine, node.name);
        Object* o = owned.get();
        o->madeFrom_ = this;
        o->copyNumber_ = std::uint32_t(copy.size());
        // The parent is already in `copy`, having the lower number. The world position is not
        // kept, since the local values are set below. built_ is still false, so neither
        // setActive() nor attach() runs a hook here.
        if (node.parent != none) o->setParent(copy[node.parent], false);
        o->setTag(node.tag);
        o->setActive(node.active);
        o->setLocalPosition(node.position);
        o->setLocalRotation(node.rotation);
        o->setLocalScale(node.scale);
        for (std::uint32_t i = node.firstPiece; i < node.firstPiece + node.pieceCount; ++i) {
            const Piece& piece = pieces_[i];
            std::shared_ptr<Behaviour> b = piece.info->create();
            for (const FieldInfo& f : piece.info->fields)
                if (f.copy) f.copy(piece.values.get(), b.get());
            o->attach(std::move(b));
        }
        copy.push_back(o);
        out.push_back(std::move(owned));
    }
    // References may point forwards, so they are aimed once every object exists.
    if (aims_)
        for (std::size_t n = 0; n < objects_.size(); ++n) {
            const Node& node = objects_[n];
            for (std::uint32_t k = 0; k < node.pieceCount; ++k)
                for (const FieldAim& a : pieces_[node.firstPiece + k].aims) a(copy[n]->behaviours()[k].get(), copy);
        }
    return out;
}

bool Prototype::keepable() const {
    // One class without a layAgain function rules out the whole template; a template with no
    // behaviours passes.
    return std::all_of(pieces_.begin(), pieces_.end(), [](const Piece& p) { return bool(p.info->layAgain); });
}

void Prototype::layAgain(const std::vector<Object*>& copy) const {
    // The steps of instantiate(), on the objects already there.
    for (std::size_t n = 0; n < objects_.size(); ++n) {
        const Node& node = objects_[n];
        Object* o = copy[n];
        o->claimSlot();
        // Back to a new object's defaults before the setters run, because setActive() acts only on
        // a change: starting from true, a node's false switches the flag and is passed down.
        o->activeSelf_ = o->activeInHierarchy_ = true;
        o->built_ = o->dying_ = o->survivesLoads_ = false;
        o->scene_ = -1;
        o->name_ = node.name;
        o->tag_ = node.tag;
        o->localPosition_ = Vec3{};
        o->localRotation_ = Quat{};
        o->localScale_ = Vec3::one();
        if (node.parent != none) o->setParent(copy[node.parent], false);
        o->setActive(node.active);
        o->setLocalPosition(node.position);
        o->setLocalRotation(node.rotation);
        o->setLocalScale(node.scale);
        for (std::uint32_t k = 0; k < node.pieceCount; ++k) {
            const Piece& piece = pieces_[node.firstPiece + k];
            Behaviour& b = *o->behaviours_[k];
            piece.info->layAgain(b, *piece.values);
            // Made after claimSlot(), since the behaviour's old handle names the slot and
            // generation held before.
            b.self_ = o->ref();
            b.owner_ = o;
            b.created_ = b.started_ = b.framing_ = false;
            b.createdInFrame_ = 0;
        }
    }
    // The record's references name nothing, so after the assignment above they have to be aimed
    // again, at this copy's own objects.
    if (aims_)
        for (std::size_t n = 0; n < objects_.size(); ++n) {
            const Node& node = objects_[n];
            for (std::uint32_t k = 0; k < node.pieceCount; ++k)
                for (const FieldAim& a : pieces_[node.firstPiece + k].aims) a(copy[n]->behaviours()[k].get(), copy);
        }
}

Prototype::Part Prototype::part(std::size_t number) const {
    const Node& n = objects_[number];
    return {n.active, n.aimedAt, n.position, n.rotation, n.scale, n.parent};
}

// `k` counts within the object, from its first piece, and neither number is checked against its
// range.
const ClassInfo& Prototype::behaviourClass(std::size_t number, std::size_t k) const {
    return *pieces_[objects_[number].firstPiece + k].info;
}

const Behaviour* Prototype::behaviourValues(std::size_t number, std::size_t k) const {
    return pieces_[objects_[number].firstPiece + k].values.get();
}

const Behaviour* Prototype::rootBehaviour(const ClassInfo& cls) const {
    if (objects_.empty()) return nullptr;
    // The root is number 0 and its pieces start at 0, so `i` indexes pieces_ directly. Classes are
    // compared by address, so a derived class does not match.
    for (std::uint32_t i = 0; i < objects_[0].pieceCount; ++i)
        if (pieces_[i].info == &cls) return pieces_[i].values.get();
    return nullptr;
}

}  // namespace rollway
