#pragma once

#include "VclTypes.h"

#include <QLineEdit>
#include <string>

namespace zvu::vcl {

// A single-line edit. Its text is bytes: a text the user has not changed comes back as the
// very bytes it was set from, valid in the locale's encoding or not.
class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* AParent);

    std::string Name() const;
    void SetName(const std::string& name);
    void SetBounds(int left, int top, int width, int height);
    std::string Text() const;
    void SetText(const std::string& text);
    void SetFont(const TFont& font);
    void SetFocus();

private:
    std::string m_setFrom;
};

} // namespace zvu::vcl
