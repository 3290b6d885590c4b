// The long clips as the game stores them, Ogg Vorbis made at build time from the generator's
// WAV files: the game finds them by name, streams them whole (every frame, the loop's length
// kept), and they sound like what the generator made. A damaged file is a clear error.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "AudioTestSupport.h"
#include "platform/audio/ClipReader.h"

namespace rollway::test {
namespace {

const std::filesystem::path gameFolder = ROLLWAY_AUDIO_DIR;
const std::filesystem::path generated = ROLLWAY_CLIPGEN_OUT;

TEST(VorbisClips, TheMusicIsStoredCompressedAndDecodesToWhatTheGeneratorMade) {
    for (const char* name : {"MainMenu", "Game2"}) {
        SCOPED_TRACE(name);
        const auto ogg = gameFolder / (std::string(name) + ".ogg");
        ASSERT_TRUE(std::filesystem::exists(ogg));
        EXPECT_FALSE(std::filesystem::exists(gameFolder / (std::string(name) + ".wav"))) << "the PCM copy is not shipped";
        const auto wav = generated / (std::string(name) + ".wav");
        EXPECT_LT(std::filesystem::file_size(ogg) * 5, std::filesystem::file_size(wav));
        PcmSound made, played;
        std::string error;
        ASSERT_TRUE(readWav(wav, made, error)) << error;
        ASSERT_TRUE(readClip(ogg, played, error)) << error;
        EXPECT_EQ(played.sampleRate, made.sampleRate);
        EXPECT_EQ(played.channels, made.channels);
        EXPECT_EQ(played.frames(), made.frames()) << "a loop's length is its music's";
        // What the encoder lost, against the music's own level.
        double signal = 0, noise = 0;
        std::size_t n = std::min(made.samples.size(), played.samples.size());
        for (std::size_t i = 0; i < n; ++i) {
            double a = made.samples[i], b = played.samples[i];
            signal += a * a;
            noise += (a - b) * (a - b);
        }
        EXPECT_GT(10 * std::log10(signal / std::max(noise, 1.0)), 20.0) << "signal to coding noise, dB";
    }
}

TEST(VorbisClips, TheGameStreamsTheMusicFromItsOggFile) {
    AudioClip::clearCache();
    AudioClip music = AudioClip::load("MainMenu");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music.data()->streamed);
    EXPECT_EQ(AudioClip::file(*music.data()).extension(), ".ogg");
    PcmSound made;
    std::string error;
    ASSERT_TRUE(readWav(generated / "MainMenu.wav", made, error)) << error;
    EXPECT_NEAR(music.length(), made.seconds(), 1e-6);
    // Read as a stream does, a stretch at a time, round again after a rewind.
    auto reader = ClipReader::forFile(AudioClip::file(*music.data()));
    ASSERT_TRUE(reader->open(AudioClip::file(*music.data()), error)) << error;
    std::vector<std::int16_t> chunk(4096 * 2);
    std::size_t frames = 0;
    while (std::size_t got = reader->read(chunk.data(), 4096)) frames += got;
    EXPECT_TRUE(reader->error().empty()) << reader->error();
    EXPECT_TRUE(reader->atEnd());
    EXPECT_EQ(frames, made.frames());
    reader->rewind();
    EXPECT_EQ(reader->frame(), 0u);
    EXPECT_EQ(reader->read(chunk.data(), 4096), 4096u);
    AudioClip::clearCache();
}

TEST(VorbisClips, ADamagedOrMissingOggIsAClearErrorNotACrash) {
    ClipFolder folder;
    const auto good = gameFolder / "Game2.ogg";
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"not Vorbis at all", "OggS but not really a stream"},
        {"empty", ""},
        {"only its headers", bytes.substr(0, 4000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = folder.path() / "broken.ogg";
        std::ofstream(file, std::ios::binary) << c.content;
        PcmSound s;
        std::string error;
        EXPECT_FALSE(readClip(file, s, error));
        EXPECT_NE(error.find("broken.ogg"), std::string::npos) << error;
        AudioClip::clearCache();
        EXPECT_FALSE(AudioClip::load("broken")) << "a clip that cannot be read plays nothing";
    }
    std::string error;
    PcmSound s;
    EXPECT_FALSE(readClip(folder.path() / "absent.ogg", s, error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace rollway::test
