// The turntable impulse set: the measured impulse of every 5-degree angle slot, the reference
// impulse and the settings they were taken with. The program-wide block and its "*.ANS" file
// are this record byte for byte (little-endian, 3,000,060 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {

constexpr int32_t kTurntableIrSlots = 74;
constexpr int32_t kTurntableIrSamples = 10000;

// The settings words after the impulses.
struct TurntableIrSetHeader {
  float windowWidth;       // samples
  uint8_t unused_4[4];     // never written: zero
  float sampleRateIndex;   // SampleRateIndex as a float
  float levelOffsetDb;     // the "Add" level offset
  int32_t smoothingIndex;  // 0..5
  int32_t zero_20;
  int32_t zero_24;
  int32_t mlsLengthIndex;  // 0..5
  int32_t startCode;       // system range codes
  int32_t stopCode;
  int32_t tenDegreeStride;  // 1 a 10-degree run, 0 a 5-degree run
  int32_t horizontalPlane;  // 1 horizontal, 0 vertical
  int32_t displaySource;    // the "Show:" selection 0..6
  int32_t zero_52;
  int32_t zero_56;
};
static_assert(sizeof(TurntableIrSetHeader) == 60);

struct TurntableIrSetRecord {
  float slots[kTurntableIrSlots][kTurntableIrSamples];  // slot = angle / 5
  float reference[kTurntableIrSamples];
  TurntableIrSetHeader header;
};
static_assert(sizeof(TurntableIrSetRecord) == 3000060);
static_assert(offsetof(TurntableIrSetRecord, reference) == 2960000);
static_assert(offsetof(TurntableIrSetRecord, header) == 3000000);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, windowWidth) ==
              3000000);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, unused_4) ==
              3000004);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, sampleRateIndex) ==
              3000008);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, levelOffsetDb) ==
              3000012);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, smoothingIndex) ==
              3000016);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, zero_20) ==
              3000020);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, zero_24) ==
              3000024);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, mlsLengthIndex) ==
              3000028);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, startCode) ==
              3000032);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, stopCode) ==
              3000036);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, tenDegreeStride) ==
              3000040);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, horizontalPlane) ==
              3000044);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, displaySource) ==
              3000048);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, zero_52) ==
              3000052);
static_assert(offsetof(TurntableIrSetRecord, header) + offsetof(TurntableIrSetHeader, zero_56) ==
              3000056);

// Start-up: every byte zero except the MLS length word (2) and the plane word (1).
void SetDefaultTurntableIrSet(TurntableIrSetRecord& set);

}  // namespace kv
