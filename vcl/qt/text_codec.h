#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace zvu::vcl {

// Texts are byte strings everywhere; they meet Qt only at a widget, decoded with the
// locale's 8-bit encoding (UTF-8 on Linux) and encoded back with it.
QString toQString(std::string_view bytes);
std::string fromQString(const QString& text);

// The bytes for a text that a widget was filled with from `original`: `original` itself
// while the widget still shows its decoding, so a text nobody changed goes back unchanged
// even when its bytes were no valid encoding (a file brought from another system).
std::string fromQString(const QString& text, std::string_view original);

} // namespace zvu::vcl
