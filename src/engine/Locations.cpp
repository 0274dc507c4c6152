#include "Tidier.h"
