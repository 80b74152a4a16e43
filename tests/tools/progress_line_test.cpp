// The progress line of velmor-pack's long steps: on a terminal it is rewritten in place and leaves
// nothing behind; anywhere else (files, pipes: what scripts and tests read) nothing at all is
// written.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "progress_line.h"

namespace velmor {
namespace {

using pack::ProgressLine;

// Everything written to the stream.
std::string Written(std::FILE* f) {
    // Flushing before the move to the start lets the same stream, just written, be read back.
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buffer[256];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
    return text;
}

// Clearing returns to the first column, overwrites `width` characters with spaces and returns
// again, so the cursor ends at the start of an empty line.
std::string Blank(size_t width) { return "\r" + std::string(width, ' ') + "\r"; }

TEST(ProgressLine, ShowsOnlyOnATerminalAndClearsItsLine) {
    using std::chrono::hours;
    using std::chrono::milliseconds;
    const struct Case {
        const char* story;
        bool terminal;
        milliseconds delay;
        std::function<void(ProgressLine&)> run;
        std::string expected;
    } cases[] = {
        {"a file or a pipe gets nothing", false, milliseconds(0),
         [](ProgressLine& p) {
             // With no delay, only the terminal flag can keep this count from being written.
             p.Count("checking pictures", 1, 3);
             p.Clear();
         },
         ""},
        {"counts rewritten in place, then cleared", true, milliseconds(0),
         [](ProgressLine& p) {
             p.Count("checking pictures", 9, 10);
             p.Count("checking pictures", 10, 10);
             // The blank is as wide as the last text: 13 for the prefix, 18 for the label and its
             // space, 5 for 10/10, 36 in all.
             p.Clear();
         },
         "\rvelmor-pack: checking pictures 9/10\rvelmor-pack: checking pictures 10/10" + Blank(36)},
        {"a shorter line covers the longer one before it", true, milliseconds(0),
         [](ProgressLine& p) {
             p.Percent("packing", 1, 2);
             // 2 of 1000 is 0.2 percent, shown as 0%; one trailing space covers the last character
             // of the 24 wide 50% line.
             p.Percent("packing", 2, 1000);
         },
         "\rvelmor-pack: packing 50%\rvelmor-pack: packing 0% " + Blank(24)},
        {"a step quicker than the delay shows nothing", true, hours(1),
         [](ProgressLine& p) {
             p.Count("checking pictures", 1, 3);
             p.Clear();
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
        ASSERT_TRUE(out);
        {
            // The inner scope destroys the line before the stream is read: the packing case never
            // calls Clear, so its final blank comes from the destructor.
            ProgressLine line(out.get(), c.terminal, c.delay);
            c.run(line);
        }
        EXPECT_EQ(Written(out.get()), c.expected);
    }
}

}  // namespace
}  // namespace velmor
