// rollway_clipgen OUTPUT_DIR: synthesises every audio clip of the game into OUTPUT_DIR as
// 16-bit, 44.1 kHz WAV files (<name>.wav). Run by the build; the same program always writes
// the same bytes.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <system_error>

#include "Clips.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rollway_clipgen OUTPUT_DIR\n");
        return 2;
    }
    auto started = std::chrono::steady_clock::now();
    auto music = std::async(std::launch::async, clipgen::makeMusic);
    std::vector<clipgen::Clip> clips = clipgen::makeEffects();
    for (auto& m : music.get()) clips.push_back(std::move(m));

    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const auto& c : clips) {
        // Written aside and renamed, so a reader never sees half a file.
        std::filesystem::path file = dir / (c.name + ".wav");
        std::filesystem::path part = dir / (c.name + ".wav.part");
        if (!rollway::writeWav(part, c.sound)) {
            std::fprintf(stderr, "rollway_clipgen: cannot write %s\n", part.c_str());
            return 1;
        }
        std::filesystem::rename(part, file, ec);
        if (ec) {
            std::fprintf(stderr, "rollway_clipgen: cannot write %s: %s\n", file.c_str(), ec.message().c_str());
            return 1;
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("rollway_clipgen: %zu clips in %.2f s into %s\n", clips.size(), seconds, dir.c_str());
    return 0;
}
