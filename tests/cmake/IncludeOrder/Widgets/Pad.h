#pragma once
#include <vector>
#include "Base/Base.h"
#include "Kit/Frame.h"
#include "Play/Tray.h"
