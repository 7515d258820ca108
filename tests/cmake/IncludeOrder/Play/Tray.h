#pragma once
#include "Widgets/Pad.h"
