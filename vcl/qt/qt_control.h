#pragma once

// What the Qt backend's controls share: qt::Control (a widget with the shared name, place
// and font), font substitutes, colours and pictures.

#include "TWinControl.h"
#include "vcl/ComponentState.h"
#include "vcl/ControlState.h"
#include "vcl/VclTypes.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <optional>
#include <string>

class QObject;
class QWidget;

namespace zvu::vcl::qt {

void setName(QObject& object, const std::string& name);

// The designed font, with faces of similar metrics behind the ones named where a Linux
// desktop lacks them.
QFont toQFont(const TFont& font);
// Sets the font and, unless it is the system's text colour, the colour of its text.
void applyFont(QWidget& widget, const TFont& font);

QColor toQColor(TColor color, const QWidget& widget);

// A picture of the program or of this library, by resource name ("save", "close").
QPixmap picture(const std::string& name);

// Places a control where the designer put it (a width of 0: a label that takes its
// caption's size), and lets its form fit its controls to their texts again.
void place(QWidget& control, const QRect& designed);
// Where the designer put it; nothing for a control placed otherwise.
std::optional<QRect> designedBounds(const QWidget& control);
// After a change of a text or a font: the form fits its controls to their texts again.
void refit(QWidget& control);

// A control of the layer on the Qt widget it is: its name is the objectName, its place and
// font those the designer gave it (ControlState), applied to the widget.
template <class Widget> class Control : public Widget, public ComponentState, public ControlState {
public:
    explicit Control(TWinControl* AParent) : Widget(AParent) {}

protected:
    void ApplyName() override { setName(*this, Name()); }
    void ApplyBounds() override { place(*this, DesignedRect()); }
    void ApplyFont() override {
        applyFont(*this, *OwnFont());
        refit(*this);
    }
    QRect DesignedRect() const {
        const Bounds& bounds = Designed();
        return {bounds.left, bounds.top, bounds.width, bounds.height};
    }
};

} // namespace zvu::vcl::qt
