// Fuzzes the template loader and its compiled prototypes: the input is the text of a
// template file, named by a fresh library beside the shipped templates (so a copy may name
// them too). A template is refused with a LoadError naming its file, or compiled; then its
// copies are clones as deep as the prototype says, and nothing crashes.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "FuzzWorld.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneLibrary.h"

using namespace rollway;
namespace fs = std::filesystem;

namespace {

// An asset folder whose templates/ holds the shipped templates (linked) and the input.
const fs::path& assets() {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("rollway-fuzz-template-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d / "templates");
        for (const auto& e : fs::directory_iterator(fs::path(ROLLWAY_ASSET_DIR) / "templates"))
            fs::create_symlink(e.path(), d / "templates" / e.path().filename());
        std::atexit([] { fs::remove_all(assets()); });
        return d;
    }();
    return dir;
}

std::size_t depthOf(const Object& o) {
    std::size_t deepest = 0;
    for (const Object* c : o.children()) deepest = std::max(deepest, depthOf(*c));
    return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = assets() / "templates" / "fuzzed.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    SceneLibrary library(fuzz::engine(), assets());   // fresh: nothing of the last input is cached
    try {
        TemplateRef tmpl = library.templateRef("fuzzed");
        for (int copy = 0; copy < 2; ++copy) {
            Object* root = nullptr;
            auto objects = library.build(*tmpl.data(), root);
            if (!root || root != objects.front().get() || root->parent()) std::abort();
            if (depthOf(*root) > std::size_t(SceneLibrary::maxObjectDepth)) std::abort();
        }
    } catch (const LoadError& e) {
        if (!fuzz::namesFile(e.what(), "fuzzed")) std::abort();
    }
    return 0;
}
