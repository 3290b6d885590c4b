// The clips' loudness as ffmpeg's EBU R128 meter (the ebur128 filter) hears it: the music
// at about -16 LUFS integrated, no effect louder than about -12 LUFS, and no true peak
// above -1 dBTP. Measured on the sound the game plays: each clip's file in the game's audio
// folder (the music as Ogg Vorbis) decoded by the game's own reader. Each effect is measured with silence after it to fill a second, so a click
// shorter than the meter's 400 ms block is measured inside one.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>

#include "AudioTestSupport.h"
#include "platform/audio/ClipReader.h"

namespace rollway::test {
namespace {

struct Loudness { double integrated, truePeak; };

// "ffmpeg … ebur128" on one file; nullopt when ffmpeg cannot be run or says nothing.
std::optional<Loudness> measure(const std::filesystem::path& file, std::string& output) {
    std::string command = "ffmpeg -hide_banner -nostats -nostdin -i '" + file.string() +
                          "' -filter_complex apad=whole_dur=1,ebur128=peak=true -f null - 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) output.append(buf.data(), n);
    if (pclose(pipe) != 0) return std::nullopt;
    // The summary at the end: "I: -16.0 LUFS" … "Peak: -5.5 dBFS".
    auto summary = output.rfind("Summary:");
    if (summary == std::string::npos) return std::nullopt;
    auto after = [&](const char* key) -> std::optional<double> {
        auto at = output.find(key, summary);
        if (at == std::string::npos) return std::nullopt;
        std::istringstream in(output.substr(at + std::string(key).size()));
        double v;
        if (!(in >> v)) return std::nullopt;
        return v;
    };
    auto i = after(" I:"), p = after("Peak:");
    if (!i || !p) return std::nullopt;
    return Loudness{*i, *p};
}

struct Bounds { const char* name; double lowest, highest; };

// The file the game plays for a clip: the long clips as Ogg Vorbis, the others as WAV.
std::filesystem::path gameFile(const std::string& name) {
    const std::filesystem::path folder = ROLLWAY_AUDIO_DIR;
    return std::filesystem::exists(folder / (name + ".ogg")) ? folder / (name + ".ogg") : folder / (name + ".wav");
}

TEST(ClipLoudness, MusicAtMinusSixteenEffectsNoLouderThanMinusTwelveAndPeaksBelowMinusOne) {
    ASSERT_EQ(std::system("ffmpeg -version > /dev/null 2>&1"), 0) << "ffmpeg is missing: scripts/setup installs it";
    const Bounds clips[] = {
        {"MainMenu", -17, -15},     {"Game2", -17, -15},       {"UiClick", -30, -12},     {"tapToStart", -30, -12},
        {"rewardClaimed", -30, -12}, {"respawner", -30, -12},  {"LevelClear", -30, -12},  {"coinPickUp", -30, -12},
        {"magnetPickUp", -30, -12}, {"coin2xPickUp", -30, -12}, {"jumperPickUp", -30, -12}, {"batteryPickUp", -30, -12},
        {"LevelLost", -30, -12},    {"laneWhoosh", -30, -12},  {"landingThud", -30, -12}, {"impact", -30, -12},
        {"powerDown", -30, -12},    {"purchase", -30, -12},    {"rolling", -30, -18},
    };
    TempDir decodedDir;
    std::ostringstream figures;
    figures << std::fixed << std::setprecision(1);
    for (const Bounds& c : clips) {
        SCOPED_TRACE(c.name);
        std::string output, error;
        PcmSound decoded;
        ASSERT_TRUE(readClip(gameFile(c.name), decoded, error)) << error;
        const auto file = decodedDir.path() / (std::string(c.name) + ".wav");
        ASSERT_TRUE(writeWav(file, decoded));
        auto heard = measure(file, output);
        ASSERT_TRUE(heard) << output;
        figures << "  " << c.name << ": " << heard->integrated << " LUFS, true peak " << heard->truePeak << " dBTP\n";
        EXPECT_GE(heard->integrated, c.lowest);
        EXPECT_LE(heard->integrated, c.highest);
        EXPECT_LE(heard->truePeak, -1.0);
    }
    std::cout << "clip loudness (ffmpeg ebur128):\n" << figures.str();
}

}  // namespace
}  // namespace rollway::test
