#include "com_port.h"
