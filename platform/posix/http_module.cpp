// The HTTP module's entry: the libcurl client (posix/http_client.cpp) for the program that
// loads it. Everything else in the module is hidden.
#include "platform/posix/http_module.h"
#include "version.h"

extern "C" __attribute__((visibility("default"))) const zvu::platform::HttpModule*
zvu_http_module() {
    static constexpr zvu::platform::HttpModule kModule{ZVU_VERSION, &zvu::platform::httpGet};
    return &kModule;
}
