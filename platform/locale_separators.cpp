#include "locale_separators.h"
