// The template of the decay page "TAB_MLS_CSD" (163 x 395 dialog units, no
// caption): the cumulative spectral decay, the tone burst, the STFT
// spectrogram and the wavelet analysis groups, the preview strip, "Print" and
// "Clear".
#pragma once

#include "platform/dialog.h"

namespace kv {

const plat::DialogTemplate& CsdPageTemplate();

}  // namespace kv
