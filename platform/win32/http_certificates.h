#pragma once

#include "platform/http_client.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincrypt.h>

#include <memory>
#include <string>

namespace zvu::platform {

// A certificate store of our own, closed when the last holder lets go: a request that was
// abandoned at a limit may still check a certificate against it from WinHTTP's thread.
using SharedStore = std::shared_ptr<void>;

// The certificates of a PEM file in a store in memory; empty when the file cannot be read or
// holds none.
SharedStore loadPemStore(const std::string& path);

// Whether a server's certificate is to be trusted for host: a chain to the system's roots,
// or else to one of extraRoots (when given, taken as the only roots for that chain), with
// the host name, the dates and the usage checked either way. None when trusted, else why not.
HttpCause checkServerCertificate(PCCERT_CONTEXT certificate, const std::wstring& host,
                                 HCERTSTORE extraRoots);

// The reason WinHTTP's secure-failure flags give, or None when they name no certificate.
HttpCause causeOfSecureFailure(DWORD flags);

} // namespace zvu::platform
