#include "serial_device.h"
