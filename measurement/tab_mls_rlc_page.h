// Page "TAB_MLS_RLC" (tab "RLC" of the measurement container): built in
// measurement/screens/rlc_page.h.
#pragma once

#include "measurement/screens/rlc_page.h"
