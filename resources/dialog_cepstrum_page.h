// The template of the cepstrum page "TAB_MLS_CEPSTRUM" (163 x 347 dialog
// units, no caption): initial data, phase edit, cepstrum editor with its
// tools and reference, deconvolution, "Pen Colours", "Print" and "Clear".
#pragma once

#include "platform/dialog.h"

namespace kv {

const plat::DialogTemplate& CepstrumPageTemplate();

}  // namespace kv
