#pragma once
// A recogniser for desktops without a microphone and for tests: the line typed while
// listening is the utterance, delivered from Poll() after StopListening.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Speech.h"
#include "platform/backends/PostBox.h"

namespace echogrid::platform {

// Where typed lines come from. TakeLine never blocks: no line yet gives nullopt.
class ILineSource {
public:
    virtual ~ILineSource() = default;
    virtual std::optional<std::string> TakeLine() = 0;
};

// Lines handed over by code (tests, the terminal front end's own reader).
class QueuedLineSource : public ILineSource {
public:
    void Push(std::string line);
    std::optional<std::string> TakeLine() override;
    // No line will follow those already pushed.
    void Close();
    // Closed, and every line taken.
    bool Exhausted();
    // Returns when a line is waiting, the source is closed, or at `until`.
    void WaitForLine(std::chrono::steady_clock::time_point until);

private:
    std::mutex mutex_;
    std::condition_variable pushed_;
    std::deque<std::string> lines_;
    bool closed_ = false;
};

// Lines read from standard input by a background reader.
class StdinLineSource : public ILineSource {
public:
    StdinLineSource();
    std::optional<std::string> TakeLine() override;
    // Standard input has ended and every line it gave was taken.
    bool Exhausted() { return lines_->Exhausted(); }
    void WaitForLine(std::chrono::steady_clock::time_point until) { lines_->WaitForLine(until); }

private:
    // The reader may be blocked in a read at exit; it holds its own share of the lines.
    std::shared_ptr<QueuedLineSource> lines_;
};

class TypedSpeechRecognition : public ISpeechRecognition {
public:
    explicit TypedSpeechRecognition(std::shared_ptr<ILineSource> source);

    void SetRecognitionLanguage(const std::string& languageCode) override;
    void StartListening(const std::string& prompt) override;
    void StopListening() override;
    void Poll() override;

    bool Listening() const { return listening_; }

private:
    std::shared_ptr<ILineSource> source_;
    PostBox posts_;
    bool listening_ = false;
};

}  // namespace echogrid::platform
