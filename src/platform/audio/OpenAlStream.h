#pragma once
// One voice playing a long clip (the music) from its file: a few short OpenAL buffers queued
// on the voice's source and refilled from the file as they play, so that neither our heap
// nor OpenAL holds the whole track. A loop wraps inside a buffer (the frame after the last
// is the first), so it has no gap. A queue that ran dry (a frame far longer than the queue)
// is refilled and the source started again. The file is opened at each play and each pass
// of a loop; one that went, or that ends before its header said, stops the voice with one
// warning naming the clip. Main thread, with the back end's context current.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/ClipReader.h"

namespace rollway {

class OpenAlStream {
public:
    static constexpr int bufferCount = 4;
    static constexpr double bufferSeconds = 0.25;

    // Streams `clip` (mono or stereo) on `source`, which it takes over until destroyed; the
    // source's loop setting is the stream's, and is the source's again afterwards.
    OpenAlStream(unsigned source, std::shared_ptr<const ClipData> clip);
    ~OpenAlStream();
    OpenAlStream(const OpenAlStream&) = delete;
    OpenAlStream& operator=(const OpenAlStream&) = delete;

    void setLoop(bool loop) { loop_ = loop; }
    void play();     // from the start (the file opened again), also when already playing
    void pause();
    void resume();
    void stop();     // back to the start
    VoiceState state() const;
    double position() const;   // seconds into the clip
    // Refills the buffers that have played and starts a source that ran dry; a stream that
    // played to its end stops. Once a frame.
    void service();
    // The bytes OpenAL holds for this stream.
    std::size_t bytesHeld() const;

private:
    bool open();                   // the file afresh, at its first frame; false (warned) if it went
    void clearQueue();             // stops the source and takes every buffer back
    void unqueuePlayed(std::size_t count);   // the oldest `count` buffers, which have played
    void fillFree();               // queues every free buffer that the file can fill
    bool fill(unsigned buffer);    // false at the end of a clip that does not loop, or on a fault
    void fail(const std::string& reason);   // warns once and stops
    bool drained() const;          // stopped by OpenAL with nothing left to queue
    std::uint64_t queuedFrames() const;

    unsigned source_;
    std::shared_ptr<const ClipData> clip_;
    std::unique_ptr<ClipReader> reader_;
    bool open_ = false;
    bool loop_ = false;
    bool ended_ = false;           // the file is read to its end, and the clip does not loop
    bool warned_ = false;
    VoiceState state_ = VoiceState::stopped;
    std::array<unsigned, bufferCount> buffers_{};
    std::vector<unsigned> free_;
    std::vector<std::size_t> queued_;   // frames of each queued buffer, oldest first
    std::uint64_t frontFrame_ = 0;      // frames played before the oldest queued buffer
    std::vector<std::int16_t> chunk_;
};

}  // namespace rollway
