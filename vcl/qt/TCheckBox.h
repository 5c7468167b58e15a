#pragma once

#include "VclTypes.h"

#include <QCheckBox>
#include <string>

namespace zvu::vcl {

// A check box that toggles when clicked. Without a font of its own it takes its parent's.
class TCheckBox : public QCheckBox {
public:
    explicit TCheckBox(QWidget* AParent);

    std::string Name() const;
    void SetName(const std::string& name);
    void SetBounds(int left, int top, int width, int height);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetFont(const TFont& font);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
};

} // namespace zvu::vcl
