#include "VXCom32.h"
