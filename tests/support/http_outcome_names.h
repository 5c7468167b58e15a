/*
 * Prints two enums by using each value as an index into a table of names. The functions sit in the
 * enums' own namespace because GoogleTest finds PrintTo by argument-dependent lookup; a test
 * includes this header to get names in place of raw values.
 */
#pragma once

#include "platform/http_client.h"

#include <ostream>

namespace zvu::platform {

// Outcomes and causes by name in GoogleTest's failure messages, for both platforms' client
// tests.
inline void PrintTo(HttpResponse::Outcome outcome, std::ostream* out) {
    // The names must stand in the order of the enumerators' values: value 0 prints "Ok", value 8
    // "BadUrl". A new enumerator needs its name at the same position.
    static const char* const names[] = {"Ok",       "Network",  "Tls",       "Redirect", "Stalled",
                                        "TimedOut", "TooLarge", "Truncated", "BadUrl"};
    *out << names[static_cast<int>(outcome)];
}

inline void PrintTo(HttpCause cause, std::ostream* out) {
    // The same rule of order holds here, and a swapped pair would still compile.
    static const char* const names[] = {"None",
                                        "UnsupportedUrl",
                                        "MalformedUrl",
                                        "HostNotFound",
                                        "ProxyNotFound",
                                        "ConnectionRefused",
                                        "CannotConnect",
                                        "ConnectTimeout",
                                        "CertificateExpired",
                                        "CertificateNotYetValid",
                                        "CertificateWrongHost",
                                        "CertificateUnknownAuthority",
                                        "CertificateRevoked",
                                        "CertificateWrongUsage",
                                        "CertificateRefused",
                                        "TlsHandshake",
                                        "CaFileUnreadable",
                                        "TotalTimeout",
                                        "Stalled",
                                        "TooLarge",
                                        "TooManyRedirects",
                                        "RedirectLeavesHttps",
                                        "RedirectToOtherScheme",
                                        "EmptyAnswer",
                                        "NotHttp",
                                        "HeaderTooLarge",
                                        "BadEncoding",
                                        "ShorterThanSaid",
                                        "LastChunkMissing",
                                        "ResetInBody",
                                        "ConnectionBroken",
                                        "Internal"};
    // Ties the table's length to the enum, with Internal as the last enumerator: 32 names require
    // Internal to be 31. An enumerator added before it without a name stops the build; one added
    // after Internal would go unnoticed and index past the table.
    static_assert(sizeof names / sizeof names[0] == static_cast<int>(HttpCause::Internal) + 1);
    *out << names[static_cast<int>(cause)];
}

} // namespace zvu::platform
