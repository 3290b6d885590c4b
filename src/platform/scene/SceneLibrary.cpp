#include "platform/scene/SceneLibrary.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/TextFile.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Codec.h"
#include "platform/scene/Engine.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/Object.h"
#include "platform/scene/Prototype.h"

namespace rollway {

using Json = nlohmann::json;

struct TemplateData {
    std::string name;
    std::filesystem::path file;
    std::unique_ptr<Prototype> prototype;   // compiled when the template is first named
};

const std::string& TemplateRef::name() const { return data_->name; }

const Behaviour* TemplateRef::rootBehaviour(const ClassInfo& cls) const {
    return data_ ? data_->prototype->rootBehaviour(cls) : nullptr;
}

namespace {

// Where lists and objects first nest deeper than `limit` in JSON text, as a byte offset;
// npos when they never do. Texts are skipped, so brackets inside them do not count.
std::size_t tooDeep(const std::string& text, int limit) {
    int depth = 0;
    bool inText = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inText) {
            if (c == '\\') ++i;
            else if (c == '"') inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

std::string lineAndColumn(const std::string& text, std::size_t at) {
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

// `text` is the content of `file`, which names it in messages.
bool parseJson(const std::string& text, const std::filesystem::path& file, Json& out, std::string& error) {
    // Checked before parsing: the parser itself copes, but every walk over the values after
    // it (the builder, messages) would go as deep.
    if (std::size_t at = tooDeep(text, SceneLibrary::maxJsonDepth); at != std::string::npos) {
        error = file.string() + ": " + lineAndColumn(text, at) + ": lists and objects nested deeper than " +
                std::to_string(SceneLibrary::maxJsonDepth) + " levels";
        return false;
    }
    try {
        out = Json::parse(text);
    } catch (const Json::exception& e) {  // bad syntax, or a number no float can hold
        error = file.string() + ": not valid JSON: " + e.what();
        return false;
    }
    return true;
}

bool readJson(const std::filesystem::path& file, Json& out, std::string& error) {
    std::string why;
    std::optional<std::string> text = readTextFile(file, why);
    if (!text) {
        error = file.string() + ": cannot be read: " + why;
        return false;
    }
    return parseJson(*text, file, out, error);
}

// Builds the objects of one file (a scene, or one copy of a template). Field values are read
// after every object of the file exists, so references may point forwards.
class Builder final : public LoadContext {
public:
    Builder(Engine& engine, SceneLibrary& library, std::filesystem::path file)
        : engine_(engine), library_(library), file_(std::move(file)) {}

    // Where in the file the builder is, kept cheap: the words of an error message are only
    // put together when a load fails.
    struct Place {
        const char* list = nullptr;      // "objects", "children", "behaviours", "field"; null: a name
        std::size_t index = 0;
        const Json* node = nullptr;
        const std::string* text = nullptr;
    };

    // The keys of one object entry, read in a single pass.
    struct Entry {
        const Json *tmpl = nullptr, *name = nullptr, *tag = nullptr, *active = nullptr, *position = nullptr,
                   *rotation = nullptr, *scale = nullptr, *behaviours = nullptr, *children = nullptr;
    };

    Entry read(const Json& node) {
        Entry e;
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& k = it.key();
            const Json* v = &it.value();
            if (k == "name") e.name = v;
            else if (k == "tag") e.tag = v;
            else if (k == "active") e.active = v;
            else if (k == "position") e.position = v;
            else if (k == "rotation") e.rotation = v;
            else if (k == "scale") e.scale = v;
            else if (k == "behaviours") e.behaviours = v;
            else if (k == "children") e.children = v;
            else if (k == "template") e.tmpl = v;
            else fail("unknown key '" + k + "'");
        }
        return e;
    }

    Object* buildObject(const Json& node, Object* parent, Place place) {
        placeStack_.push_back(place);
        ++depth_;
        if (!node.is_object()) fail("expected an object entry, found " + DataValue(&node).dump());
        if (depth_ > SceneLibrary::maxObjectDepth) fail(tooDeepMessage());
        Entry e = read(node);
        Object* object;
        if (e.tmpl) {
            if (e.behaviours) fail("unknown key 'behaviours' on a template copy");
            if (e.children) fail("unknown key 'children' on a template copy");
            object = buildTemplateCopy(e, parent);
        } else {
            object = newObject(e.name ? text(*e.name, "name") : std::string("Object"), parent);
            applyCommon(e, *object);
            if (const Json* list = e.behaviours) {
                if (!list->is_array()) fail("'behaviours' must be a list");
                for (std::size_t i = 0; i < list->size(); ++i) addBehaviour((*list)[i], *object, i);
            }
            if (const Json* list = e.children) {
                if (!list->is_array()) fail("'children' must be a list");
                for (std::size_t i = 0; i < list->size(); ++i) {
                    const Json& c = (*list)[i];
                    buildObject(c, object, Place{"children", i, &c, nullptr});
                }
            }
        }
        --depth_;
        placeStack_.pop_back();
        return object;
    }

    // Second pass: designer-set field values, now that every object of the file exists.
    void loadFields() {
        for (auto& p : pending_) {
            placeStack_ = p.place;
            const Json& fields = *p.fields;
            if (!fields.is_object()) fail("'fields' must be an object");
            for (const auto& [key, value] : fields.items()) {
                const FieldInfo* f = p.info->field(key);
                if (!f || !f->load) fail("class " + p.info->name + " has no field '" + key + "'");
                placeStack_.push_back(Place{"field", 0, nullptr, &key});
                f->load(p.behaviour, DataValue(&value), *this);
                placeStack_.pop_back();
            }
        }
        pending_.clear();
    }

    void setRoots(std::vector<Object*> roots) { roots_ = std::move(roots); }
    std::vector<std::unique_ptr<Object>> takeObjects() { return std::move(objects_); }

    // --- LoadContext ---
    Object* resolveObject(const std::string& path) override {
        std::size_t start = 0;
        Object* at = nullptr;
        while (start <= path.size()) {
            std::size_t slash = path.find('/', start);
            std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (!at) {
                for (Object* r : roots_)
                    if (r->name() == part) { at = r; break; }
            } else {
                at = at->findChild(part);
            }
            if (!at) fail("reference '" + path + "' resolves to nothing");
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        if (!at) fail("reference '" + path + "' resolves to nothing");
        return at;
    }

    TemplateRef resolveTemplate(const std::string& name) override {
        try {
            return library_.templateRef(name);
        } catch (const LoadError& e) {
            fail(std::string("template '") + name + "' cannot be used: " + e.what());
        }
    }

    [[noreturn]] void fail(const std::string& what) override {
        // A place deep in the tree is shown by its first and last steps.
        constexpr std::size_t shownEachEnd = 3;
        std::string where;
        std::size_t n = placeStack_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (n > 2 * shownEachEnd + 1 && i == shownEachEnd) {
                where += " > ... " + std::to_string(n - 2 * shownEachEnd) + " more ...";
                i = n - shownEachEnd - 1;
                continue;
            }
            where += (where.empty() ? "" : " > ") + describe(placeStack_[i]);
        }
        throw LoadError(file_.string() + ": " + (where.empty() ? "" : where + ": ") + what);
    }

private:
    struct PendingFields {
        Behaviour* behaviour;
        const ClassInfo* info;
        const Json* fields;
        std::vector<Place> place;
    };

    static std::string describe(const Place& p) {
        if (!p.list) return "'" + (p.text ? *p.text : std::string()) + "'";
        std::string list = p.list;
        if (list == "field") return "field '" + *p.text + "'";
        std::string s = list + "[" + std::to_string(p.index) + "]";
        if (list == "behaviours") {
            if (p.node && p.node->is_object())
                if (auto it = p.node->find("class"); it != p.node->end() && it->is_string())
                    s += " " + it->get<std::string>();
            return s;
        }
        return s + " '" + (p.node ? nameOf(*p.node) : std::string("?")) + "'";
    }

    static std::string nameOf(const Json& node) {
        if (node.is_object()) {
            if (auto it = node.find("name"); it != node.end() && it->is_string()) return it->get<std::string>();
            if (auto it = node.find("template"); it != node.end() && it->is_string()) return it->get<std::string>();
        }
        return "?";
    }

    std::string text(const Json& v, const char* key) {
        if (!v.is_string()) fail(std::string("'") + key + "' must be a text");
        return v.get<std::string>();
    }

    // Reads "class" and the like from a plain JSON object: used where a single key matters.
    std::string text(const Json& node, const char* key, const char* fallback) {
        auto it = node.find(key);
        if (it == node.end()) return fallback;
        return text(*it, key);
    }

    Vec3 vec(const Json& v, const char* key) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            fail(std::string("'") + key + "' must be a list of three numbers");
        for (const Json& n : v)
            if (!floatRange(n.get<double>())) fail(std::string("'") + key + "' holds a number out of a float's range: " + n.dump());
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    std::string tooDeepMessage() const {
        return "objects nested deeper than " + std::to_string(SceneLibrary::maxObjectDepth) + " levels";
    }

    void applyCommon(const Entry& e, Object& o) {
        if (e.tag) o.setTag(text(*e.tag, "tag"));
        if (e.active) {
            if (!e.active->is_boolean()) fail("'active' must be true or false");
            o.setActive(e.active->get<bool>());
        }
        if (e.position) o.setLocalPosition(vec(*e.position, "position"));
        if (e.rotation) o.setLocalRotation(Quat::fromEuler(vec(*e.rotation, "rotation")));
        if (e.scale) o.setLocalScale(vec(*e.scale, "scale"));
    }

    Object* newObject(std::string name, Object* parent) {
        auto owned = std::make_unique<Object>(engine_, std::move(name));
        Object* o = owned.get();
        objects_.push_back(std::move(owned));
        if (parent) o->setParent(parent, false);
        return o;
    }

    void addBehaviour(const Json& entry, Object& object, std::size_t index) {
        placeStack_.push_back(Place{"behaviours", index, &entry, nullptr});
        if (!entry.is_object()) fail("expected {\"class\": ..., \"fields\": {...}}");
        for (const auto& [k, v] : entry.items())
            if (k != "class" && k != "fields") fail("unknown key '" + k + "'");
        std::string cls = text(entry, "class", "");
        const ClassInfo* info = ClassRegistry::find(cls);
        if (!info) fail("unknown class '" + cls + "'");
        auto behaviour = info->create();
        Behaviour* raw = behaviour.get();
        object.attach(std::move(behaviour));
        if (auto it = entry.find("fields"); it != entry.end()) pending_.push_back({raw, info, &*it, placeStack_});
        placeStack_.pop_back();
    }

    Object* buildTemplateCopy(const Entry& e, Object* parent) {
        TemplateRef tmpl = resolveTemplate(text(*e.tmpl, "template"));
        // The copy's own levels count from here: the copy's root takes this level.
        if (depth_ - 1 + int(tmpl.data()->prototype->depth()) > SceneLibrary::maxObjectDepth)
            fail("template '" + tmpl.name() + "' (" + std::to_string(tmpl.data()->prototype->depth()) +
                 " levels) copied here makes " + tooDeepMessage());
        Object* root = nullptr;
        std::vector<std::unique_ptr<Object>> copy;
        try {
            copy = library_.build(*tmpl.data(), root);
        } catch (const LoadError& err) {
            fail(err.what());
        }
        for (auto& o : copy) objects_.push_back(std::move(o));
        if (parent) root->setParent(parent, false);
        if (e.name) root->setName(text(*e.name, "name"));
        applyCommon(e, *root);
        return root;
    }

    Engine& engine_;
    SceneLibrary& library_;
    std::filesystem::path file_;
    std::vector<Place> placeStack_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    std::vector<PendingFields> pending_;
    int depth_ = 0;   // object levels from the file's top, this one included
};

}  // namespace

SceneLibrary::SceneLibrary(Engine& engine, std::filesystem::path assetDir)
    : engine_(engine), assetDir_(std::move(assetDir)) {}

SceneLibrary::~SceneLibrary() = default;

std::filesystem::path SceneLibrary::scenePath(int index) const {
    return assetDir_ / "scenes" / engine_.config().scenes.at(std::size_t(index));
}

ParsedScene SceneLibrary::parse(const std::filesystem::path& file) {
    ParsedScene out;
    out.file = file;
    auto json = std::make_shared<Json>();
    if (readJson(file, *json, out.error)) out.json = json;
    return out;
}

ParsedScene SceneLibrary::parseText(const std::string& text, const std::filesystem::path& file) {
    ParsedScene out;
    out.file = file;
    auto json = std::make_shared<Json>();
    if (parseJson(text, file, *json, out.error)) out.json = json;
    return out;
}

std::vector<std::unique_ptr<Object>> SceneLibrary::build(const ParsedScene& scene, std::vector<Object*>& roots) {
    if (!scene.error.empty()) throw LoadError(scene.error);
    const Json& doc = *static_cast<const Json*>(scene.json.get());
    Builder b(engine_, *this, scene.file);
    if (!doc.is_object()) b.fail("expected {\"objects\": [...]}");
    for (const auto& [k, v] : doc.items())
        if (k != "objects") b.fail("unknown key '" + k + "'");
    auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) b.fail("expected {\"objects\": [...]}");
    roots.clear();
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& node = (*it)[i];
        roots.push_back(b.buildObject(node, nullptr, Builder::Place{"objects", i, &node, nullptr}));
    }
    b.setRoots(roots);
    b.loadFields();
    return b.takeObjects();
}

std::vector<std::unique_ptr<Object>> SceneLibrary::build(const TemplateData& tmpl, Object*& root) {
    std::vector<std::unique_ptr<Object>> objects = tmpl.prototype->instantiate(engine_);
    root = objects.front().get();
    return objects;
}

TemplateRef SceneLibrary::templateRef(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return TemplateRef(it->second);
    bool safe = !name.empty() && name.find("..") == std::string::npos && name.find('\\') == std::string::npos &&
                name.front() != '/';
    if (!safe) throw LoadError("template name '" + name + "' is not a plain name");
    if (loading_.count(name)) throw LoadError("template '" + name + "' contains itself");
    auto data = std::make_shared<TemplateData>();
    data->name = name;
    data->file = assetDir_ / "templates" / (name + ".json");
    Json file;
    std::string error;
    if (!readJson(data->file, file, error)) throw LoadError(error);
    // Build one copy, compile it into the prototype and let the copy go: a template that
    // cannot be built is refused now, when the scene that names it loads, not in the middle
    // of a run, and no copy reads the file again.
    loading_.insert(name);
    try {
        Builder b(engine_, *this, data->file);
        Object* root = b.buildObject(file, nullptr, Builder::Place{nullptr, 0, nullptr, &data->name});
        b.setRoots({root});
        b.loadFields();
        data->prototype = std::make_unique<Prototype>(*root);   // the built copy goes with b
    } catch (...) {
        loading_.erase(name);
        throw;
    }
    loading_.erase(name);
    templates_[name] = data;
    return TemplateRef(data);
}

}  // namespace rollway
