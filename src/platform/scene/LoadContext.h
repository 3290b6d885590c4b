#pragma once
// What a field codec may ask of the loader while it reads designer data: resolve an object
// path or a template name, or stop the load with a message about the current place.

#include <string>

#include "platform/scene/Template.h"

namespace rollway {

class Object;

class LoadContext {
public:
    virtual ~LoadContext() = default;
    // The object at "Root/Child/Grandchild" within the file being built; stops the load if none.
    virtual Object* resolveObject(const std::string& path) = 0;
    // A template of assets/templates/, compiled when first used; stops the load if its
    // name is not plain or it has no file.
    virtual TemplateRef resolveTemplate(const std::string& name) = 0;
    // Stops the load; the message gets the file and the place prepended.
    [[noreturn]] virtual void fail(const std::string& what) = 0;
};

}  // namespace rollway
