/*
 * Turns WinHTTP's status callbacks for a request into fields of its RequestState and wakes the
 * thread waiting in Fetch::wait. As the request is about to go out, the server's certificate is
 * judged, and a refusal makes the waiter close the request. Completions and errors set done; other
 * notices only leave facts to read later. The waiter clears the last step's results before
 * starting the next, so one step at a time may be under way.
 */
#include "platform/win32/http_request_state.h"

namespace zvu::platform {

namespace {

// Our verdict on the certificate of the connection the request is about to go out on.
void judgeCertificate(HINTERNET request, RequestState& state) {
    PCCERT_CONTEXT certificate = nullptr;
    DWORD size = sizeof certificate;
    // Stays refused when WinHTTP hands over no certificate, so a failed query cannot pass.
    HttpCause verdict = HttpCause::CertificateRefused;
    if (::WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &certificate, &size) &&
        certificate) {
        verdict = checkServerCertificate(certificate, state.host,
                                         static_cast<HCERTSTORE>(state.extraRoots.get()));
        ::CertFreeCertificateContext(certificate);
    }
    // Locked only after the check, so the waiter can still act on its limits meanwhile.
    std::lock_guard lock(state.mutex);
    state.certificateVerdict = verdict;
}

} // namespace

void CALLBACK onRequestStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                              DWORD length) {
    // The callback is set on the session, so it also runs for handles given no holder.
    if (context == 0)
        return;
    auto* holder = reinterpret_cast<StateHolder*>(context);
    if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
        // Drops only the callback's share; a Call still holding the state keeps it alive.
        delete holder;
        return;
    }
    RequestState& state = **holder;
    // Must run before the lock below: judgeCertificate takes the same non-recursive mutex.
    if (status == WINHTTP_CALLBACK_STATUS_SENDING_REQUEST && state.checkCertificate)
        judgeCertificate(handle, state);
    {
        std::lock_guard lock(state.mutex);
        switch (status) {
        case WINHTTP_CALLBACK_STATUS_SENDING_REQUEST:
            state.connected = true;
            break;
        case WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED:
            if (!info || length < sizeof(DWORD))
                break;
            // Receives of 1000 and 500 bytes before the headers are complete give headBytes 1500;
            // after that, only a receive of 0 matters.
            if (!state.headersArrived)
                state.headBytes += *static_cast<DWORD*>(info);
            else if (*static_cast<DWORD*>(info) == 0)
                state.closedByServer = true;
            break;
        case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
            if (info && length >= sizeof(DWORD))
                state.secureFailureFlags = *static_cast<DWORD*>(info);
            break;
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
            state.done = true;
            break;
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
            state.headersArrived = true;
            state.done = true;
            break;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
            state.available = info && length >= sizeof(DWORD) ? *static_cast<DWORD*>(info) : 0;
            state.done = true;
            break;
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
            state.readBytes = length;
            state.done = true;
            break;
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
            state.error = info ? static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError
                               : ERROR_WINHTTP_INTERNAL_ERROR;
            state.done = true;
            break;
        default:
            return;
        }
    }
    state.changed.notify_all();
}

} // namespace zvu::platform
