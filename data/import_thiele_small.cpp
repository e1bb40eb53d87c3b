// Thiele-Small imports by key (LMS, CLIO) and by position (DAAS), each a table of where a
// value goes and how it is stored.
#include "data/import_thiele_small.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "data/import_parse.h"
#include "numerics/constants.h"
#include "records/driver_record_texts.h"
#include "records/record_text.h"

namespace kv {

namespace {

using Field = char (DriverParameterTexts::*)[11];

// Apart from kText, each way computes a number and formats it anew before storing. With kTenth,
// 165 becomes "16.50"; with kThousandth, 4.2 becomes "0.0042".
enum class Store : int32_t {
  kText,            // the value text
  kDiameterFromSd,  // 2 * sqrt(10 Sd / pi), "%.2f" (Sd in cm^2 -> cm)
  kThousandth,      // value * 0.001, "%.4f"
  kTenth,           // value * 0.1, "%.2f" (mm -> cm)
  // With Re = 5.6 and a value of 0.3 the reactance is about 18.85, and the stored text is "19.66".
  kZe10k,           // sqrt(Re^2 + (2 pi 10000 * value * 0.001)^2), "%.2f"
};

// A destination: a parameter text, or an impedance model text (index >= 0).
struct Target {
  Field parameter = nullptr;
  // Index into impedance_model_texts; -1 means none, since 0 is a valid index.
  int32_t model = -1;
};

struct KeyRule {
  const char* key;
  const char* second_spelling;  // nullptr: one spelling
  Store store;
  Target first;
  Target second;  // also written when set
};

// P and M each set one half of a Target and leave the other unset, so that Write touches only the
// text meant.
constexpr Target P(Field f) {
  return Target{f, -1};
}
constexpr Target M(int32_t index) {
  return Target{nullptr, index};
}
// Write stores nothing for this target and returns true, so a rule without a second destination
// still succeeds in Store1.
constexpr Target kNone{};

// The keys go to FindKey with their trailing blanks, which are part of the search text and must be
// kept when a row is edited.
const KeyRule kLmsRules[] = {
    {"Revc=  ", nullptr, Store::kText, P(&DriverParameterTexts::re), kNone},
    {"Fo=  ", nullptr, Store::kText, P(&DriverParameterTexts::fs), kNone},
    {"Sd=  ", nullptr, Store::kDiameterFromSd, P(&DriverParameterTexts::diameter), kNone},
    {"Krm=  ", nullptr, Store::kThousandth, M(kModelKr), kNone},
    {"Erm=  ", nullptr, Store::kText, M(kModelXr), kNone},
    {"Kxm=  ", nullptr, Store::kThousandth, M(kModelKi), kNone},
    {"Exm=  ", nullptr, Store::kText, M(kModelXi), kNone},
    {"Vas=  ", nullptr, Store::kText, P(&DriverParameterTexts::vas), kNone},
    {"Mms=  ", nullptr, Store::kText, P(&DriverParameterTexts::moving_mass), kNone},
    {"BL=  ", nullptr, Store::kText, P(&DriverParameterTexts::bl), kNone},
    {"Qms=  ", nullptr, Store::kText, P(&DriverParameterTexts::qm), kNone},
    {"Qes=  ", nullptr, Store::kText, P(&DriverParameterTexts::qe), kNone},
    {"Qts=  ", nullptr, Store::kText, P(&DriverParameterTexts::qt), kNone},
    {"SPLo=  ", nullptr, Store::kText, P(&DriverParameterTexts::efficiency), kNone},
};

// Rows are worked through in order, and Re has to stay ahead of L10K: kZe10k reads the re text as
// it stands at that moment, and in the other order would combine the new inductance with the
// previous resistance.
const KeyRule kClioRules[] = {
    {"Re   ", nullptr, Store::kText, P(&DriverParameterTexts::re), kNone},
    {"Fs   ", nullptr, Store::kText, P(&DriverParameterTexts::fs), kNone},
    {"Qms  ", nullptr, Store::kText, P(&DriverParameterTexts::qm), kNone},
    {"Qes  ", nullptr, Store::kText, P(&DriverParameterTexts::qe), kNone},
    {"Qts  ", nullptr, Store::kText, P(&DriverParameterTexts::qt), kNone},
    {"Bl   ", nullptr, Store::kText, P(&DriverParameterTexts::bl), kNone},
    {"Vas  ", nullptr, Store::kText, P(&DriverParameterTexts::vas), kNone},
    {"DbSpl", "dBSpl", Store::kText, P(&DriverParameterTexts::efficiency), kNone},
    {"D    ", nullptr, Store::kTenth, P(&DriverParameterTexts::diameter), kNone},
    {"L1K  ", nullptr, Store::kText, P(&DriverParameterTexts::le), M(kModelLe1k)},
    {"Ms   ", nullptr, Store::kText, P(&DriverParameterTexts::moving_mass), kNone},
    {"L10K ", nullptr, Store::kZe10k, M(kModelZe10k), P(&DriverParameterTexts::eddy_r)},
};

// DAAS: the record text of each of the first twelve numbers (nullptr: not used).
const Field kDaasFields[kDaasThieleSmallNumbers] = {
    &DriverParameterTexts::fs,
    &DriverParameterTexts::re,
    nullptr,
    &DriverParameterTexts::qm,
    nullptr,
    &DriverParameterTexts::bl,
    &DriverParameterTexts::qe,
    nullptr,
    &DriverParameterTexts::efficiency,
    &DriverParameterTexts::qt,
    &DriverParameterTexts::moving_mass,
    &DriverParameterTexts::vas,
};

// The range of a parameter text by its member.
const DriverTextRange* RangeOf(Field field) {
  const DriverParameterTexts probe{};
  // offsetof needs a member's name, not a member pointer, so the byte offset is measured on a
  // probe object. It counts from the start of DriverParameterTexts, as FindDriverTextRange is used
  // here.
  const auto offset = size_t(reinterpret_cast<const char*>(&(probe.*field)) -
                             reinterpret_cast<const char*>(&probe));
  return FindDriverTextRange(offset);
}

// Stores a parameter text when its range takes the whole value; else keeps the first refusal.
bool WriteParameter(ThieleSmallTexts& texts, Field field, std::string_view value) {
  // A text for which no range is found is stored without a check.
  if (const DriverTextRange* range = RangeOf(field)) {
    std::string fault = DriverTextFault(*range, value);
    if (!fault.empty()) {
      // Only the first refusal is kept, so the message belongs to the earliest bad value even when
      // later ones fail too. The refused text keeps its previous content.
      if (texts.refusal.empty()) texts.refusal = std::move(fault);
      return false;
    }
  }
  CopyFieldText(texts.parameters.*field, value);
  return true;
}

bool Write(ThieleSmallTexts& texts, const Target& target, std::string_view value) {
  // A refused parameter text stops the write before the model text. In the opposite case the
  // parameter is already changed when the model text is refused, so a caller must drop the whole
  // of `texts` once refusal is set.
  if (target.parameter != nullptr && !WriteParameter(texts, target.parameter, value))
    return false;
  if (target.model < 0) return true;
  // Model texts are looked up by their offset in the whole DriverRecord, not in the parameter
  // block: index 2 lies two text sizes past the start of impedance_model_texts.
  const DriverTextRange* range = FindDriverRecordTextRange(
      offsetof(DriverRecord, impedance_model_texts) + size_t(target.model) * kDriverParameterTextSize);
  if (range != nullptr) {
    std::string fault = DriverTextFault(*range, value);
    if (!fault.empty()) {
      if (texts.refusal.empty()) texts.refusal = std::move(fault);
      return false;
    }
  }
  CopyFieldText(texts.impedance_model_texts[target.model], value);
  return true;
}

// Keeps the first refusal of the read.
void Refuse(ThieleSmallTexts& texts, std::string fault) {
  if (texts.refusal.empty()) texts.refusal = std::move(fault);
}

// Stores one key's value, read whole; false when the stored number would not be finite.
bool Store1(ThieleSmallTexts& texts, const KeyRule& rule, std::string_view value_text) {
  // The characters of the file are stored as they are, without a trip through a number, so "5.60"
  // is not reformatted. The second target is written only if the first was accepted.
  if (rule.store == Store::kText) return Write(texts, rule.first, value_text) &&
                                          Write(texts, rule.second, value_text);
  double value = 0.0;
  if (!ReadWholeImportNumber(value_text, &value)) return false;
  double result = 0.0;
  const char* format = "%.2f";
  switch (rule.store) {
    case Store::kDiameterFromSd:
      result = 2.0 * std::sqrt(10.0 * value / kExactPi);
      break;
    case Store::kThousandth:
      result = value * 0.001;
      format = "%.4f";
      break;
    case Store::kTenth:
      result = value * 0.1;
      break;
    case Store::kZe10k: {
      // Takes Re from the scratch texts: the one this import has just stored, or the one already
      // there if the file gave none.
      const double re = DriverTextNumber(texts.parameters, offsetof(DriverParameterTexts, re));
      const double inductance = value * 0.001;  // mH -> H
      result = std::sqrt(re * re + (kExactTwoPi * 10000.0 * inductance) *
                                       (kExactTwoPi * 10000.0 * inductance));
      break;
    }
    case Store::kText:
      break;
  }
  // Catches an overflow as well as the NaN that the square root of a negative Sd gives. No refusal
  // is set here; ReadByKeys adds one when Store1 fails without a message.
  if (!std::isfinite(result)) return false;
  char formatted[11];
  // The range check in Write sees this rounded text, not the unrounded result.
  FormatFieldText(formatted, sizeof formatted, format, result);
  return Write(texts, rule.first, FieldText(formatted)) &&
         Write(texts, rule.second, FieldText(formatted));
}

// Returns the number of rules stored. Reading goes on after a refusal, so the count can be above 0
// while refusal is set, and a caller has to look at both.
int32_t ReadByKeys(std::span<const char> text, std::span<const KeyRule> rules,
                   ThieleSmallTexts& texts) {
  int32_t stored = 0;
  for (const KeyRule& rule : rules) {
    const size_t at =
        FindKey(text, rule.key, rule.second_spelling != nullptr ? rule.second_spelling : "");
    // A missing key, or one without a value, is no error: the text keeps what it held before the
    // import.
    if (at == std::string_view::npos) continue;
    const std::string_view value = KeyValueText(text, at);
    if (value.empty()) continue;
    // Turns the value back into a position in the file text for the fault message, which requires
    // `value` to be a view into `text` and not a copy.
    const size_t begin = size_t(value.data() - text.data());
    const size_t end = begin + value.size();
    // A value past the double range, or one whose stored figure would be, is no number the
    // record can hold: refused as one that is not a number, never skipped without a word.
    double number = 0.0;
    if (!ReadWholeImportNumber(value, &number) || !std::isfinite(number) ||
        RunsIntoExponent(text, end)) {
      Refuse(texts, ImportNumberFaultText(NumberFaultAt(text, begin, end)));
      continue;
    }
    // When a range refused the value, WriteParameter or Write has already left its message. The
    // number fault is added only if there is none yet, as for a result that is not finite.
    if (Store1(texts, rule, value))
      ++stored;
    else if (texts.refusal.empty())
      Refuse(texts, ImportNumberFaultText(NumberFaultAt(text, begin, end)));
  }
  return stored;
}

}  // namespace

// Starts the scratch copy from the record's present texts, so those an import does not name return
// unchanged when ApplyThieleSmallTexts copies both blocks back whole.
ThieleSmallTexts ThieleSmallTextsOf(const DriverRecord& record) {
  ThieleSmallTexts texts;
  std::memcpy(&texts.parameters, &record.parameters, sizeof texts.parameters);
  std::memcpy(texts.impedance_model_texts, record.impedance_model_texts,
              sizeof texts.impedance_model_texts);
  return texts;
}

// Copies without looking at texts.refusal, so the caller must test it first to keep an import all
// or nothing.
void ApplyThieleSmallTexts(DriverRecord& record, const ThieleSmallTexts& texts) {
  std::memcpy(&record.parameters, &texts.parameters, sizeof texts.parameters);
  std::memcpy(record.impedance_model_texts, texts.impedance_model_texts,
              sizeof texts.impedance_model_texts);
}

int32_t ReadLmsThieleSmall(std::span<const char> text, ThieleSmallTexts& texts) {
  return ReadByKeys(text, kLmsRules, texts);
}

int32_t ReadClioThieleSmall(std::span<const char> text, ThieleSmallTexts& texts) {
  return ReadByKeys(text, kClioRules, texts);
}

int32_t ReadDaasThieleSmall(std::span<const char> text, ThieleSmallTexts& texts) {
  ImportNumberFault fault;
  const std::vector<std::string_view> numbers =
      FirstPlainNumberTexts(text, kDaasThieleSmallNumbers, &fault);
  // A line of 0 means no fault was found. On a fault the full count is returned, so the caller can
  // tell it from too few numbers, which give 0; refusal carries the reason.
  if (fault.line != 0) {
    Refuse(texts, ImportNumberFaultText(fault));
    return kDaasThieleSmallNumbers;
  }
  // Checked before anything is written: eleven numbers leave all texts as they were.
  if (numbers.size() < size_t(kDaasThieleSmallNumbers)) return 0;
  // The position alone decides the destination: the first number goes to fs, the second to re, and
  // the third is skipped. The index stays inside kDaasFields only because at most twelve numbers
  // were asked for. The result of WriteParameter is not used, since a refusal is kept in `texts`.
  for (size_t i = 0; i < numbers.size(); ++i)
    if (kDaasFields[i] != nullptr) WriteParameter(texts, kDaasFields[i], numbers[i]);
  return kDaasThieleSmallNumbers;
}

}  // namespace kv
