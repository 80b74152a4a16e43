#include "platform/win32/single_instance.h"

#include "platform/win32/unicode.h"

namespace velmor::win32 {

const char* const kInstanceMutexName = "tolvenmarkscreensaverimage";

SingleInstanceLock::SingleInstanceLock(const std::string& name) {
    mutex_.reset(CreateMutexW(nullptr, FALSE, Wide(name).c_str()));
    const DWORD error = GetLastError();
    if (!mutex_) return;  // no mutex at all: the system refused; behave as a second copy
    if (error == ERROR_ALREADY_EXISTS) {
        mutex_.reset();
        return;
    }
    first_ = true;
}

}  // namespace velmor::win32
