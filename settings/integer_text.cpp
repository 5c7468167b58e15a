#include "integer_text.h"
