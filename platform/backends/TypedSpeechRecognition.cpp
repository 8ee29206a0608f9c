/*
 * Feeds typed lines into the speech recognition interface. Lines enter a mutex-guarded queue, from
 * a detached reader thread in the case of standard input; StopListening takes at most one and
 * posts the outcome, which Poll then raises.
 */
#include "platform/backends/TypedSpeechRecognition.h"

#include <iostream>
#include <thread>
#include <utility>

namespace echogrid::platform {
namespace {

std::string Trim(const std::string& text) {
    // Text of nothing but whitespace gives an empty string; "  yes \r" gives "yes".
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

void QueuedLineSource::Push(std::string line) {
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    // Notified after the lock is released, so a woken waiter need not block on it again.
    pushed_.notify_all();
}

std::optional<std::string> QueuedLineSource::TakeLine() {
    std::lock_guard lock(mutex_);
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

void QueuedLineSource::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    pushed_.notify_all();
}

bool QueuedLineSource::Exhausted() {
    std::lock_guard lock(mutex_);
    // Closing alone is not enough, as lines pushed before it can still be taken.
    return closed_ && lines_.empty();
}

void QueuedLineSource::WaitForLine(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(mutex_);
    // The predicate covers a line pushed before the wait began as well as spurious wakeups. The
    // line is left in the queue for TakeLine.
    pushed_.wait_until(lock, until, [this] { return closed_ || !lines_.empty(); });
}

StdinLineSource::StdinLineSource() : lines_(std::make_shared<QueuedLineSource>()) {
    std::thread([lines = lines_] {
        std::string line;
        while (std::getline(std::cin, line)) lines->Push(line);
        lines->Close();
    }).detach();
}

std::optional<std::string> StdinLineSource::TakeLine() { return lines_->TakeLine(); }

TypedSpeechRecognition::TypedSpeechRecognition(std::shared_ptr<ILineSource> source)
    : source_(std::move(source)) {}

void TypedSpeechRecognition::SetRecognitionLanguage(const std::string&) {}

void TypedSpeechRecognition::StartListening(const std::string&) { listening_ = true; }

void TypedSpeechRecognition::StopListening() {
    if (!listening_) return;
    // Cleared first, so a second stop without a new start posts nothing.
    listening_ = false;
    // No source, no line yet and a blank line all end in the same error.
    std::optional<std::string> line = source_ ? source_->TakeLine() : std::nullopt;
    const std::string text = line ? Trim(*line) : std::string();
    if (text.empty()) {
        posts_.Post([this] { errorReceived("Nothing was typed"); });
    } else {
        // The text is captured by value because the local is gone by the time Poll delivers it.
        posts_.Post([this, text] { resultReceived(text); });
    }
}

void TypedSpeechRecognition::Poll() { posts_.Drain(); }

}  // namespace echogrid::platform
