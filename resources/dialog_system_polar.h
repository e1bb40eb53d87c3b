// The template of the polar plots dialog ("SystemPolar", "Polar Plots") with its control ids:
// the test frequency and sweep column, the component tweak group, the angle buttons of the two
// planes with their data-mark statics, the measured project data, the polar view controls and
// the balloon group.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// Test frequency, sweeps and the dialog's own buttons.
constexpr int32_t kSpCancel = 2;
constexpr int32_t kSpPlotMode = 2011;
constexpr int32_t kSpFo = 4011;
constexpr int32_t kSpCalculate = 4012;
constexpr int32_t kSpPrint = 4015;
constexpr int32_t kSpPiston = 4016;
constexpr int32_t kSpPoint = 4017;
constexpr int32_t kSpClear = 4020;
constexpr int32_t kSpVertical = 4024;
constexpr int32_t kSpHorizontal = 4025;
constexpr int32_t kSpTrackComponent = 4026;
constexpr int32_t kSpOffset = 4052;
// Angle buttons: base + n, n = 0..18 "0 deg" .. "-90 deg", n = 21..38 "+5 deg" .. "+90 deg".
constexpr int32_t kSpHorizontalAngleBase = 10500;
constexpr int32_t kSpVerticalAngleBase = 10700;
// Data-mark statics beside the button columns (left, right) of each plane.
constexpr int32_t kSpHorizontalMarksLeft = 10550;
constexpr int32_t kSpHorizontalMarksRight = 10551;
constexpr int32_t kSpVerticalMarksLeft = 10750;
constexpr int32_t kSpVerticalMarksRight = 10751;
constexpr int32_t kSpUseSystemModel = 10559;
constexpr int32_t kSpUseHbtData = 10555;
constexpr int32_t kSpClearDefaultDriver = 10557;
// Measured project data.
constexpr int32_t kSpProjectAtFo = 10543;
constexpr int32_t kSpProjectSweep = 10545;
constexpr int32_t kSpFrom = 10546;
constexpr int32_t kSpTo = 10547;
constexpr int32_t kSpStep = 10548;
constexpr int32_t kSpClearDriverPlot = 10541;
constexpr int32_t kSpClearCollected = 10544;
// Polar view controls.
constexpr int32_t kSpShowCsd = 10540;
constexpr int32_t kSpShowXy = 10549;
constexpr int32_t kSpShowCircular = 4023;
constexpr int32_t kSpNormalize = 10554;
constexpr int32_t kSpDataSource = 10556;
constexpr int32_t kSpLowestLevel = 10552;
constexpr int32_t kSpStepUp = 10553;
constexpr int32_t kSpReverseCsd = 10542;
constexpr int32_t kSpShowHorizontal = 4041;
constexpr int32_t kSpShowVertical = 4040;
constexpr int32_t kSpReplotViews = 10630;
constexpr int32_t kSpRangeText = 110;
// Balloon.
constexpr int32_t kSpBalloonPlots = 4042;
constexpr int32_t kSpBalloonShow = 4043;
constexpr int32_t kSpBalloonReplot = 4044;
constexpr int32_t kSpBalloonFill = 4045;
constexpr int32_t kSpBalloonZoom = 4046;
constexpr int32_t kSpBalloonZoomText = 4047;
constexpr int32_t kSpSmallDots = 4048;
constexpr int32_t kSpBalloonTop = 4049;
constexpr int32_t kSpBalloonBottom = 4050;
constexpr int32_t kSpBalloonMesh = 4051;
constexpr int32_t kSpMeshLevel = 4053;
constexpr int32_t kSpBalloonLimit = 4054;
constexpr int32_t kSpBalloonLimitText = 5055;
constexpr int32_t kSpMediumDots = 5056;
constexpr int32_t kSpLargeDots = 5057;
constexpr int32_t kSpBalloonAxes = 5058;
constexpr int32_t kSpAbortPlots = 5059;

const plat::DialogTemplate& SystemPolarTemplate();

}  // namespace kv
