#include "platform/scene/FieldText.h"

#include <nlohmann/json.hpp>

#include "platform/scene/ClassInfo.h"
#include "platform/scene/Data.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/LoadError.h"

namespace rollway {
namespace {

// Plain values only: a reference or a template in the value stops the assignment.
class PlainValues final : public LoadContext {
public:
    Object* resolveObject(const std::string& path) override { fail("'" + path + "' is a scene object: not set by text"); }
    TemplateRef resolveTemplate(const std::string& name) override { fail("'" + name + "' is a template: not set by text"); }
    [[noreturn]] void fail(const std::string& what) override { throw LoadError(what); }
};

}  // namespace

bool setFieldFromText(const FieldInfo& field, Behaviour& owner, const std::string& text, std::string& why) {
    if (!field.load) {
        why = "field '" + field.name + "' is read-only";
        return false;
    }
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) value = text;
    // The codecs check a value before they write it: one that does not fit changes nothing.
    PlainValues cx;
    try {
        field.load(&owner, DataValue(&value), cx);
    } catch (const LoadError& e) {
        why = e.what();
        return false;
    }
    return true;
}

}  // namespace rollway
