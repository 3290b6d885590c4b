#pragma once
// Object templates: stored scene objects from which fresh copies are built into a scene.
// A TemplateRef is what a designer-set "..._template" field holds.

#include <memory>
#include <string>

namespace rollway {

struct TemplateData;  // the parsed file; loader-private

class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(std::shared_ptr<const TemplateData> data) : data_(std::move(data)) {}

    explicit operator bool() const { return data_ != nullptr; }
    const std::string& name() const;
    const TemplateData* data() const { return data_.get(); }

private:
    std::shared_ptr<const TemplateData> data_;
};

}  // namespace rollway
