#include "Play/Tray.h"
#include "core/NotHere.h"
