// Fuzzes the scene loader: the input is the text of a scene file. Every input ends in a
// built scene or in a LoadError that names the file; nothing else may escape, nothing crash.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzWorld.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneLibrary.h"

using namespace rollway;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SceneLibrary library(fuzz::engine(), ROLLWAY_ASSET_DIR);   // the shipped templates, compiled once
    ParsedScene scene = SceneLibrary::parseText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    std::vector<Object*> roots;
    try {
        std::vector<std::unique_ptr<Object>> objects = library.build(scene, roots);
        if (roots.size() > objects.size()) std::abort();   // every root is one of the objects built
    } catch (const LoadError& e) {
        if (!fuzz::namesFile(e.what(), "fuzz.json")) std::abort();
    }
    return 0;
}
