/*
 * Converts with explicit lengths, so zero bytes inside a text survive.
 */
#include "vcl/qt/text_codec.h"

#include <QByteArray>

namespace zvu::vcl {

QString toQString(std::string_view bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string fromQString(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string fromQString(const QString& text, std::string_view original) {
    // In UTF-8 a stray byte FF decodes to U+FFFD, which would encode back as EF BF BD.
    if (text == toQString(original))
        return std::string(original);
    return fromQString(text);
}

} // namespace zvu::vcl
