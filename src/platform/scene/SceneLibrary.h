#pragma once
// Reads scene and template files (JSON) and builds scene objects from them. Building is
// all or nothing: a malformed file stops with a LoadError naming the file, the place and
// what is wrong, and leaves no object behind. A template is read, checked and compiled into
// a prototype (Prototype.h) the first time it is named; its copies are clones of that.
//
// Object entry:   {"name": "Canvas", "tag": "Untagged", "active": true,
//                  "position": [x, y, z], "rotation": [degX, degY, degZ], "scale": [x, y, z],
//                  "behaviours": [{"class": "Button", "fields": {...}}], "children": [...]}
// Template copy:  {"template": "tyre", "name": ..., "position": ..., "active": ...}
// References:     {"object": "Root/Child"} (paths within the same file), {"template": "name"}

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/Template.h"

namespace rollway {

class Engine;
class Object;

// A parsed scene file, ready to build. Parsing touches no engine state, so it may run on a
// worker thread.
struct ParsedScene {
    std::filesystem::path file;
    std::shared_ptr<const void> json;   // a nlohmann::json
    std::string error;                  // set when the file cannot be read or parsed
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

    // Builds every object of a parsed scene, not yet handed to the engine. Throws LoadError.
    std::vector<std::unique_ptr<Object>> build(const ParsedScene& scene, std::vector<Object*>& roots);
    // Builds one fresh copy of a template: a clone of its prototype, which cannot fail.
    std::vector<std::unique_ptr<Object>> build(const TemplateData& tmpl, Object*& root);
    // A checked template, compiled once and cached. Throws LoadError.
    TemplateRef templateRef(const std::string& name);

private:
    Engine& engine_;
    std::filesystem::path assetDir_;
    std::unordered_map<std::string, std::shared_ptr<TemplateData>> templates_;
    std::set<std::string> loading_;   // guards against a template that contains itself
};

}  // namespace rollway
