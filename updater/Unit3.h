#pragma once

#include "TForm.h"

namespace zvupdate {

// The time window: created hidden, never shown.
class TForm3 : public zvu::vcl::TForm {
public:
    TForm3();
};

} // namespace zvupdate
