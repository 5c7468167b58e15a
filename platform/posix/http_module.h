#pragma once

// The seam between zvufetch and its HTTP module (libcurl's side, loaded when a source is first
// asked; posix/http_on_demand.cpp). Both are built from this tree together, so the types are
// the program's own; the version makes sure a module left from another build is not taken.

#include "platform/http_client.h"

namespace zvu::platform {

struct HttpModule {
    const char* version; // the project's version the module was built as
    HttpResponse (*get)(const HttpRequest& request);
};

// The one symbol the module exports: extern "C" const HttpModule* zvu_http_module().
inline constexpr const char* kHttpModuleEntry = "zvu_http_module";
using HttpModuleEntry = const HttpModule* (*)();

} // namespace zvu::platform
