// Per-frame cost of the shred, speckle, square, triangle, sweep, turning, blind, grid, push, fade and
// pivot styles at 1920 x 1080, as multiples of one frame copy (memcpy of the same 24-bit frame)
// measured in the same run: the "copies" counter. A frame is composed whole through the component
// (old picture drawn, region built, picture drawn through it). Times are the thread's processor
// time, so other programs on a busy machine do not count. Goals: shred, speckle, square,
// triangle, sweep, turning, blind and grid styles <= 8; push <= 6; fade <= 8; pivot <= 25.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "display/main_thread_queue.h"
#include "display/velmor_screen.h"

namespace {

using namespace velmor;

using namespace velmor::bench;

void BM_FrameCopy(benchmark::State& state) { TimeFrameCopies(state); }
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

// Whole frames of one style over a transition at Step 4.
void BM_Style(benchmark::State& state) { TimeStyleFrames(state, /*paintOld=*/true); }
BENCHMARK(BM_Style)
    ->ArgName("style")
    ->Arg(65)   // shred from right
    ->Arg(67)   // shred out from middle
    ->Arg(100)  // shred from bottom and right: rows and columns
    ->Arg(108)  // shred from centre
    ->Arg(109)  // shred to centre
    ->Arg(123)  // speckle from right: thousands of cells
    ->Arg(125)  // speckle from bottom
    ->Arg(127)  // random squares: up to 4,800 squares
    ->Arg(110)  // diagonal reveal
    ->Arg(114)  // diagonal sweep, two triangles
    ->Arg(116)  // starburst, four triangles
    ->Arg(117)  // triangle grid, a hundred triangles
    ->Arg(143)  // sweep clockwise
    ->Arg(149)  // rotational rectangle
    ->Arg(150)  // rotational star
    ->Arg(136)  // blind vertically
    ->Arg(137)  // blind horizontally
    ->Arg(138)  // uneven blind from left
    ->Arg(142)  // rectangular shred
    ->Arg(145)  // rectangle bands and blinds
    ->Arg(147)
    ->Arg(128)  // push right
    ->Arg(130)  // push and squeeze right
    ->Arg(132)  // push down
    ->Arg(134)  // push and squeeze down
    ->Arg(118)  // fade
    ->Arg(119)  // pivot from top left
    ->Arg(122)  // pivot from bottom right
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
