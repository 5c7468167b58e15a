#pragma once

#include "platform/descriptor.h"

#include <cerrno>
#include <string_view>
#include <utility>

namespace zvu::platform {

// Calls call() again while it fails with EINTR (a signal arrived before it did anything).
// For calls that report failure as -1; close() does not belong here (see Descriptor).
template <class Call> auto retryOnInterrupt(Call call) {
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

// open(2), retried on EINTR.
Descriptor openDescriptor(const char* path, int flags, unsigned mode = 0);

// Writes all of data to a blocking descriptor, retrying on EINTR and short writes. False
// with errno set when a write fails; a write of 0 bytes counts as EIO.
bool writeAll(int fd, std::string_view data);

} // namespace zvu::platform
