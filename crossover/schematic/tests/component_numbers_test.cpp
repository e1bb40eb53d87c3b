// The component-number table against the labels: for every element type (and the parameters
// that change its count) the numbers it takes equal the label texts BuildComponentLabels writes
// for it; the first number of an element and the element of a number follow the same walk.
#include "crossover/schematic/component_numbers.h"

#include <gtest/gtest.h>

#include "store/cad_labels.h"
#include "crossover/schematic/tests/solver_test_support.h"

namespace kv::solver_test {
namespace {

class ComponentNumbers : public SolverTest {};

struct Kind {
  int32_t type;
  float param3;  // alignment or filter type
  int32_t numbers;
};

TEST_F(ComponentNumbers, TableAgreesWithTheLabels) {
  std::vector<Kind> kinds;
  for (int32_t type = 1; type <= 34; type++) kinds.push_back({type, 0.0f, -1});
  for (float a : {-1.0f, -0.5f, 7.0f, 8.0f, 13.0f, 14.9f, 15.0f, 16.0f, 1e9f})
    kinds.push_back({kCadSuperComponent, a, -1});
  for (float t : {2.0f, 3.0f, 3.5f, 4.0f, 7.0f, 8.0f}) kinds.push_back({kCadFilterModule, t, -1});
  for (const Kind& k : kinds) {
    SCOPED_TRACE(::testing::Message() << "type " << k.type << " parameter 3 " << k.param3);
    ClearCad();
    // The element between two resistors: its numbers are the gap between theirs.
    AddR(1, 0, 1);
    AddElement(k.type, 1, 0, {{3, k.param3}});
    AddR(1, 0, 1);
    const int32_t count = BuildComponentLabels();
    const int32_t numbers = ComponentNumbersOf(k.type, CadValueRecords[1]->parameters);
    if (k.type > kCadLastType) {
      EXPECT_EQ(numbers, 0);
      continue;
    }
    EXPECT_EQ(count, 2 + numbers);
    EXPECT_EQ(std::string(ComponentLabels[1 + numbers]).substr(0, 1), "R");
    EXPECT_EQ(FirstComponentNumber(2), 1 + numbers);
  }
}

TEST_F(ComponentNumbers, LocateAndFirstNumber) {
  AddInput(1);                                                 // none
  AddElement(kCadSeriesLRCH, 1, 2, {{0, 1}, {1, 1}, {2, 1}});  // 0, 1, 2
  AddGround(0);                                                // none
  AddElement(kCadFilterModule, 2, 3, {{3, 3}});                // 3..7
  AddR(3, 0, 8);                                               // 8
  const int32_t expected[][2] = {{1, 0}, {1, 1}, {1, 2}, {3, 0}, {3, 4}, {4, 0}};
  const int32_t numbers[] = {0, 1, 2, 3, 7, 8};
  for (int32_t k = 0; k < 6; k++) {
    int32_t element = -1, position = -1;
    ASSERT_TRUE(LocateComponentNumber(numbers[k], element, position)) << numbers[k];
    EXPECT_EQ(element, expected[k][0]);
    EXPECT_EQ(position, expected[k][1]);
  }
  int32_t element = 0, position = 0;
  EXPECT_FALSE(LocateComponentNumber(9, element, position));
  EXPECT_FALSE(LocateComponentNumber(-1, element, position));
  EXPECT_EQ(FirstComponentNumber(0), 0);
  EXPECT_EQ(FirstComponentNumber(3), 3);
  EXPECT_EQ(FirstComponentNumber(4), 8);
  EXPECT_EQ(FirstComponentNumber(5), -1);
}

}  // namespace
}  // namespace kv::solver_test
