// Page "TAB_MLS_CSD" (tab "CSD" of the measurement container): built in
// measurement/screens/csd_page.h.
#pragma once

#include "measurement/screens/csd_page.h"
