#pragma once

#include "platform/http_client.h"
#include "platform/win32/http_certificates.h"

#include <windows.h>
#include <winhttp.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zvu::platform {

// What WinHTTP's status callback reports of one request, shared with the caller that waits
// for it. The request's context holds it until the request's handle closes, so a request
// abandoned at a limit may finish in WinHTTP's thread without touching freed memory.
struct RequestState {
    std::mutex mutex;
    std::condition_variable changed;
    // The step the caller waits for is done (send, headers, one read).
    bool done = false;
    DWORD error = 0;     // the step failed with this
    DWORD available = 0; // of the last query for data
    DWORD readBytes = 0; // of the last read
    // The request is about to go out: the connection, and its TLS handshake, stand.
    bool connected = false;
    bool headersArrived = false;
    std::size_t headBytes = 0; // received up to the headers
    // A receive of 0 bytes after the headers: the server closed the connection.
    bool closedByServer = false;
    DWORD secureFailureFlags = 0;

    // Checked here, in the callback, when the request goes out; a verdict ends the wait.
    bool checkCertificate = false;
    std::wstring host;
    SharedStore extraRoots;
    std::optional<HttpCause> certificateVerdict;

    std::vector<char> buffer = std::vector<char>(64 << 10);
};

using StateHolder = std::shared_ptr<RequestState>;

// The status callback of every request: its context is a heap StateHolder, freed here when
// the request's handle closes.
void CALLBACK onRequestStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                              DWORD length);

} // namespace zvu::platform
