/*
 * Turns JSON scene and template files into object trees. Text is depth-checked and parsed, then a
 * Builder makes the objects in a first pass and loads their field values in a second. A scene is
 * built directly each time, while a template is built once, compiled into a Prototype and cloned
 * from then on. Template copies inside a file lead back into the library, which compiles the inner
 * template first. Load problems travel as LoadError, carrying the file and the place in it.
 */
#include "platform/scene/SceneLibrary.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Codec.h"
#include "platform/scene/Engine.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/Object.h"
#include "platform/scene/Prototype.h"

namespace rollway {

using Json = nlohmann::json;

// One record for each template name, shared by the library's table and the TemplateRefs handed
// out, so a ref sees the prototype as soon as anyone compiles it. The prototype is mutable because
// compile() fills it through a const reference.
struct TemplateData {
    std::string name;
    std::filesystem::path file;
    SceneLibrary* library = nullptr;                // compiles it; null once the library is gone
    mutable std::unique_ptr<Prototype> prototype;   // compiled when first needed
};

const std::string& TemplateRef::name() const { return data_->name; }

bool TemplateRef::compiled() const { return data_ && data_->prototype; }

const Behaviour* TemplateRef::rootBehaviour(const ClassInfo& cls) const {
    // While the library lives, compile() either returns the finished prototype or makes it now.
    // After that only an existing prototype can answer. A template that fails to load is logged
    // and gives null, so the caller sees no exception.
    if (!data_ || (!data_->prototype && !data_->library)) return nullptr;
    try {
        return data_->library ? data_->library->compile(*data_).rootBehaviour(cls) : data_->prototype->rootBehaviour(cls);
    } catch (const LoadError& e) {
        Log::warning(e.what());
        return nullptr;
    }
}

namespace {

// Where lists and objects first nest deeper than `limit` in JSON text, as a byte offset;
// npos when they never do. Texts are skipped, so brackets inside them do not count.
std::size_t tooDeep(const std::string& text, int limit) {
    // With a limit of 2, the text [[[ gives offset 2, the bracket that opens the third level.
    int depth = 0;
    bool inText = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inText) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // text.
            if (c == '\\') ++i;
            else if (c == '"') inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take the depth below zero; the parser rejects such text
            // afterwards.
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

bool readText(const std::filesystem::path& file, std::string& out, std::string& error) {
    std::string why;
    std::optional<std::string> text = readTextFile(file, why);
    if (!text) {
        error = file.string() + ": cannot be read: " + why;
        return false;
    }
    out = std::move(*text);
    return true;
}

bool readJson(const std::filesystem::path& file, Json& out, std::string& error) {
    std::string text;
    return readText(file, text, error) && parseJson(text, file, out, error);
}

// A forward slash inside is allowed, so ui/button names a file in a subfolder. A leading slash is
// refused because joining such a path would replace the template folder instead of extending it.
// Two dots are refused anywhere, even within a word such as a..b.
bool plainName(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos && name.find('\\') == std::string::npos &&
           name.front() != '/';
}

// The template names a scene's objects and fields give ({"template": "name"}), in order.
void templateNames(const Json& node, std::vector<std::string>& out) {
    // The recursion is bounded because the value came through parseJson, which refuses text nested
    // deeper than maxJsonDepth.
    if (node.is_object()) {
        if (auto it = node.find("template"); it != node.end() && it->is_string()) out.push_back(it->get<std::string>());
        for (const auto& [k, v] : node.items()) templateNames(v, out);
    } else if (node.is_array()) {
        for (const auto& v : node) templateNames(v, out);
    }
}

// The same found in a template's text without parsing it (a quick look: a name found
// wrongly is only a file read for nothing).
void templateNames(const std::string& text, std::vector<std::string>& out) {
    static const std::string key = "\"template\"";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size())) {
        // A quote after a backslash belongs to a longer text, so this is not a key.
        if (at > 0 && text[at - 1] == '\\') continue;
        std::size_t p = text.find_first_not_of(" \t\r\n", at + key.size());
        if (p == std::string::npos || text[p] != ':') continue;
        p = text.find_first_not_of(" \t\r\n", p + 1);
        if (p == std::string::npos || text[p] != '"') continue;
        std::size_t end = text.find('"', p + 1);
        // The name is taken raw, with escapes left undecoded. parseWithTemplates drops one that
        // holds a backslash, and the build reads that template's file itself if it turns out to be
        // needed.
        if (end != std::string::npos) out.push_back(text.substr(p + 1, end - p - 1));
    }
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
        // Both pointers refer to data owned elsewhere, the JSON document or a name, which must
        // outlive the builder's use of the place.
        const Json* node = nullptr;
        const std::string* text = nullptr;
    };

    // The keys of one object entry, read in a single pass.
    struct Entry {
        const Json *tmpl = nullptr, *name = nullptr, *tag = nullptr, *active = nullptr, *position = nullptr,
                   *rotation = nullptr, *scale = nullptr, *behaviours = nullptr, *children = nullptr;
    };

    // A key that is absent stays null in the result, which is how the callers tell "not given"
    // from any given value. An unknown key fails the load, so a misspelt one is reported instead
    // of ignored.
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

    // Builds one entry and everything below it, parent before children. placeStack_ and depth_
    // grow on entry and shrink on normal return only. After a failure they stay as they were,
    // which does no harm because the callers drop the builder when it throws.
    Object* buildObject(const Json& node, Object* parent, Place place) {
        placeStack_.push_back(place);
        ++depth_;
        if (!node.is_object()) fail("expected an object entry, found " + DataValue(&node).dump());
        // Tested before the object is made and before going down to its children, so the limit
        // also bounds this recursion.
        if (depth_ > SceneLibrary::maxObjectDepth) fail(tooDeepMessage());
        Entry e = read(node);
        Object* object;
        if (e.tmpl) {
            if (e.behaviours) fail("unknown key 'behaviours' on a template copy");
            if (e.children) fail("unknown key 'children' on a template copy");
            // A copy's behaviours and children come from its template alone; the entry can change
            // just the name, tag, active flag and transform of the copy's root.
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
            // The place saved in the first pass is put back, so a bad value is reported at its own
            // behaviour and not where the builder last stood. The field pointers lead into the
            // JSON document, which both callers keep until this pass is over.
            placeStack_ = p.place;
            const Json& fields = *p.fields;
            if (!fields.is_object()) fail("'fields' must be an object");
            for (const auto& [key, value] : fields.items()) {
                const FieldInfo* f = p.info->field(key);
                // A field that has no loader is treated like one that does not exist: it cannot be
                // set from a file.
                if (!f || !f->load) fail("class " + p.info->name + " has no field '" + key + "'");
                placeStack_.push_back(Place{"field", 0, nullptr, &key});
                f->load(p.behaviour, DataValue(&value), *this);
                placeStack_.pop_back();
            }
        }
        pending_.clear();
    }

    // Must be called before loadFields(), since references are resolved from these roots and would
    // otherwise match nothing.
    void setRoots(std::vector<Object*> roots) { roots_ = std::move(roots); }
    std::vector<std::unique_ptr<Object>> takeObjects() { return std::move(objects_); }

    // --- LoadContext ---
    Object* resolveObject(const std::string& path) override {
        // The first part is matched against the file's roots, the first of equal names winning,
        // and each later part is looked up with findChild on the object reached so far. For
        // Hud/Score, the slash at 3 gives Hud from the roots, then the search restarts at 4 and
        // Score is looked up under it. In a template the path starts with the template's own root.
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

    // A field's template: compiled when first used.
    TemplateRef resolveTemplate(const std::string& name) override {
        try {
            // templateNamed() does not compile, so a template may name itself in a field without
            // meeting the "contains itself" failure, which is meant for copies nested in their own
            // template.
            return library_.templateNamed(name);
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
            // Up to 7 steps are shown in full. With 10, steps 0 to 2 are written, then "4 more",
            // and i becomes 6 so that the loop's increment continues at step 7, leaving the last
            // three.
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
    // Remembers field values until the second pass. The behaviour pointer stays valid because the
    // builder owns the object it is attached to, and the place is a full copy because placeStack_
    // keeps changing meanwhile.
    struct PendingFields {
        Behaviour* behaviour;
        const ClassInfo* info;
        const Json* fields;
        std::vector<Place> place;
    };

    static std::string describe(const Place& p) {
        // A place without a list is a bare name, used for the top of a template. Other places read
        // like children[2] 'Door', or carry the class name in the case of a behaviour.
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

    // A template copy may give no name of its own, so the template's name stands in for it in
    // messages.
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

    // The range is tested on the double, before the value is narrowed. A number such as 1e39 is a
    // valid double but beyond a float's largest value, about 3.4e38.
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

    // Only keys that are present are applied, so on a template copy the others keep the template's
    // values. Position, rotation and scale are local to the parent, and the three rotation numbers
    // are Euler angles.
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

    // objects_ takes ownership before anything else happens, so a later failure releases the
    // object along with the builder. The parent is set without keeping the world position because
    // the file's numbers are local.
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
        // The raw pointer is taken before the move, since the second pass still needs the
        // behaviour after the object has received it.
        Behaviour* raw = behaviour.get();
        object.attach(std::move(behaviour));
        // Saved while this behaviour's own step is still on placeStack_, so the copy includes it.
        if (auto it = entry.find("fields"); it != entry.end()) pending_.push_back({raw, info, &*it, placeStack_});
        placeStack_.pop_back();
    }

    // Adds a clone of a template at the current level and then applies the entry's own values to
    // its root. For the depth check, a copy placed at level 3 from a template of 2 levels reaches
    // 3 - 1 + 2 = 4, because its root shares level 3 with this entry.
    Object* buildTemplateCopy(const Entry& e, Object* parent) {
        const std::string name = text(*e.tmpl, "template");
        TemplateRef tmpl;   // a copy's template is compiled now
        try {
            // templateRef() compiles the template or throws, so the prototype read below is not
            // null.
            tmpl = library_.templateRef(name);
        } catch (const LoadError& err) {
            fail(std::string("template '") + name + "' cannot be used: " + err.what());
        }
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
        // The copy joins this file's objects, so it is handed out or released together with them.
        for (auto& o : copy) objects_.push_back(std::move(o));
        if (parent) root->setParent(parent, false);
        // Renaming comes after the copy's inner references were aimed, and those go by object
        // number, so they still hold. References in the enclosing file are resolved later and must
        // use the new name.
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

SceneLibrary::~SceneLibrary() {
    // Refs kept past the engine (a static instance's fields) may read a prototype already
    // compiled, never compile one.
    for (auto& [name, data] : templates_) data->library = nullptr;
}

std::filesystem::path SceneLibrary::scenePath(int index) const {
    // A negative index becomes a huge unsigned number, so at() throws for it just as for one past
    // the end.
    return assetDir_ / "scenes" / engine_.config().scenes.at(std::size_t(index));
}

ParsedScene SceneLibrary::parse(const std::filesystem::path& file) {
    ParsedScene out;
    out.file = file;
    auto json = std::make_shared<Json>();
    // The document is set only on success; otherwise the error text is set and json stays null.
    // build() relies on this by testing the error first.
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

// Reads a scene and, ahead of the build, the texts of the templates it names directly or through
// other templates. It does not parse the template texts; compile() does that if they are offered
// to it.
ParsedScene SceneLibrary::parseWithTemplates(const std::filesystem::path& file, const std::filesystem::path& templateDir) {
    ParsedScene out = parse(file);
    if (!out.json) return out;
    std::vector<std::string> names;
    templateNames(*static_cast<const Json*>(out.json.get()), names);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < names.size(); ++i) {   // grows as templates name others
        // Copied, not referenced: templateNames() below appends to the same list and may move its
        // elements, while the name is still needed afterwards.
        const std::string name = names[i];
        // The set of seen names makes the walk end even when templates name each other in a
        // circle.
        if (!plainName(name) || !seen.insert(name).second) continue;
        std::string text, error;
        if (!readText(templateDir / (name + ".json"), text, error)) continue;   // the build reports it
        templateNames(text, names);
        out.templates.emplace_back(name, std::move(text));
    }
    return out;
}

void SceneLibrary::offer(std::vector<std::pair<std::string, std::string>> texts) {
    // A new offer replaces whatever was left of the previous one. If a name occurs twice, emplace
    // keeps its first text.
    offered_.clear();
    for (auto& [name, text] : texts) offered_.emplace(std::move(name), std::move(text));
    offeredFrame_ = engine_.time().frameCount;
}

void SceneLibrary::frameEnded() {
    // Texts offered while the frame count is 10 are kept as long as it still reads 10 and dropped
    // once it reads 11. A template compiled after that is read from its file.
    if (!offered_.empty() && engine_.time().frameCount > offeredFrame_) offered_.clear();
}

// Builds all roots before any field is loaded, so a field under the first root can refer to an
// object under the last. The result owns the objects, while roots only points into them.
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
    std::vector<std::unique_ptr<Object>> objects = compile(tmpl).instantiate(engine_);
    // instantiate() puts the root first, and a prototype holds at least its root, so front()
    // exists.
    root = objects.front().get();
    return objects;
}

// Creates the record without touching the disk. The name is checked before it is stored, so a name
// already in the table needs no second check.
std::shared_ptr<TemplateData> SceneLibrary::entry(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    if (!plainName(name)) throw LoadError("template name '" + name + "' is not a plain name");
    auto data = std::make_shared<TemplateData>();
    data->name = name;
    data->file = assetDir_ / "templates" / (name + ".json");
    data->library = this;
    templates_[name] = data;
    return data;
}

// Returns a compiled template, or throws. Use templateNamed() where it is enough that the template
// can be found, as for fields.
TemplateRef SceneLibrary::templateRef(const std::string& name) {
    std::shared_ptr<TemplateData> data = entry(name);
    compile(*data);
    return TemplateRef(data);
}

TemplateRef SceneLibrary::templateNamed(const std::string& name) {
    std::shared_ptr<TemplateData> data = entry(name);
    std::error_code ec;
    // A compiled or offered template needs no file check. The error_code form turns a failed file
    // query into false, so the caller gets a LoadError and not a filesystem exception.
    if (!data->prototype && !offered_.count(name) && !std::filesystem::is_regular_file(data->file, ec))
        throw LoadError(data->file.string() + ": cannot be read: no such file");
    return TemplateRef(data);
}

// Returns the prototype, making it on the first call. Copies nested in the template are built into
// the same tree, so the finished prototype holds their objects too and cloning it consults no
// other template. If compiling fails nothing is stored, and a later call tries again.
const Prototype& SceneLibrary::compile(const TemplateData& tmpl) {
    if (tmpl.prototype) return *tmpl.prototype;
    const std::string& name = tmpl.name;
    // Compiling is recursive through nested copies. If A contains B and B contains A, the second
    // request for A arrives while A is still in loading_ and stops here.
    if (loading_.count(name)) throw LoadError("template '" + name + "' contains itself");
    Json file;
    std::string error;
    bool read;
    if (auto offered = offered_.find(name); offered != offered_.end()) {
        read = parseJson(offered->second, tmpl.file, file, error);
        offered_.erase(offered);   // one compile needs it
    } else {
        read = readJson(tmpl.file, file, error);
    }
    if (!read) throw LoadError(error);
    // Build one copy, compile it into the prototype and let the copy go: no copy reads the
    // file again.
    loading_.insert(name);
    try {
        Builder b(engine_, *this, tmpl.file);
        Object* root = b.buildObject(file, nullptr, Builder::Place{nullptr, 0, nullptr, &name});
        b.setRoots({root});
        b.loadFields();
        // Made only after loadFields(), since it copies the field values and turns the references
        // among the built objects into numbers.
        tmpl.prototype = std::make_unique<Prototype>(*root);   // the built copy goes with b
    } catch (...) {
        // Without this, the next attempt would be mistaken for a template that contains itself.
        loading_.erase(name);
        throw;
    }
    loading_.erase(name);
    return *tmpl.prototype;
}

}  // namespace rollway
