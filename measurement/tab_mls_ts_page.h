// Page "TAB_MLS_TS" (tab "T/S" of the measurement container): built in
// measurement/screens/ts_page.h.
#pragma once

#include "measurement/screens/ts_page.h"
