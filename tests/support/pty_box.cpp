#include "pty_box.h"
