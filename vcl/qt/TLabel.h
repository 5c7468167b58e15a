#pragma once

#include "VclTypes.h"

#include <QLabel>
#include <QRect>
#include <string>

namespace zvu::vcl {

// A one-line caption, shown as plain text with its runs of blanks. With AutoSize (the
// default) it takes the size of its caption whenever the caption changes.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* AParent);

    std::string Name() const;
    void SetName(const std::string& name);
    void SetLeft(int left);
    void SetTop(int top);
    void SetBounds(int left, int top, int width, int height);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetFont(const TFont& font);

private:
    void fitCaption();

    bool m_autoSize = true;
    // As the designer gave it; the width and height count without AutoSize only.
    QRect m_designed;
};

} // namespace zvu::vcl
