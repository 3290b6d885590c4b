#pragma once
// Reads scene and template files (JSON) and builds scene objects from them. Building is
// all or nothing: a malformed file stops with a LoadError naming the file, the place and
// what is wrong, and leaves no object behind. A template is read, checked and compiled into
// a prototype (Prototype.h) once; its copies are clones of that. A template copied in a
// file is compiled when that file is built, as is one the engine is asked for by name; a
// template a field names (a platform list) only when it is first copied or read, so a
// scene that names every environment's platforms compiles those of the one it plays; a
// fault in it is then reported (file and place) by the copy or the read that needed it.
//
// Object entry:   {"name": "Canvas", "tag": "Untagged", "active": true,
//                  "position": [x, y, z], "rotation": [degX, degY, degZ], "scale": [x, y, z],
//                  "behaviours": [{"class": "Button", "fields": {...}}], "children": [...]}
// Template copy:  {"template": "tyre", "name": ..., "position": ..., "active": ...}
// References:     {"object": "Root/Child"} (paths within the same file), {"template": "name"}

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/scene/Template.h"

namespace rollway {

class Engine;
class Object;
class Prototype;

// A parsed scene file, ready to build. Parsing touches no engine state, so it may run on a
// worker thread.
struct ParsedScene {
    std::filesystem::path file;
    std::shared_ptr<const void> json;   // a nlohmann::json
    std::string error;                  // set when the file cannot be read or parsed
    // The files of the templates it names, and of those they name, read ahead: name, text.
    std::vector<std::pair<std::string, std::string>> templates;
};

class SceneLibrary {
public:
    // Nesting limits of a file, far above what our scenes hold (18 levels of lists and
    // objects, 6 of objects) and far below what would exhaust the stack of the loader or of
    // the object tree: deeper files are refused with the place where the limit is passed.
    static constexpr int maxJsonDepth = 100;    // lists and objects within each other
    static constexpr int maxObjectDepth = 32;   // scene objects within each other, template copies included

    SceneLibrary(Engine& engine, std::filesystem::path assetDir);
    ~SceneLibrary();

    std::filesystem::path scenePath(int index) const;
    static ParsedScene parse(const std::filesystem::path& file);
    // The same for a file's text already read; `file` names it in messages.
    static ParsedScene parseText(const std::string& text, const std::filesystem::path& file);
    // The scene parsed and the template files it names (through other templates too) read,
    // for its build to find them ready: the work of a worker thread. Any thread.
    static ParsedScene parseWithTemplates(const std::filesystem::path& file, const std::filesystem::path& templateDir);
    // Texts read ahead (parseWithTemplates) for the compiles of this frame and the next
    // (the new scene's "started" steps); earlier ones go.
    void offer(std::vector<std::pair<std::string, std::string>> texts);
    // The end of a frame: texts offered before the last frame go (a run compiles no more).
    void frameEnded();

    // Builds every object of a parsed scene, not yet handed to the engine. Throws LoadError.
    std::vector<std::unique_ptr<Object>> build(const ParsedScene& scene, std::vector<Object*>& roots);
    // Builds one fresh copy of a template: a clone of its prototype (compiled first if it
    // has not been). Throws LoadError only when that compile fails.
    std::vector<std::unique_ptr<Object>> build(const TemplateData& tmpl, Object*& root);
    // A checked template, compiled once and cached. Throws LoadError.
    TemplateRef templateRef(const std::string& name);
    // A template whose file is there, compiled when first used (see above). Throws LoadError
    // for a name that is not plain or has no file.
    TemplateRef templateNamed(const std::string& name);
    // The template's prototype, compiled now if need be. Throws LoadError.
    const Prototype& compile(const TemplateData& tmpl);

private:
    std::shared_ptr<TemplateData> entry(const std::string& name);

    Engine& engine_;
    std::filesystem::path assetDir_;
    std::unordered_map<std::string, std::shared_ptr<TemplateData>> templates_;
    std::set<std::string> loading_;   // guards against a template that contains itself
    std::unordered_map<std::string, std::string> offered_;   // template texts read ahead, by name
    std::int64_t offeredFrame_ = 0;                           // the frame they were offered in
};

}  // namespace rollway
