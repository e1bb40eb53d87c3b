// The turntable impulse set "*.ANS" through "Load IRs" as the page runs it (chooser answered,
// boxes from the queue), then the page's next step, "IRs -> SPLs" of slot 0 with the texts the
// load wrote. Byte 0 even: the start-up set with the page's default window width (as "Save
// IRs" writes it), cut to 3,000,059 bytes (base 1) or grown to 3,000,061 (base 2), with edits;
// odd: the raw rest as the file. A refused file must leave the set and the settings untouched;
// a loaded one must hold header words within their tables and finite samples only, its window
// width and level offset as the whole texts of the page's fields (never cut), a width a
// conversion can use, and the conversion must leave finite curves. Then, refused or loaded,
// the polar views paint what the records hold: the rows they read (both planes of the current
// driver and of project record 1) must be finite, and no painter may meet a level it cannot
// place (the sanitizer stops on a float-to-integer conversion out of range).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "directivity/processing/cta_display_state.h"
#include "directivity/processing/turntable_impulse.h"
#include "directivity/processing/turntable_ir_file.h"
#include "directivity/processing/turntable_link.h"
#include "directivity/screens/cta_performance_plot.h"
#include "directivity/screens/cta_windows.h"
#include "directivity/screens/front_baffle_polar.h"
#include "fuzz/harness.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "platform/draw.h"
#include "platform/filedialog.h"
#include "store/global_store.h"
#include "system/screens/system_polar_dialog.h"

namespace {

// The level rows the polar views read, both planes of the current driver (source 0) and of
// project record 1 (source 6): a non-finite level, or "".
std::string NonFinitePolarRow() {
  using namespace kv;
  for (const int32_t source : {0, 6})
    for (const bool horizontal : {true, false}) {
      const auto* rows = CtaLevelRows(horizontal, source);
      if (rows == nullptr) continue;
      std::string problem = fuzz::NonFiniteIn(horizontal ? "horizontal polar level"
                                                         : "vertical polar level",
                                              &rows[0][0], size_t(kTurntableAngleSlots) * 758);
      if (!problem.empty()) return problem + " of source " + std::to_string(source);
    }
  return std::string();
}

// The front-baffle polar window, the two CTA-2034 windows in both views and the performance
// window, each on an image of its usual size, from each source.
void PaintPolarViews() {
  using namespace kv;
  plat::Image image(1020, 620, plat::Rgb(255, 255, 255));
  auto dc = plat::MakeImageDc(image);
  const int32_t source = PolarDataSource, style = CtaMapStyle();
  for (const int32_t s : {0, 6}) {
    PolarDataSource = s;
    PaintFrontBafflePolarPlots(*dc, 1020, 620);
    for (const int32_t view : {0, 1}) {
      CtaMapStyle() = view;
      PaintCta2034Plot(*dc, 1020, 620, true);
      PaintCta2034Plot(*dc, 1020, 620, false);
    }
    PaintCta2034PerformancePlot(*dc, 1020, 620);
  }
  PolarDataSource = source;
  CtaMapStyle() = style;
  dc->Flush();
}

}  // namespace

KV_FUZZ_TARGET(turntable_ir_set) {
  using namespace kv;
  fuzz::StartProgramStores();
  static fuzz::Regions regions;
  static std::vector<uint8_t> startImage;
  static bool ready = false;
  if (!ready) {
    // The base image is the default set with a window a conversion can use; the set in the
    // store stays as it was.
    const auto* set = reinterpret_cast<const uint8_t*>(TurntableIrSet);
    const std::vector<uint8_t> kept(set, set + sizeof *TurntableIrSet);
    SetDefaultTurntableIrSet(*TurntableIrSet);
    TurntableIrSet->header.windowWidth = 30000.0f;
    startImage.assign(set, set + sizeof *TurntableIrSet);
    std::memcpy(TurntableIrSet, kept.data(), kept.size());
    regions.Add("impulse set", TurntableIrSet, sizeof *TurntableIrSet);
    regions.AddObject("MLS settings", MlsSettings);
    regions.AddObject("turntable plane", Turntable.horizontalPlane);
    regions.AddObject("turntable stride", Turntable.tenDegreeStride);
    regions.AddObject("display source", CtaDisplaySource);
    ready = true;
  }
  // The state as this input finds it: the targets run before may have changed it.
  regions.TakeBaseline();
  // The conversion writes the current driver record and project record 1; both are put back
  // at the end, so that the targets run after this one find them as they were.
  const std::vector<uint8_t> keptDriver(reinterpret_cast<const uint8_t*>(CurrentDriverRecord),
                                        reinterpret_cast<const uint8_t*>(CurrentDriverRecord) +
                                            sizeof(DriverRecord));
  const std::vector<uint8_t> keptProject(ProjectSlotRecords[0]->bytes,
                                         ProjectSlotRecords[0]->bytes + kProjectRecordSize);
  const auto putBack = [&] {
    std::memcpy(CurrentDriverRecord, keptDriver.data(), keptDriver.size());
    std::memcpy(ProjectSlotRecords[0]->bytes, keptProject.data(), keptProject.size());
  };
  const fuzz::ImageInput in = fuzz::SplitImageInput(data, size);
  const size_t sizes[3] = {startImage.size(), startImage.size() - 1, startImage.size() + 1};
  const std::vector<uint8_t> file =
      in.raw ? fuzz::FileOfInput(in, startImage)
             : fuzz::FileOfInput(in, startImage, sizes[in.base % 3]);
  const std::string path = fuzz::WriteWorkFile("fuzz.ans", file);
  plat::QueueFileAnswer(path);
  fuzz::QueueAnswers(in.answers);
  if (LoadTurntableIrSet(nullptr) != 1) {
    std::string problem;
    if (const char* changed = regions.FirstChanged()) {
      problem = std::string("a refused set changed ") + changed;
    } else {
      PaintPolarViews();
      problem = NonFinitePolarRow();
    }
    regions.RestoreBaseline();
    putBack();
    return problem;
  }
  const TurntableIrSetHeader& h = TurntableIrSet->header;
  std::string problem;
  if (h.smoothingIndex < 0 || h.smoothingIndex > 5 || h.mlsLengthIndex < 0 ||
      h.mlsLengthIndex > 5 || MlsSettings.sampleRate < 0 || MlsSettings.sampleRate > 7 ||
      h.displaySource < 0 || h.displaySource > 6 || (h.horizontalPlane & ~1) != 0 ||
      (h.tenDegreeStride & ~1) != 0)
    problem = "a header word outside its table was applied";
  if (problem.empty())
    problem = fuzz::NonFiniteIn("impulse sample", &TurntableIrSet->slots[0][0],
                                sizeof *TurntableIrSet / sizeof(float) - 15);
  // The page's texts: the header's numbers whole ("%.2f"), a width a conversion can use.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", double(h.windowWidth));
  if (problem.empty() && std::strcmp(text, MlsSettings.windowWidthText) != 0)
    problem = std::string("the window width ") + text + " became the text " +
              MlsSettings.windowWidthText;
  if (problem.empty() && !WindowWidthTextUsable(MlsSettings.windowWidthText))
    problem = std::string("a window width no conversion can use was loaded: ") +
              MlsSettings.windowWidthText;
  std::snprintf(text, sizeof text, "%.2f", double(h.levelOffsetDb));
  if (problem.empty() && std::strcmp(text, MlsSettings.addDbText) != 0)
    problem = std::string("the level offset ") + text + " became the text " +
              MlsSettings.addDbText;
  // "IRs -> SPLs" of slot 0 with those texts: a conversion or a refusal, finite curves.
  if (problem.empty() && ProcessTurntableImpulse(nullptr, 0) == 0 &&
      CurrentDriverRecord != nullptr) {
    problem = fuzz::NonFiniteIn("converted level", CurrentDriverRecord->curves.spl_db, 750);
    if (problem.empty())
      problem = fuzz::NonFiniteIn("converted phase", CurrentDriverRecord->curves.spl_phase, 750);
  }
  if (problem.empty()) problem = NonFinitePolarRow();
  PaintPolarViews();
  regions.RestoreBaseline();
  putBack();
  return problem;
}
