// The template of the modal dialog "EditCrossover" ("Build-in Crossover Selector"): the
// configuration and crossover type lists, the four crossover frequencies, the passive loads,
// the seeds of the active networks with the ratio of the notched and transient-perfect
// networks, and the Done, Cancel and Print buttons.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kEditXoverLoad = 1508;
constexpr int32_t kEditXoverConfigurationList = 1509;  // "1. Crossover Configuration"
constexpr int32_t kEditXoverAlignmentList = 1512;      // "2. Crossover Type"
constexpr int32_t kEditXoverPrint = 1513;
constexpr int32_t kEditXoverRo = 1515;
constexpr int32_t kEditXoverCo = 1516;
constexpr int32_t kEditXoverRatio = 1517;
constexpr int32_t kEditXoverF1 = 1520;   // .. 1523
constexpr int32_t kEditXoverRl1 = 1540;  // .. 1544
constexpr int32_t kEditXoverDone = 1;
constexpr int32_t kEditXoverCancel = 2;

const plat::DialogTemplate& EditCrossoverTemplate();

}  // namespace kv
