// What the monitors show while the show runs, as the settings say it: the monitor mode (MonitorMode,
// or ImageSameMonitor where the file has no MonitorMode) and the monitors that stay black
// (MonitorsBlack, a list of the numbers the system's display settings give the monitors).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ini_store.h"

namespace velmor {

constexpr uint8_t kMonitorModeSame = 0;    // the same picture on every monitor
constexpr uint8_t kMonitorModeAcross = 1;  // one picture across all monitors
constexpr uint8_t kMonitorModeEach = 2;    // each monitor its own show

// The highest monitor number MonitorsBlack may name; no desktop has more monitors.
constexpr int32_t kMonitorNumberMax = 64;

// The mode the show runs in: MonitorMode when the file gives one within 0..2, otherwise what
// ImageSameMonitor has always meant (set: the same picture, clear: one picture across all), so a
// settings file written before MonitorMode shows what it showed.
uint8_t EffectiveMonitorMode(const IniStore& file, bool imageSameMonitor);

// MonitorsBlack read: numbers 1..kMonitorNumberMax separated by commas, spaces or semicolons, in
// the order given, each once. Tokens that are no such number are left out and listed in `skipped`
// when given.
std::vector<int32_t> ParseMonitorNumbers(const std::string& text, std::vector<std::string>* skipped = nullptr);

}  // namespace velmor
