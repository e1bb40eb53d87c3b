// Page "TAB_MLS_Process" (tab "Post Processing" of the measurement container).
#pragma once

#include "measurement/screens/process_page.h"
