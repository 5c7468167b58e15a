#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace zvu::platform {

// Texts are byte strings everywhere; they meet Qt only at a widget, one byte per character.
inline QString toQString(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string fromQString(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace zvu::platform
