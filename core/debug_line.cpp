/*
 * Passes each debug line to the one installed writer, kept in a function-local static that starts
 * null.
 */
#include "core/debug_line.h"

namespace velmor {
namespace {

DebugLineWriter& Writer() {
    static DebugLineWriter writer = nullptr;
    return writer;
}

}  // namespace

void InstallDebugLineWriter(DebugLineWriter writer) { Writer() = writer; }

void DebugLine(const std::string& line) {
    if (Writer() != nullptr) Writer()(line);
}

}  // namespace velmor
