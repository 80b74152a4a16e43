// The progress line of velmor-pack's long steps (packing, checking pictures) on standard error.
// Only a terminal gets it: output that goes to a file or a pipe (scripts, tests) stays exactly as it
// is without it. The line is rewritten in place with "\r" and cleared when the step ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace velmor::pack {

// "checking pictures 120/500" for a step that takes more than a moment: a step's line appears once
// the step has run for `delay`, so quick runs never flash one. Writes nothing unless `terminal`.
class ProgressLine {
public:
    explicit ProgressLine(std::FILE* out, bool terminal, std::chrono::milliseconds delay = std::chrono::milliseconds(500));
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // "<step> <done>/<total>"
    void Count(const std::string& step, uint64_t done, uint64_t total);
    // "<step> <percent>%"
    void Percent(const std::string& step, uint64_t done, uint64_t total);
    // Takes the line off the terminal, if one is shown.
    void Clear();

private:
    void Show(const std::string& step, const std::string& text);

    std::FILE* out_;
    bool terminal_;
    std::chrono::milliseconds delay_;
    std::string step_;  // the step whose line is shown or waited for
    std::chrono::steady_clock::time_point stepStart_;
    size_t shownWidth_ = 0;  // characters on the line now
};

// Whether the stream is a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);

}  // namespace velmor::pack
