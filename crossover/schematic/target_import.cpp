// The target import of a super-component: the shared target chooser and reader fill a scratch
// of its own; the element's table and the shared scratch pairs change only when every
// converted value is finite.
#include "crossover/schematic/target_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "store/cad_store.h"
#include "data/target_file.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/global_store.h"

namespace kv {

namespace {
constexpr double kRadiansPerDegree = 0.0174532863;
}  // namespace

bool TargetPairsToTable(const ComplexPair* pairs, CadValueRecord& record) {
  std::array<float, kCadGridPoints> re{}, im{};
  for (int32_t i = 0; i < kCadGridPoints; ++i) {
    const double magnitude = std::pow(10.0, 0.05 * double(pairs[i].re));
    const double phase = kRadiansPerDegree * double(pairs[i].im);
    re[size_t(i)] = float(magnitude * std::cos(phase));
    im[size_t(i)] = float(magnitude * std::sin(phase));
    if (!std::isfinite(re[size_t(i)]) || !std::isfinite(im[size_t(i)])) return false;
  }
  std::copy(re.begin(), re.end(), record.transfer_real);
  std::copy(im.begin(), im.end(), record.transfer_imag);
  return true;
}

int32_t ImportSuperComponentTarget(int32_t element, plat::Hwnd owner) {
  if (element < 0 || element >= kCadMaxElements) return 0;
  SetTargetFileFilter(owner);
  // A scratch of its own: ComplexScratchBuffer is also the optimiser's imported target.
  std::array<ComplexPair, kCadGridPoints> pairs{};
  if (ChooseAndImportTargetInto(owner, CurveFileName, CurveFileTitle, pairs) != 1) return 0;
  if (!TargetPairsToTable(pairs.data(), *CadValueRecords[element])) {
    WarnUser(owner, std::string("Target Level Out Of Range In File\n") + CurveFileName);
    return 0;
  }
  if (ComplexScratchBuffer != nullptr)
    std::copy(pairs.begin(), pairs.end(), ComplexScratchBuffer);  // as a read of the pairs leaves them
  return 1;
}

}  // namespace kv
