// Clips read ahead on a worker thread while a windowed game opens its window: the same
// sounds as a load on the spot, of a long clip only its header, and a file that is no clip
// still reported once, by the load that asks for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "AudioTestSupport.h"
#include "platform/core/Log.h"

namespace rollway::test {
namespace {

TEST(ClipsAhead, ClipsReadAheadAreTheFilesAndABadFileIsReportedByItsLoad) {
    ClipFolder clips;
    clips.tone("music", 1.5);
    clips.tone("click", 0.05, 880);
    clips.tone("longMusic", 24);   // 1 MiB at 16 bits and more
    std::ofstream(clips.path() / "broken.wav") << "not a wave file";
    PcmSound expected;
    std::string error;
    ASSERT_TRUE(readWav(clips.path() / "music.wav", expected, error)) << error;
    Log::clearHistory();

    AudioClip::loadAllAhead();
    AudioClip::loadAllAhead();   // already reading: nothing more
    AudioClip::finishLoadsAhead();
    for (const char* name : {"music.wav", "click.wav", "broken.wav", "longMusic.wav"}) std::filesystem::remove(clips.path() / name);

    AudioClip music = AudioClip::load("music");   // read before its file went
    ASSERT_TRUE(music);
    EXPECT_EQ(music.data()->sound.samples, expected.samples);
    EXPECT_NEAR(AudioClip::load("click").length(), 0.05, 1e-3);
    AudioClip longMusic = AudioClip::load("longMusic");
    ASSERT_TRUE(longMusic);
    EXPECT_TRUE(longMusic.data()->streamed);
    EXPECT_TRUE(longMusic.data()->sound.samples.empty());
    EXPECT_NEAR(longMusic.length(), 24, 1e-3);
    EXPECT_FALSE(music.data()->streamed);
    EXPECT_TRUE(Log::history().empty()) << "the reading ahead logs nothing";

    EXPECT_FALSE(AudioClip::load("broken"));
    EXPECT_FALSE(AudioClip::load("broken"));
    int reports = 0;
    for (const auto& line : Log::history()) reports += line.find("'broken'") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace rollway::test
