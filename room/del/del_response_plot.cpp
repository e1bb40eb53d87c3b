/*
 * Gathers the wedge model's settings into one view and hands it to the plot painters shared by the
 * room models. The view is built anew for each call, so a paint shows the record, the source mode
 * and the element sizes of that moment.
 */
#include "room/del/del_response_plot.h"

#include "enclosure/solver/enclosure_services.h"
#include "records/room_store.h"
#include "room/del/del_wedge_box.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_frequency_grid.h"
#include "shell/window_blocks.h"
#include "store/global_store.h"

namespace kv {

RoomResponsePlotView DelResponsePlotView() {
  RoomResponsePlotView view{kWinDelaunayFrequencyResponse,
                            RoomRangeTable::Wedge,
                            true,
                            0.0f,
                            FemSourceMode[1] == kFemMyEnclosure,
                            DelResponseCurves,
                            0.0};
  // Without a model the plot keeps the logarithmic axis and 0 dB gain set above.
  if (DelModel != nullptr) {
    view.log = DelModel->logScale != 0;
    view.gainDb = DelModel->gainDb;
  }
  view.volume = DelMeshVolume(RoomElementSize[0], RoomElementSize[1], RoomElementSize[2]);
  return view;
}

int32_t PaintDel3dResponse(plat::Dc& dc) {
  return PaintRoomResponsePlot(dc, DelResponsePlotView());
}

int32_t PaintDelGainVolumeLine(plat::Dc& dc) {
  return PaintRoomGainVolumeLine(dc, DelResponsePlotView());
}

void PaintDelResponseWindow(plat::Hwnd, plat::Dc& dc) {
  // Must precede the plot: the view computes its volume from RoomElementSize, not from the
  // record's texts.
  if (DelModel != nullptr)
    ParseRoomElementSize(DelModel->gridSizeXText, DelModel->gridSizeYText,
                         DelModel->gridSizeZText, sizeof DelModel->gridSizeXText);
  PaintDel3dResponse(dc);
}

}  // namespace kv
