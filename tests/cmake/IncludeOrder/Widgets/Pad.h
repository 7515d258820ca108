#pragma once
#include "Base/Base.h"
#include "Kit/Frame.h"
#include "Play/Tray.h"
#include <vector>
