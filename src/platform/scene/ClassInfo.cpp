/*
 * Keeps the table of classes by name and the shared work on their field tables: reading a record,
 * printing it and re-aiming its references in a copy. Each field brings its own functions, which
 * act on an untyped owner pointer, so the owner passed in must be of the type the table describes.
 */
#include "platform/scene/ClassInfo.h"

#include <map>

namespace rollway {
namespace {
std::map<std::string, ClassInfo*>& registry() {
    // Built on the first call, so a registration made during static initialisation finds it ready
    // whatever order the files start in.
    static std::map<std::string, ClassInfo*> r;
    return r;
}
}  // namespace

const FieldInfo* findField(const std::vector<FieldInfo>& fields, const std::string& name) {
    for (const auto& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

void loadRecord(const std::vector<FieldInfo>& fields, void* owner, const DataValue& v, LoadContext& cx,
                const std::string& what) {
    if (!v.isObject()) cx.fail("expected a " + what + " {\"field\": value, ...}, found " + v.dump());
    // Only keys present in the data are loaded; other fields keep the value they had.
    for (const std::string& key : v.keys()) {
        const FieldInfo* f = findField(fields, key);
        if (!f || !f->load) cx.fail("unknown field '" + key + "'");
        f->load(owner, *v.find(key), cx);
    }
}

std::string printRecord(const std::vector<FieldInfo>& fields, const void* owner) {
    std::string s = "{";
    bool first = true;
    for (const auto& f : fields) {
        // Fields that cannot be loaded are left out of the text, just as `loadRecord()` refuses
        // them.
        if (!f.load) continue;
        s += (first ? "" : ", ") + f.name + ": " + f.print(owner);
        first = false;
    }
    return s + "}";
}

FieldAim aimFields(const std::vector<FieldInfo>& fields, const void* owner, const ObjectNumbers& numbers) {
    std::vector<FieldAim> steps;
    for (const auto& f : fields)
        if (f.aim)
            if (FieldAim a = f.aim(owner, numbers)) steps.push_back(std::move(a));
    // An empty result tells the caller there is nothing to re-aim, and a single step is returned
    // without a wrapper. The steps run later on the owner passed to them, not on the one examined
    // here.
    if (steps.empty()) return {};
    if (steps.size() == 1) return std::move(steps.front());
    return [steps = std::move(steps)](void* o, CopyObjects copy) {
        for (const auto& a : steps) a(o, copy);
    };
}

const MethodInfo* ClassInfo::method(const std::string& n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

const ClassInfo* ClassRegistry::find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

// Stores the pointer without owning it; a second class of the same name replaces the first.
void ClassRegistry::add(ClassInfo* info) { registry()[info->name] = info; }

std::vector<const ClassInfo*> ClassRegistry::all() {
    std::vector<const ClassInfo*> out;
    for (auto& [n, c] : registry()) out.push_back(c);
    return out;
}

void ClassRegistry::resetInstances() {
    for (auto& [n, c] : registry())
        if (c->resetInstance) c->resetInstance();
}

}  // namespace rollway
