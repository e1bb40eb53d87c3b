// Page "TAB_MLS_CEPSTRUM" (tab "Cepstrum" of the measurement container):
// built in measurement/screens/cepstrum_page.h.
#pragma once

#include "measurement/screens/cepstrum_page.h"
