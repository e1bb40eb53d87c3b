// The empty schematic image, read back at the byte offsets of the circuit file format.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "records/circuit_image.h"

namespace kv {
namespace {

int32_t IntAt(const void* base, size_t offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, 4);
  return v;
}
float FloatAt(const void* base, size_t offset) {
  float v;
  std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, 4);
  return v;
}

constexpr size_t kValues = 12;
constexpr size_t kWires = 1551372;
constexpr size_t kJoints = 1555468;
constexpr size_t kElements = 2079756;
constexpr size_t kOptimise = 2095116;
constexpr size_t kNodeTexts = 2096140;

// Fills an image with garbage, as a freshly allocated or previously used block would be.
class EmptyCircuitImage : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = std::make_unique<CircuitImage>();
    std::memset(image_.get(), 0xA5, sizeof(CircuitImage));
    SetEmptyCircuitImage(*image_);
  }
  const void* Bytes() const { return image_.get(); }
  std::unique_ptr<CircuitImage> image_;
};

TEST_F(EmptyCircuitImage, CountsAndEveryWireJointAndOptimiseFlagAreZero) {
  EXPECT_EQ(IntAt(Bytes(), 0), 0);  // node count
  EXPECT_EQ(IntAt(Bytes(), 4), 0);  // element count
  EXPECT_EQ(IntAt(Bytes(), 8), 0);  // wire count
  for (size_t w = 0; w < 256 * 4; ++w) ASSERT_EQ(IntAt(Bytes(), kWires + 4 * w), 0) << w;
  for (size_t j = 0; j < 256 * 256 * 2; ++j) ASSERT_EQ(IntAt(Bytes(), kJoints + 4 * j), 0) << j;
  for (size_t f = 0; f < 256; ++f) ASSERT_EQ(IntAt(Bytes(), kOptimise + 4 * f), 0) << f;
}

TEST_F(EmptyCircuitImage, ElementRecordsAreEmptyWithTheirThreeNodeWordsUnconnected) {
  for (size_t e = 0; e < 256; ++e) {
    for (size_t w = 0; w < 15; ++w) {
      const bool node_word = w == 5 || w == 6 || w == 10;
      ASSERT_EQ(IntAt(Bytes(), kElements + 60 * e + 4 * w), node_word ? -1 : 0)
          << "element " << e << " word " << w;
    }
  }
  // The element list ends at once: the first record has type 0.
  EXPECT_EQ(image_->schematic.elements[0].type, 0);
}

TEST_F(EmptyCircuitImage, ValueRecordsHoldTheDefaultParametersAndNoTransferFunction) {
  // Parameters of a cleared slot: R 1 ohm, L 10 mH, C 0.1 uF, then the type-specific ones.
  const float expected[15] = {1.0f,  10.0f,  0.1f, 3.0f, 2.0f, 100.0f, 1000.0f, 20000.0f,
                              0.02f, 0.333f, 8.0f, 0.0f, 1.0f, 0.0f,   0.0f};
  for (size_t r = 0; r < 256; ++r) {
    const size_t base = kValues + 6060 * r;
    for (size_t p = 0; p < 15; ++p) ASSERT_EQ(FloatAt(Bytes(), base + 4 * p), expected[p]) << r;
    for (size_t i = 15; i < 1515; ++i) ASSERT_EQ(FloatAt(Bytes(), base + 4 * i), 0.0f) << r;
  }
}

TEST_F(EmptyCircuitImage, SlotTextsKindsFlagsAndTheUndoWordsAreZero) {
  for (size_t t = 0; t < 20; ++t) {
    EXPECT_EQ(std::string(image_->node_texts[t], strnlen(image_->node_texts[t], 11)), "");
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(Bytes());
  for (size_t b = kNodeTexts; b < sizeof(CircuitImage); ++b) ASSERT_EQ(bytes[b], 0) << b;
  EXPECT_EQ(IntAt(Bytes(), 2096424), 0);  // redo-valid flag
  EXPECT_EQ(IntAt(Bytes(), 2096468), 0);  // saved undo depth
}

TEST(CadValueRecord, DefaultingOneRecordLeavesItsNeighboursAlone) {
  auto block = std::make_unique<CircuitSchematicBlock>();
  std::memset(block.get(), 0, sizeof(CircuitSchematicBlock));
  block->values[7].parameters[0] = 47.0f;
  block->values[7].transfer_imag[749] = 3.0f;
  block->values[8].parameters[0] = 5.0f;
  SetDefaultCadValueRecord(block->values[7]);
  EXPECT_EQ(block->values[7].parameters[0], 1.0f);
  EXPECT_EQ(block->values[7].transfer_imag[749], 0.0f);
  EXPECT_EQ(block->values[8].parameters[0], 5.0f);
  EXPECT_EQ(block->values[6].parameters[0], 0.0f);
}

}  // namespace
}  // namespace kv
