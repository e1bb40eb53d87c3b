// Page "TAB_MLS_RT60" (tab "RT60" of the measurement container): built in
// measurement/screens/rt60_page.h.
#pragma once

#include "measurement/screens/rt60_page.h"
