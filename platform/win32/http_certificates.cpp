/*
 * Judges a server's certificate and names the reason for a refusal, with HttpCause::None for
 * acceptance. A certificate is first chained to the system's roots; only if its authority is
 * unknown there is it chained again, to the caller's extra roots alone, which can be loaded from a
 * PEM file. Both chains go through the same verdict, so an extra root does not excuse a wrong host
 * or an expired date. Failure flags reported by WinHTTP are translated to the same causes
 * separately.
 */
#include "platform/win32/http_certificates.h"

#include <winhttp.h>

#include <cstddef>
#include <fstream>
#include <iterator>

namespace zvu::platform {

namespace {

struct ChainDeleter {
    void operator()(const CERT_CHAIN_CONTEXT* chain) const { ::CertFreeCertificateChain(chain); }
};
using Chain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainDeleter>;

struct EngineDeleter {
    void operator()(HCERTCHAINENGINE engine) const { ::CertFreeCertificateChainEngine(engine); }
};
using Engine = std::unique_ptr<std::remove_pointer_t<HCERTCHAINENGINE>, EngineDeleter>;

// A chain engine whose only roots are the store's. The size ends with
// hExclusiveTrustedPeople: the later dwExclusiveFlags (Windows 8 on) makes older systems and
// Wine refuse the whole configuration.
Engine exclusiveEngine(HCERTSTORE roots) {
    CERT_CHAIN_ENGINE_CONFIG config{};
    config.cbSize =
        offsetof(CERT_CHAIN_ENGINE_CONFIG, hExclusiveTrustedPeople) + sizeof(HCERTSTORE);
    // The engine uses this store in place of the system's roots, not in addition to them.
    config.hExclusiveRoot = roots;
    HCERTCHAINENGINE engine = nullptr;
    if (!::CertCreateCertificateChainEngine(&config, &engine))
        return nullptr;
    return Engine(engine);
}

Chain chainOf(HCERTCHAINENGINE engine, PCCERT_CONTEXT certificate) {
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    // The certificate's own store is searched as well, so intermediate certificates held there can
    // complete the chain. The null time means now.
    if (!::CertGetCertificateChain(engine, certificate, nullptr, certificate->hCertStore, &para, 0,
                                   nullptr, &chain))
        return nullptr;
    return Chain(chain);
}

// The verdict on one chain: its own trust status first, then the TLS server policy, which
// checks the host name.
HttpCause verdictOn(const CERT_CHAIN_CONTEXT& chain, PCCERT_CONTEXT certificate,
                    const std::wstring& host) {
    // Several bits may be set, and the first match wins. The unknown root comes first because that
    // answer makes checkServerCertificate try the extra roots: a certificate both expired and from
    // an unknown authority is reported as unknown here, and as expired by the second chain if an
    // extra root fits.
    const DWORD status = chain.TrustStatus.dwErrorStatus;
    if (status & (CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN))
        return HttpCause::CertificateUnknownAuthority;
    if (status & CERT_TRUST_IS_REVOKED)
        return HttpCause::CertificateRevoked;
    // One bit covers both ends of the validity period, so the certificate's start date tells them
    // apart: a start of tomorrow gives not yet valid, one of last year gives expired.
    if (status & CERT_TRUST_IS_NOT_TIME_VALID) {
        FILETIME now;
        ::GetSystemTimeAsFileTime(&now);
        return ::CompareFileTime(&now, &certificate->pCertInfo->NotBefore) < 0
                   ? HttpCause::CertificateNotYetValid
                   : HttpCause::CertificateExpired;
    }
    if (status & CERT_TRUST_IS_NOT_VALID_FOR_USAGE)
        return HttpCause::CertificateWrongUsage;
    // Any bit not named above still refuses; only a chain without errors reaches the host check.
    if (status != CERT_TRUST_NO_ERROR)
        return HttpCause::CertificateRefused;

    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.pwszServerName = const_cast<wchar_t*>(host.c_str());
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS result{};
    result.cbSize = sizeof result;
    // False means the policy could not be checked at all. The outcome of a check that ran is in
    // result.dwError.
    if (!::CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, &chain, &policy, &result))
        return HttpCause::CertificateRefused;
    switch (static_cast<HRESULT>(result.dwError)) {
    case S_OK:
        return HttpCause::None;
    case CERT_E_CN_NO_MATCH:
        return HttpCause::CertificateWrongHost;
    case CERT_E_EXPIRED:
        return HttpCause::CertificateExpired;
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
        return HttpCause::CertificateUnknownAuthority;
    case CRYPT_E_REVOKED:
        return HttpCause::CertificateRevoked;
    case CERT_E_WRONG_USAGE:
        return HttpCause::CertificateWrongUsage;
    default:
        return HttpCause::CertificateRefused;
    }
}

} // namespace

// Reads every certificate block of a PEM file into a store in memory. Null if the file cannot be
// opened or no block could be added; blocks that fail to decode are skipped, so one bad entry does
// not lose the others.
SharedStore loadPemStore(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    const std::string pem(std::istreambuf_iterator<char>(in), {});
    HCERTSTORE store = ::CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    if (!store)
        return nullptr;
    // From here on each return path closes the store through its owner, including the null result
    // at the end.
    SharedStore shared(store, [](void* s) { ::CertCloseStore(s, 0); });
    const std::string begin = "-----BEGIN CERTIFICATE-----";
    const std::string end = "-----END CERTIFICATE-----";
    int added = 0;
    for (std::size_t at = pem.find(begin); at != std::string::npos; at = pem.find(begin, at)) {
        const std::size_t stop = pem.find(end, at);
        if (stop == std::string::npos)
            break;
        const std::string block = pem.substr(at, stop + end.size() - at);
        // Moved past the block before decoding, so that a skipped block is not found again by the
        // next search.
        at = stop + end.size();
        DWORD size = 0;
        // This call only asks for the decoded size; the next one fills the buffer and sets size to
        // the bytes written.
        if (!::CryptStringToBinaryA(block.data(), static_cast<DWORD>(block.size()),
                                    CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
            continue;
        std::string der(size, '\0');
        if (::CryptStringToBinaryA(block.data(), static_cast<DWORD>(block.size()),
                                   CRYPT_STRING_BASE64HEADER, reinterpret_cast<BYTE*>(der.data()),
                                   &size, nullptr, nullptr) &&
            ::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
                                               reinterpret_cast<const BYTE*>(der.data()), size,
                                               CERT_STORE_ADD_ALWAYS, nullptr))
            ++added;
    }
    return added > 0 ? shared : nullptr;
}

HttpCause checkServerCertificate(PCCERT_CONTEXT certificate, const std::wstring& host,
                                 HCERTSTORE extraRoots) {
    // A null engine stands for the system's default one, with its own roots.
    const Chain system = chainOf(nullptr, certificate);
    const HttpCause bySystem =
        system ? verdictOn(*system, certificate, host) : HttpCause::CertificateRefused;
    // Any other answer is final: a certificate expired under a system root stays expired, whatever
    // the extra roots hold.
    if (bySystem != HttpCause::CertificateUnknownAuthority || !extraRoots)
        return bySystem;
    // Not from an authority the system knows: then from one of the extra ones, or not at all.
    const Engine engine = exclusiveEngine(extraRoots);
    const Chain extra = engine ? chainOf(engine.get(), certificate) : nullptr;
    return extra ? verdictOn(*extra, certificate, host) : HttpCause::CertificateRefused;
}

// WinHTTP may set several flags at once, and the first match decides: an unknown authority
// together with a wrong host gives CertificateUnknownAuthority. The date flag does not say which
// end of the period failed, so it is reported as expired.
HttpCause causeOfSecureFailure(DWORD flags) {
    if (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA)
        return HttpCause::CertificateUnknownAuthority;
    if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED)
        return HttpCause::CertificateRevoked;
    if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID)
        return HttpCause::CertificateExpired;
    if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE)
        return HttpCause::CertificateWrongUsage;
    if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID)
        return HttpCause::CertificateWrongHost;
    // A revocation check that could not be completed counts as a refusal, not as a revoked
    // certificate.
    if (flags &
        (WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT | WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED))
        return HttpCause::CertificateRefused;
    return HttpCause::None;
}

} // namespace zvu::platform
