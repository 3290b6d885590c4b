#pragma once
// A compiled template: its objects in one flat list, depth first from the root, each with
// its name, tag, active flag and local transform, its behaviours' field values as the file
// sets them, and the references among them by object number. A template is compiled once,
// from the tree the loader built and checked; every copy is then a clone of the prototype,
// with no file to read, no name to look up and nothing that can fail.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/ClassInfo.h"

namespace rollway {

class Behaviour;
class Engine;
class Object;

class Prototype {
public:
    // Compiles the tree under `root` (built by the loader, not handed to the engine). The
    // prototype keeps none of the tree's objects or behaviours.
    explicit Prototype(const Object& root);

    // A fresh copy: every object new, in the prototype's order (the root first), not yet
    // handed to the engine, its behaviours neither created nor started.
    std::vector<std::unique_ptr<Object>> instantiate(Engine& engine) const;

    // Whether a copy may be kept and laid again (Engine::keepCopies): every class in it can
    // be assigned from its record.
    bool keepable() const;
    // Lays a kept copy again (`copy`: its objects by number, none of them in the engine):
    // every object and behaviour back to what instantiate() would make, in the same order
    // (handle slots, serials, transforms, activity, settings, run state, references),
    // allocating nothing. Behaviours are neither created nor started.
    void layAgain(const std::vector<Object*>& copy) const;

    // The root's first behaviour of exactly class `cls`, holding the file's values, or null.
    // A record to read, never a live behaviour: it belongs to no object.
    const Behaviour* rootBehaviour(const ClassInfo& cls) const;
    std::size_t objectCount() const { return objects_.size(); }

    // One object as the file lays it out (read by systems that prepare for every copy, as
    // the renderer merges a copy's fixed geometry). `aimedAt`: a reference in the template
    // names it, so game code may switch, move or remove it in a copy.
    struct Part {
        bool active;
        bool aimedAt;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        std::uint32_t parent;                   // `none` for the root
    };
    Part part(std::size_t number) const;
    std::size_t behaviourCount(std::size_t number) const { return objects_[number].pieceCount; }
    // Behaviour `k` of object `number`: its class and a record of the file's values.
    const ClassInfo& behaviourClass(std::size_t number, std::size_t k) const;
    const Behaviour* behaviourValues(std::size_t number, std::size_t k) const;
    // Tells prototypes apart for as long as the program runs (an address may be reused).
    std::uint64_t serial() const { return serial_; }
    // Levels of objects from the root (1) to the deepest leaf: what a copy adds to the tree.
    std::size_t depth() const { return depth_; }

    static constexpr std::uint32_t none = ObjectNumbers::none;

private:

    struct Piece {                              // one behaviour
        const ClassInfo* info;
        std::shared_ptr<Behaviour> values;      // the file's values; its references name nothing
        std::vector<FieldAim> aims;             // its reference fields, aimed at each copy
    };
    struct Node {                               // one object
        std::string name, tag;
        bool active;
        bool aimedAt = false;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        std::uint32_t parent;                   // `none` for the root
        std::uint32_t firstPiece, pieceCount;
    };

    std::vector<Node> objects_;
    std::vector<Piece> pieces_;
    bool aims_ = false;                         // any reference to aim at all
    std::size_t depth_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace rollway
