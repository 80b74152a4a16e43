// Feeds arbitrary command lines through the argument splitter and the switch reader; the result must
// always be a valid run mode, and a host window only comes with /p or /a.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmor;
    std::string line(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args = SplitCommandLine(line);
    if (!args.empty()) args.erase(args.begin());
    CommandLineSwitches s = ReadCommandLine(args);
    int mode = static_cast<int>(s.runMode);
    if (mode < 1 || mode > 5) std::abort();
    if (s.hostWindow != 0 && s.runMode != RunMode::Preview && s.runMode != RunMode::Password) std::abort();
    (void)SaverVariantOf(line);
    StartupState st;
    st.runMode = s.runMode;
    st.hostWindow = s.hostWindow;
    (void)PlanDispatch(st);
    return 0;
}
