// The processor a Windows program or library is built for, read from its PE header (the "MZ" stub,
// the "PE\0\0" signature at the offset the stub names, then the machine field). The builder and the
// package check compare the runtime with the MPEG decoder library they pack: the runtime loads the
// library into its own process, so a library of the other architecture never plays.
// A packaged screensaver still begins with its runtime, so its header answers for the runtime.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"

namespace velmor {

// The machine field values of the architectures the runtime is built for, and of ARM64 (a library
// built for it is named in messages).
constexpr uint16_t kMachineX86 = 0x014C;
constexpr uint16_t kMachineX64 = 0x8664;
constexpr uint16_t kMachineArm64 = 0xAA64;

// The machine field of the PE file at path; an Error when the file is no Windows program or library
// (no "MZ", a header offset outside the file, no "PE\0\0").
Result<uint16_t> ReadExecutableMachine(const std::string& path);
// A name for messages: "32-bit x86", "64-bit x86-64", or the field in hexadecimal.
std::string MachineName(uint16_t machine);

}  // namespace velmor
