// Page "TAB_ESS_Acquire" (tab "ESS" of the measurement container): built in
// measurement/screens/ess_acquire_page.h.
#pragma once

#include "measurement/screens/ess_acquire_page.h"
