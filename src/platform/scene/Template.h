#pragma once
// Object templates: stored scene objects from which fresh copies are built into a scene.
// A TemplateRef is what a designer-set "..._template" field holds.

#include <memory>
#include <string>

namespace rollway {

class Behaviour;
struct ClassInfo;
struct TemplateData;  // the compiled file; loader-private

class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(std::shared_ptr<const TemplateData> data) : data_(std::move(data)) {}

    explicit operator bool() const { return data_ != nullptr; }
    const std::string& name() const;
    const TemplateData* data() const { return data_.get(); }
    // Its prototype is made: copies and reads of it compile nothing.
    bool compiled() const;

    // The template root's behaviour of class T with the values its file sets, or null: a
    // record to read (a platform's length), never a live behaviour.
    template <class T>
    const T* root() const {
        return static_cast<const T*>(rootBehaviour(T::classTable()));
    }

private:
    const Behaviour* rootBehaviour(const ClassInfo& cls) const;
    std::shared_ptr<const TemplateData> data_;
};

}  // namespace rollway
