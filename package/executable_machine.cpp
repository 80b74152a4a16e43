/*
 * Reads the machine field of a PE file by following the offset in its stub, with each read checked
 * against the file's size or for a short count, and puts the number into words.
 */
#include "package/executable_machine.h"

#include <cstdio>

#include "core/file_io.h"
#include "package/package_files.h"

namespace velmor {
namespace {

// The stub stores the header's offset here.
constexpr uint64_t kHeaderOffsetField = 0x3C;

uint32_t Little(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    // Starts at the highest byte: 4C 01 gives 0x01, then 0x014C.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

bool ReadAt(std::FILE* f, uint64_t offset, unsigned char* out, size_t size) {
    return SeekFile(f, offset) && std::fread(out, 1, size, f) == size;
}

}  // namespace

Result<uint16_t> ReadExecutableMachine(const std::string& path) {
    UniqueFile f = OpenFileUtf8(path, "rb");
    if (!f) return Error("cannot open " + path);
    const int64_t size = FileSizeOf(f.get());
    unsigned char stub[2] = {}, field[4] = {};
    // The offset field ends at 0x3C + 4 = 64, so a smaller file cannot hold it. A negative size
    // fails here too, which makes the later cast to unsigned valid.
    if (size < 64 || !ReadAt(f.get(), 0, stub, 2) || stub[0] != 'M' || stub[1] != 'Z' ||
        !ReadAt(f.get(), kHeaderOffsetField, field, 4))
        return Error("not a Windows program or library: " + path);
    const uint64_t header = Little(field, 4);
    unsigned char pe[6] = {};
    // The sum is 64-bit, so even an offset of 0xFFFFFFFF does not wrap around.
    if (header + sizeof pe > static_cast<uint64_t>(size) || !ReadAt(f.get(), header, pe, sizeof pe) ||
        pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0)
        return Error("not a Windows program or library: " + path);
    return static_cast<uint16_t>(Little(pe + 4, 2));
}

std::string MachineName(uint16_t machine) {
    if (machine == kMachineX86) return "32-bit x86";
    if (machine == kMachineX64) return "64-bit x86-64";
    if (machine == kMachineArm64) return "64-bit ARM64";
    char text[32];
    std::snprintf(text, sizeof text, "machine 0x%04X", machine);
    return text;
}

}  // namespace velmor
