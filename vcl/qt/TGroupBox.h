#pragma once

#include "VclTypes.h"

#include <QGroupBox>
#include <string>

namespace zvu::vcl {

// A group box: a captioned frame that is the parent of the controls inside it.
class TGroupBox : public QGroupBox {
public:
    explicit TGroupBox(QWidget* AParent);

    std::string Name() const;
    void SetName(const std::string& name);
    void SetBounds(int left, int top, int width, int height);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetFont(const TFont& font);
};

} // namespace zvu::vcl
