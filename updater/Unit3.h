#pragma once

#include <QWidget>

namespace zvupdate {

// The time window: created hidden, never shown.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
};

} // namespace zvupdate
