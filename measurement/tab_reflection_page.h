// Page "TAB_REFLECTION" (tab "Calculator" of the measurement container).
#pragma once

#include "measurement/screens/reflection_page.h"
