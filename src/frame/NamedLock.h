#pragma once
// A machine-wide named lock: flock on a lock file in the data folder. Waits without a time
// limit; released when the object goes. Also serialises threads of one process, since each
// object opens the file anew.
#include <string>

namespace numsieve {

class TNamedLock {
public:
    explicit TNamedLock(const std::string& name);
    ~TNamedLock();
    TNamedLock(const TNamedLock&) = delete;
    TNamedLock& operator=(const TNamedLock&) = delete;
    // False when the lock file could not be opened; the caller then runs unserialised.
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace numsieve
