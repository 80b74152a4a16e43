// FileSizeLimit: while it lives, no file this process writes may grow past a number of bytes, so a
// write fails part-way as it does on a full disk. The signal the limit raises is ignored meanwhile,
// so the write returns an error instead of ending the test program. Not on Windows, which has no
// such limit.
#pragma once

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>

namespace velmor::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ok_ = getrlimit(RLIMIT_FSIZE, &before_) == 0;
        if (!ok_) return;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = before_;
        limited.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit is in force.
    bool ok() const { return ok_; }

private:
    struct rlimit before_ {};
    void (*oldHandler_)(int) = SIG_DFL;
    bool ok_ = false;
};

}  // namespace velmor::testing
#endif
