#include "progress_line.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velmor::pack {

ProgressLine::ProgressLine(std::FILE* out, bool terminal, std::chrono::milliseconds delay)
    : out_(out), terminal_(terminal), delay_(delay) {}

void ProgressLine::Count(const std::string& step, uint64_t done, uint64_t total) {
    Show(step, step + " " + std::to_string(done) + "/" + std::to_string(total));
}

void ProgressLine::Percent(const std::string& step, uint64_t done, uint64_t total) {
    const uint64_t percent = total == 0 ? 100 : done >= total ? 100 : done * 100 / total;
    Show(step, step + " " + std::to_string(percent) + "%");
}

void ProgressLine::Show(const std::string& step, const std::string& text) {
    if (!terminal_) return;
    const auto now = std::chrono::steady_clock::now();
    if (step != step_) {
        step_ = step;
        stepStart_ = now;
    }
    if (now - stepStart_ < delay_) return;
    std::string line = "velmor-pack: " + text;
    // A shorter line than the one shown covers the rest of it.
    if (line.size() < shownWidth_) line.append(shownWidth_ - line.size(), ' ');
    std::fputs(("\r" + line).c_str(), out_);
    std::fflush(out_);
    shownWidth_ = line.size();
}

void ProgressLine::Clear() {
    if (shownWidth_ == 0) return;
    std::fputs(("\r" + std::string(shownWidth_, ' ') + "\r").c_str(), out_);
    std::fflush(out_);
    shownWidth_ = 0;
}

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

}  // namespace velmor::pack
