// httpGet for zvufetch: the libcurl client is a module of its own, loaded on the first request.
// libcurl's dependency tree (two TLS libraries, Kerberos, LDAP, SSH, ...) costs more to map and
// start than a run that takes its cached copy spends on all its own work, and more memory than
// the copy itself.
#include "platform/http_client.h"
#include "platform/posix/http_module.h"
#include "version.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifndef ZVU_HTTP_MODULE_NAME
#error "ZVU_HTTP_MODULE_NAME must be defined by the build"
#endif
#ifndef ZVU_HTTP_MODULE_FROM_BINDIR
#error "ZVU_HTTP_MODULE_FROM_BINDIR must be defined by the build"
#endif

namespace zvu::platform {

namespace {

// The directory of the running program, with its trailing slash; empty when unknown.
std::string programDirectory() {
    std::vector<char> path(4096);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    const std::string program(path.data(), static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

struct LoadedModule {
    const HttpModule* module = nullptr;
    std::string error;
};

// Where the installation puts it, relative to the program's directory so that any prefix
// works; else beside the program, as in the build tree.
LoadedModule load() {
    LoadedModule loaded;
    const std::string directory = programDirectory();
    if (directory.empty()) {
        loaded.error = "cannot tell where zvufetch is (/proc/self/exe)";
        return loaded;
    }
    const std::string installed =
        std::filesystem::path(directory + ZVU_HTTP_MODULE_FROM_BINDIR).lexically_normal().string();
    const std::string candidates[] = {installed, directory + ZVU_HTTP_MODULE_NAME};
    void* handle = nullptr;
    for (const std::string& path : candidates) {
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            loaded.error = "cannot load " + path + ": " + (why ? why : "unknown error");
            return loaded;
        }
        break;
    }
    if (handle == nullptr) {
        loaded.error = "no HTTP module " + installed + " (zvufetch is not installed whole)";
        return loaded;
    }
    const auto entry = reinterpret_cast<HttpModuleEntry>(::dlsym(handle, kHttpModuleEntry));
    const HttpModule* module = entry ? entry() : nullptr;
    if (module == nullptr || module->get == nullptr) {
        loaded.error = std::string("the HTTP module has no ") + kHttpModuleEntry;
        return loaded;
    }
    if (module->version == nullptr || std::strcmp(module->version, ZVU_VERSION) != 0) {
        loaded.error = std::string("the HTTP module is of version ") +
                       (module->version ? module->version : "?") + ", zvufetch of " + ZVU_VERSION;
        return loaded;
    }
    loaded.module = module;
    return loaded; // stays loaded until the program ends
}

} // namespace

HttpResponse httpGet(const HttpRequest& request) {
    // Once per process: function-local statics are initialised once, thread-safely.
    static const LoadedModule loaded = load();
    if (loaded.module == nullptr) {
        HttpResponse response;
        setFailure(response, {HttpCause::Internal, loaded.error}, request);
        return response;
    }
    return loaded.module->get(request);
}

} // namespace zvu::platform
