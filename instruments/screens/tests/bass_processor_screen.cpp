// The bass processor driven as a user drives it, through the real menu and the virtual
// loopback: the settings it opens with, the refusals of Start Monitor (rates, bands, WAV
// inputs), a take of a WAV input through a flat chain saved and read back, and the devices
// closed when another instrument's command destroys it while it runs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "instruments/screens/bass_processor.h"
#include "instruments/signal/spectrum_analysis.h"
#include "instruments/screens/tests/instrument_screen_fixture.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "platform/testing/ui_test_support.h"
#include "platform/wav.h"
#include "resources/command_ids.h"
#include "resources/dialog_wave_recorder_bass.h"
#include "instruments/signal/instrument_settings.h"
#include "store/digital_filter_settings.h"
#include "store/global_store.h"
#include "store/stream_settings.h"

namespace kv {
namespace {
namespace bass_screen_test {

// Drives the bass processor's dialog through its own controls and checks what can be seen from
// outside: labels, pixels, message boxes, device state and the samples of saved WAV files. A test
// presses a button, pumps messages until a counter of processed or recorded blocks has moved far
// enough, and then compares. A file chooser takes its answer from a queue, so the answer has to be
// queued before the press that opens the chooser. The screen, its settings and the wave I/O state
// are globals shared by the tests, which is why the fixture resets the settings before each one.
constexpr double kPi = 3.14159265358979323846;

// A 16-bit stereo file of `frames` frames at `rate`: two tones off the bins, left and right apart.
std::vector<int16_t> WriteInput(const std::string& path, uint32_t rate, int32_t frames) {
  // Interleaved stereo, left at the even indices. The left peak cannot pass 7000 + 2000 = 9000 and
  // the right 5000, so nothing clips in 16 bits. The samples are returned so that a caller can
  // compare a take with them.
  std::vector<int16_t> v(2 * size_t(frames));
  for (int32_t t = 0; t < frames; ++t) {
    v[2 * size_t(t)] = int16_t(std::lround(7000 * std::sin(2 * kPi * 97.3 * t / rate) +
                                           2000 * std::sin(2 * kPi * 2345.6 * t / rate)));
    v[2 * size_t(t) + 1] = int16_t(std::lround(5000 * std::sin(2 * kPi * 611.1 * t / rate)));
  }
  plat::WavFile* file = nullptr;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot stand
  // in a function that returns the samples.
  EXPECT_EQ(plat::WavOpenWrite16Stereo(path, rate, &file), plat::WavResult::Ok);
  EXPECT_EQ(plat::WavWriteFrames16(file, v.data(), frames), plat::WavResult::Ok);
  EXPECT_EQ(plat::WavClose(file), plat::WavResult::Ok);
  return v;
}

// A PCM file written byte by byte: RIFF, a 16-byte 'fmt ', 'data' of `frames` frames of a
// small constant.
void WriteRawWav(const std::string& path, uint32_t rate, uint16_t channels, uint16_t bits,
                 uint32_t frames) {
  // A failed ASSERT here leaves only this helper; the calling test goes on and then meets a
  // missing file.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Both writers copy the number as it lies in memory, which gives a valid RIFF file only on a
  // little-endian machine.
  auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  // Bytes per frame: 2 for 16-bit mono, 6 for 24-bit stereo. 1024 mono frames therefore make 2048
  // data bytes and a RIFF size of 2084.
  const uint16_t align = uint16_t(channels * bits / 8);
  const uint32_t bytes = frames * align;
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 8 + 16 of the 'fmt ' chunk
  // and 8 of the 'data' header make 36, and the samples come on top.
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  // Format tag 1 is plain PCM.
  u16(1);
  u16(channels);
  u32(rate);
  u32(rate * align);
  u16(align);
  u16(bits);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  const std::vector<uint8_t> data(bytes, 3);
  std::fwrite(data.data(), 1, bytes, f);
  std::fclose(f);
}

// The amplitude of channel `ch` at bin k of n frames from `first`.
double ToneAmplitude(const std::vector<int16_t>& v, int ch, size_t first, size_t n, int32_t k) {
  // Correlates the samples with a cosine and a sine that make k whole turns in n frames. Tones on
  // other whole bins cancel over that span, so each tone of a mixture can be measured alone; a
  // tone between bins would leak in. The caller must see to it that first + n frames exist.
  double re = 0, im = 0;
  for (size_t t = 0; t < n; ++t) {
    const double a = 2 * kPi * double(k) * double(t) / double(n);
    re += v[2 * (first + t) + size_t(ch)] * std::cos(a);
    im += v[2 * (first + t) + size_t(ch)] * std::sin(a);
  }
  // The hypotenuse drops the phase, so it does not matter where in its cycle the tone starts. The
  // factor 2 / n turns the sum into the peak amplitude of a sine, for k strictly between 0 and n /
  // 2.
  return 2 * std::hypot(re, im) / double(n);
}

}  // namespace bass_screen_test

// Holds what the tests share: a screen in a known starting state, a folder of their own for WAV
// files, and the check that a refused or finished run has left no device open.
class BassProcessorTest : public testing::InstrumentScreenTest {
 protected:
  void SetUp() override {
    InstrumentScreenTest::SetUp();
    // The records are put back to their defaults because the screen writes its edits into them,
    // and one test's texts would otherwise open the next test's dialog.
    BassProcessorSettings = BassProcessorSettingsRecord{};
    BassEqSettings = BassEqSettingsRecord{};
    // Deliberately not the scale the processor uses, so that the 2 found after opening must have
    // been set by the opening itself.
    SpectrumSettings.dbIndex = 0;
    // Row 4 of the rate list, 44100 Hz, a rate that Start Monitor accepts.
    SetStreamSampleRateIndex(4);
    SetDspToolsVolume(10);
    // The screen starts on the live input; pressing "Read WAV File" once turns this to 1.
    WavFileSource = 0;
    // The process id keeps test processes that run at the same time out of each other's files.
    folder_ = std::filesystem::temp_directory_path() / ("kv_bass_screen_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    InstrumentScreenTest::TearDown();
    std::filesystem::remove_all(folder_);
  }
  void OpenBass() { OpenInstrument(cmd::kBassProcessor, kWinWaveRecorderBass); }
  // Checks both the screen's own flag and the shared wave I/O state, since a start that fails
  // halfway could clear one and leave the other set. The checks are not fatal, so a failure
  // reports all of the values at once.
  void ExpectNothingOpen() {
    EXPECT_FALSE(BassScreen.running);
    EXPECT_EQ(WaveIoState.inputRunning, 0);
    EXPECT_EQ(WaveIoState.outputRunning, 0);
    EXPECT_EQ(WaveIoState.deviceBusy, 0);
  }
  std::filesystem::path folder_;
};

TEST_F(BassProcessorTest, TheMenuOpensTheProcessorWithItsSettings) {
  OpenBass();
  EXPECT_EQ(plat::GetWindowText(dialog_),
            "Bass Extender, In = Kelvanora Virtual Loopback, Out = Kelvanora Virtual Loopback");
  // The 10 comes from the volume set in the fixture, so the slider opens on the shared setting and
  // not on a value of its own.
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kBassOutputLevelLabel), "Volume = 10");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kBassSynthLevelLabel), "Volume = 0");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kBassF1), "50");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kBassF2), "150");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kBassHighPassFo), "30");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kBassNotchQ), "1.0");
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kBassHighPassType), 2);   // "Linkwitz"
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kBassHighPassSlope), 9);  // "+48dB/oct"
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kBassLowPassType), 3);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kBassRateList), 4);       // "44100"
  EXPECT_EQ(BassScreen.take.capacity, 3000);
  EXPECT_EQ(SpectrumSettings.dbIndex, 2);  // "10 dB/dev", the live curves' scale
  // The label opens as "Volume = 0" and changes its wording once the slider moves; the setting
  // must follow in the same step. The output slider below does the same and writes through to the
  // shared volume.
  SetLevel(kBassSynthLevel, 30);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kBassSynthLevelLabel), "Bass Level = 30");
  EXPECT_EQ(BassProcessorSettings.bassLevel, 30);
  SetLevel(kBassOutputLevel, 50);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kBassOutputLevelLabel), "Rec Level = 50");
  EXPECT_EQ(DspToolsVolume(), 50);
  // "All Flat": every list on its flat row, the curve on y = 99 of the plot.
  Press(kBassAllFlat);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kBassHighPassType), 3);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kBassShelf1Type), 6);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kBassNotchType), 1);
  // Samples 15 columns, x = 40 to 740 in steps of 50. A flat chain is 0 dB at each frequency, so
  // the curve has the same height in all of them.
  for (int32_t i = 0; i < 749; i += 50)
    EXPECT_EQ(PixelOf(BassScreen.stream.plotArea, 40 + i, 99), plat::Rgb(0, 0, 164)) << i;
  // Run last, when the labels have already changed to their longer wording.
  plat::text_fit::ExpectTextsFit(dialog_, "bass processor");
}

// The equalizer's tables are the processor's own: a design the digital filter holds in the
// store's transform buffers (its driver transfers) is as it was after "Show EQ" and a run.
TEST_F(BassProcessorTest, ShowEqAndARunLeaveTheDigitalFiltersTransfersAlone) {
  // Entry 100 of the first buffer holds (3, -11). The two remainders repeat together only after 97
  // x 89 = 8633 entries, and adding b tells the buffers apart, so a cleared, shifted or swapped
  // stretch shows up. Small whole numbers are exact in a float, which lets the check compare
  // without a tolerance.
  ComplexPair* held[2] = {FftWorkComplexLarge, FftWorkComplexHalf[0]};
  for (int32_t b = 0; b < 2; ++b)
    for (int32_t j = 0; j < 65536; ++j) held[b][j] = ComplexPair{float(j % 97) + b, -float(j % 89)};
  const auto intact = [&] {
    for (int32_t b = 0; b < 2; ++b)
      for (int32_t j = 0; j < 65536; ++j)
        if (held[b][j].re != float(j % 97) + b || held[b][j].im != -float(j % 89)) return false;
    return true;
  };
  // The pattern is laid down before the dialog opens, so the opening is covered by the check as
  // well.
  OpenBass();
  Press(kBassShowEq);
  EXPECT_TRUE(intact());
  Press(kBassStartMonitor);
  ASSERT_TRUE(BassScreen.running);
  // Two finished blocks make sure that the run has really gone through the equalizer before the
  // buffers are looked at again.
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return BassScreen.blocksProcessed >= 2; }, 60000));
  Press(kBassStopMonitor);
  EXPECT_TRUE(intact());
}

TEST_F(BassProcessorTest, StartMonitorRefusesRatesBandsAndInputsItCannotRun) {
  OpenBass();
  // Each row breaks one rule and keeps to the others, so the message tells which check spoke. The
  // rows set both band edits and the rate anew and do not depend on the order.
  struct Case {
    const char* what;
    int32_t rateRow;
    const char* f1;
    const char* f2;
    const char* message;
  };
  const Case cases[] = {
      {"96000", 6, "50", "150", kBassRateText},
      {"22050", 2, "50", "150", kBassRateText},
      {"F1 above F2", 4, "60", "50", "Warning: F1 > F2"},
      {"F1 close to F2", 4, "50", "55", "Warning: F1 close to F2"},
      {"F2 above 200", 4, "50", "250", "Warning: F2 > 200Hz"},
      {"F1 below 10", 4, "5", "50", "Warning: F1 < 10Hz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(plat::SelectRow(dialog_, kBassRateList, c.rateRow));
    Type(kBassF1, c.f1);
    Type(kBassF2, c.f2);
    // Cleared after the typing, so the count of one below belongs to the button press alone.
    plat::ClearMessageBoxRecord();
    Press(kBassStartMonitor);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    ExpectNothingOpen();
  }
  // WAV inputs the processor cannot take: plain boxes naming the field.
  ASSERT_TRUE(plat::SelectRow(dialog_, kBassRateList, 5));
  // The last case left 5 and 50 in the edits. A band that is accepted goes back in, so that only
  // the WAV input can be the reason for a refusal.
  Type(kBassF1, "50");
  Type(kBassF2, "150");
  Press(kBassReadWav);
  EXPECT_EQ(WavFileSource, 1);
  // The numbers also choose the file that is made: rate 0 writes plain text, channels 0 with
  // another rate makes no file at all, and the rest become a real PCM file with that format.
  struct WavCase {
    const char* name;
    uint32_t rate;
    uint16_t channels, bits;
    const char* message;
    plat::MbIcon icon;
  };
  for (const WavCase& c : {WavCase{"low.wav", 22050, 2, 16, "Sampling = 22050", plat::MbIcon::None},
                           WavCase{"mono.wav", 44100, 1, 16, "Channels = 1", plat::MbIcon::None},
                           WavCase{"deep.wav", 44100, 2, 24, "Bits Per Channel = 24", plat::MbIcon::None},
                           WavCase{"text.wav", 0, 0, 0, "Not a WAV-audio file", plat::MbIcon::None},
                           WavCase{"missing.wav", 1, 0, 0, "Failed to open file", plat::MbIcon::Warning}}) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder_ / c.name).string();
    // "missing.wav" carries rate 1 only to get past this branch; its 0 channels then skip the next
    // one, and the path stays without a file.
    if (c.rate == 0) {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs("these are not the samples you are looking for", f);
      std::fclose(f);
    } else if (c.channels != 0) {
      bass_screen_test::WriteRawWav(path, c.rate, c.channels, c.bits, 1024);
    }
    // The box must have come by the time the press returns, as nothing is pumped between the press
    // and the count.
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(path);
    Press(kBassStartMonitor);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, c.icon);
    ExpectNothingOpen();
  }
  // A cancelled chooser opens nothing and says nothing.
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(std::nullopt);
  Press(kBassStartMonitor);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  ExpectNothingOpen();
}

// F1 and F2 typed key by key: a text that is not one frequency up to 24000 Hz, with nothing after
// it, never reaches the band; leaving the edit with Tab refuses it and puts back the text before
// the keys; typed again, "Start Monitor" refuses it before anything opens. A text longer than
// the 31 characters the settings keep is refused whole, never cut; the range's ends are taken
// (the band checks speak after).
TEST_F(BassProcessorTest, BandTextsOutOfRangeAreRefused) {
  OpenBass();
  ASSERT_TRUE(plat::SelectRow(dialog_, kBassRateList, 4));
  // `stored` points into the live settings record and is no copy, so reading it after a key press
  // shows what the screen has kept at that moment. `kept` is the text that must come back after a
  // refusal.
  struct Field {
    int32_t edit;
    const char* name;
    const char* kept;
    const char* stored;
  };
  for (const Field f : {Field{kBassF1, "F1", "50", BassProcessorSettings.f1Text},
                        Field{kBassF2, "F2", "150", BassProcessorSettings.f2Text}}) {
    const std::string longest = "1" + std::string(30, '0');  // 31 characters, 1e30 Hz
    const std::string tooLong = "150." + std::string(28, '0');  // 32 characters, 150 Hz
    // Pairs of the typed text and the way the message shows it: a number is printed in short form
    // ("1e300" as "1e+300"), a text that is no plain number is quoted as typed. A null second
    // entry marks the text that is refused for its length, with the other message.
    const char* const bad[][2] = {{"nan", "nan"},     {"inf", "inf"},     {"1e300", "1e+300"},
                                  {"", ""},           {"abc", "abc"},     {"5x", "5x"},
                                  {"7 7", "7 7"},     {"-0.5", "-0.5"},   {"24000.01", "24000.01"},
                                  {"0x10", "0x10"},   {longest.c_str(), "1e+30"},
                                  {tooLong.c_str(), nullptr}};
    for (const auto& [typed, shown] : bad) {
      SCOPED_TRACE(std::string(f.name) + " '" + typed + "'");
      const std::string message =
          shown != nullptr
              ? std::string(f.name) + " " + shown + " Out Of Range (0-24000 Hz)"
              : std::string(f.name) + " " + typed + " Too Long (At Most 31 Characters)";
      plat::ClearMessageBoxRecord();
      Type(f.edit, typed);
      // Typing alone must not store the text; that waits for the edit to be left. The empty text
      // is let through here whatever the record holds.
      EXPECT_TRUE(std::string(f.stored) != typed || *typed == '\0');
      ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, message);
      EXPECT_EQ(plat::GetDlgItemText(dialog_, f.edit), f.kept);
      EXPECT_STREQ(f.stored, f.kept);

      // The second way out of the edit: the same text is typed again and the start button is
      // pressed without Tab. Exactly one box may appear, so the edit's check and the start's check
      // must not both report the same text.
      plat::ClearMessageBoxRecord();
      Type(f.edit, typed);
      Press(kBassStartMonitor);
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, message);
      EXPECT_EQ(plat::GetDlgItemText(dialog_, f.edit), f.kept);
      EXPECT_STREQ(f.stored, f.kept);
      ExpectNothingOpen();
    }
    // Accepted texts are kept whole: "1.5000e+02" is 150 Hz, not the 1.5 of its first nine
    // characters.
    const std::string fits = "150." + std::string(27, '0');  // 31 characters
    // Both ends of the range belong to it, while 24000.01 and -0.5 were refused above. F1 = 24000
    // lies far above F2 and still brings no box, because leaving an edit checks that one text and
    // not the band.
    for (const std::string& end : {std::string("0"), std::string("24000"),
                                   std::string("1.5000e+02"), fits}) {
      plat::ClearMessageBoxRecord();
      Type(f.edit, end.c_str());
      ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
      EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << end;
      EXPECT_EQ(plat::GetDlgItemText(dialog_, f.edit), end);
      EXPECT_EQ(std::string(f.stored), end);
    }
    // Puts the opening text back, so that the pass over F2 starts with an F1 that is fine and can
    // only be refused for F2.
    Type(f.edit, f.kept);
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  }
}

TEST_F(BassProcessorTest, ATakeOfAWavInputThroughAFlatChainReadsBackAsTheInput) {
  const std::string input = (folder_ / "music.wav").string();
  const std::string take = (folder_ / "take.wav").string();
  // Forty blocks of input at 48,000 Hz; the processor runs at 44,100 Hz.
  const std::vector<int16_t> source = bass_screen_test::WriteInput(input, 48000, 40 * 4096);
  OpenBass();
  Press(kBassAllFlat);
  // At level 50 the output gain has to be one for a sample-by-sample comparison. The bass level
  // stays at its opening 0, so no synthesized tone is added.
  SetLevel(kBassOutputLevel, 50);
  Press(kBassReadWav);
  plat::QueueFileAnswer(input);
  Press(kBassStartMonitor);
  ASSERT_TRUE(BassScreen.running);
  EXPECT_EQ(WaveIoState.deviceBusy, 1);
  // Refused while running: a second start, "Long FFT", the rate list, "Done" and the close.
  Press(kBassStartMonitor);
  // Changing the transform length would alter the block size in the middle of a run, so the
  // setting has to stay 0.
  Press(kBassLongFft);
  EXPECT_EQ(BassProcessorSettings.longFft, 0);
  // The row can be chosen in the list, but the stored rate index must stay at 4 while the devices
  // run.
  ASSERT_TRUE(plat::SelectRow(dialog_, kBassRateList, 5));
  EXPECT_EQ(StreamSampleRateIndex(), 4);
  Press(kBassDone);
  plat::SendMessage(dialog_, plat::Msg::Close);
  EXPECT_TRUE(plat::IsWindow(dialog_));
  // Recording begins only after three blocks, so the take cannot start at the beginning of the
  // file; the search for its position below relies on this.
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return BassScreen.blocksProcessed >= 3; }, 60000));
  Press(kBassStartRecorder);
  // The wait also ends when the run stops, so an early stop fails at the next line and not after
  // the whole timeout.
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return BassScreen.take.count >= 5 || !BassScreen.running; }, 60000));
  ASSERT_TRUE(BassScreen.running);
  plat::QueueFileAnswer(take);
  // Ends the run, asks for the file name, writes the take and empties it, all before the press
  // returns.
  Press(kBassStopRecorder);
  ExpectNothingOpen();
  EXPECT_EQ(BassScreen.take.count, 0);

  plat::WavFile* file = nullptr;
  plat::WavInfo info;
  ASSERT_EQ(plat::WavOpenRead(take, &file, &info), plat::WavResult::Ok);
  EXPECT_EQ(info.format.samplesPerSec, 44100u);
  // A lower bound only, since further blocks may be recorded between the end of the wait and the
  // button press.
  ASSERT_GE(info.frames, 5 * 4096);
  // The search below counts in whole blocks, so a broken length has to stop the test here.
  ASSERT_EQ(info.frames % 4096, 0);
  std::vector<int16_t> back(2 * size_t(info.frames));
  ASSERT_EQ(plat::WavReadBytes(file, back.data(), int64_t(back.size()) * 2), int64_t(back.size()) * 2);
  plat::WavClose(file);
  // The take is a stretch of the input from a block boundary.
  int32_t first = -1;
  // Compares three samples at each block start: left and right of frame 0 and left of frame 100
  // (index 200), each within one step for rounding. The bound keeps the later comparison inside
  // the source: a take of 5 blocks is tried at starts 0 to 35.
  for (int32_t b = 0; b + info.frames / 4096 <= 40 && first < 0; ++b)
    if (std::abs(back[0] - source[2 * size_t(b) * 4096]) <= 1 &&
        std::abs(back[1] - source[2 * size_t(b) * 4096 + 1]) <= 1 &&
        std::abs(back[200] - source[2 * size_t(b) * 4096 + 200]) <= 1)
      first = b;
  // -1 means that no position matched and would index before the source; 0 would contradict the
  // blocks that passed before the recorder was started.
  ASSERT_GE(first, 1);
  int32_t worst = 0;
  // The three samples only picked a candidate; this loop proves the match over the whole take and
  // both channels.
  for (size_t i = 0; i < back.size(); ++i)
    worst = std::max(worst, std::abs(back[i] - source[2 * size_t(first) * 4096 + i]));
  EXPECT_LE(worst, 1);
  RecordProperty("take_largest_difference_lsb", std::to_string(worst));
}

TEST_F(BassProcessorTest, AHighPassTakeLowersEachToneByTheClosedForm) {
  // Tones on bins of the 8,192-point transform at 44,100 Hz, through a 3rd-order Butterworth
  // high-pass at 60 Hz typed into the "H-Pass Filter" section.
  const std::string input = (folder_ / "tones.wav").string();
  const std::string take = (folder_ / "take.wav").string();
  // A bin is 44100 / 8192 = 5.38 Hz wide, so the tones lie at about 43, 65, 108, 215 and 807 Hz,
  // on both sides of the 60 Hz corner. Five tones of 3000 add up to at most 15000 and cannot clip.
  const int32_t bins[] = {8, 12, 20, 40, 150};
  const int32_t frames = 30 * 4096;
  std::vector<int16_t> source(2 * size_t(frames));
  for (int32_t t = 0; t < frames; ++t) {
    double v = 0;
    // Adding k as a phase keeps the tones from all starting at zero together.
    for (int32_t k : bins) v += 3000 * std::sin(2 * bass_screen_test::kPi * k * t / 8192.0 + k);
    source[2 * size_t(t)] = source[2 * size_t(t) + 1] = int16_t(std::lround(v));
  }
  plat::WavFile* file = nullptr;
  ASSERT_EQ(plat::WavOpenWrite16Stereo(input, 44100, &file), plat::WavResult::Ok);
  ASSERT_EQ(plat::WavWriteFrames16(file, source.data(), frames), plat::WavResult::Ok);
  ASSERT_EQ(plat::WavClose(file), plat::WavResult::Ok);
  OpenBass();
  Press(kBassAllFlat);
  ASSERT_TRUE(plat::SelectRow(dialog_, kBassHighPassType, 1));   // "Butterworth"
  ASSERT_TRUE(plat::SelectRow(dialog_, kBassHighPassSlope, 7));  // "+18dB/oct"
  Type(kBassHighPassFo, "60");
  SetLevel(kBassOutputLevel, 50);
  Press(kBassReadWav);
  plat::QueueFileAnswer(input);
  Press(kBassStartMonitor);
  ASSERT_TRUE(BassScreen.running);
  // The recorder waits for two blocks so that the measured stretch lies past the start of the run.
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return BassScreen.blocksProcessed >= 2; }, 60000));
  Press(kBassStartRecorder);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return BassScreen.take.count >= 4 || !BassScreen.running; }, 60000));
  ASSERT_TRUE(BassScreen.running);
  plat::QueueFileAnswer(take);
  Press(kBassStopRecorder);
  plat::WavInfo info;
  ASSERT_EQ(plat::WavOpenRead(take, &file, &info), plat::WavResult::Ok);
  std::vector<int16_t> back(2 * size_t(info.frames));
  ASSERT_EQ(plat::WavReadBytes(file, back.data(), int64_t(back.size()) * 2), int64_t(back.size()) * 2);
  plat::WavClose(file);
  // Each measurement spans 8192 frames, which is two blocks; a shorter take would be read past its
  // end.
  ASSERT_GE(info.frames, 2 * 4096);
  double worst = 0;
  const double df = 44100.0 / 8192.0;
  for (int32_t k : bins) {
    const double x = k * df / 60.0;  // at the tone's own frequency
    // Magnitude of a 3rd-order Butterworth high-pass. For bin 8, x = 43.07 / 60 = 0.718 and h =
    // 0.370 / 1.066 = 0.347, so a tone of 3000 should come out near 1040, about 9.2 dB lower.
    const double h = x * x * x / std::sqrt(1 + std::pow(x, 6));
    const double out = bass_screen_test::ToneAmplitude(back, 0, 0, 8192, k);
    // The error is taken relative to the expected amplitude, so a weak tone below the corner is
    // judged as strictly as a loud one. 0.1 dB is a little over 1 % in amplitude.
    const double errorDb = 20 * std::log10(out / (3000 * h));
    EXPECT_NEAR(errorDb, 0.0, 0.1) << "bin " << k;
    worst = std::max(worst, std::fabs(errorDb));
  }
  RecordProperty("high_pass_take_worst_db", std::to_string(worst));
}

TEST_F(BassProcessorTest, ATakeGoesOnAcrossAStopAndANewStart) {
  const std::string input = (folder_ / "music.wav").string();
  const std::string take = (folder_ / "take.wav").string();
  bass_screen_test::WriteInput(input, 44100, 60 * 4096);
  OpenBass();
  Press(kBassReadWav);
  plat::QueueFileAnswer(input);
  Press(kBassStartMonitor);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return BassScreen.blocksProcessed >= 1; }, 60000));
  Press(kBassStartRecorder);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return BassScreen.take.count >= 3; }, 60000));
  Press(kBassStopMonitor);
  ExpectNothingOpen();
  // Read after the stop, when no further block can be added, so it is a firm base for the count of
  // the second run.
  const int32_t first = BassScreen.take.count;
  // Stop Monitor closes the devices but leaves the recorder armed, and the next start adds to the
  // same take without another press.
  EXPECT_EQ(BassRecording, 1);
  // The file is asked for at each start, so the second one needs an answer of its own.
  plat::QueueFileAnswer(input);
  Press(kBassStartMonitor);
  ASSERT_TRUE(plat::uitest::PumpUntil([&] { return BassScreen.take.count >= first + 3; }, 60000));
  ASSERT_TRUE(BassScreen.running);
  plat::QueueFileAnswer(take);
  Press(kBassStopRecorder);
  const int32_t held = BassScreen.take.count;
  EXPECT_EQ(held, 0);
  plat::WavFile* file = nullptr;
  plat::WavInfo info;
  ASSERT_EQ(plat::WavOpenRead(take, &file, &info), plat::WavResult::Ok);
  plat::WavClose(file);
  // The saved file must hold the blocks from before the stop as well as those after it.
  EXPECT_GE(info.frames, int64_t(first + 3) * 4096);
  EXPECT_EQ(info.frames % 4096, 0);
  // A cancelled save keeps the take; "Done" releases it with the dialog.
  plat::QueueFileAnswer(input);
  Press(kBassStartMonitor);
  ASSERT_TRUE(BassScreen.running);
  Press(kBassStartRecorder);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return BassScreen.take.count >= 2; }, 60000));
  plat::QueueFileAnswer(std::nullopt);
  Press(kBassStopRecorder);
  ExpectNothingOpen();
  EXPECT_GE(BassScreen.take.count, 2);
  // Accepted now because the run has ended; while running, "Done" is refused.
  Press(kBassDone);
  plat::PumpMessages();
  EXPECT_EQ(WindowHandle(kWinWaveRecorderBass), nullptr);
  EXPECT_EQ(BassScreen.take.count, 0);
  // Zero capacity shows that the block table itself was released. After a save only the count
  // drops to 0 and the table stays.
  EXPECT_EQ(BassScreen.take.capacity, 0);
  // The window is gone, so the fixture must not keep its handle for the teardown.
  dialog_ = nullptr;
}

TEST_F(BassProcessorTest, ALiveRunFollowsBypassAtTheNextBlock) {
  // The left input silent, seeded noise on the right: an input independent of the output.
  plat::VirtualDutSettings dut;
  ASSERT_TRUE(plat::VirtualDutPreset("identity:mono", &dut));
  // Zero gain cuts the path from the playback back to the input. Otherwise the boosted output
  // would return as input and the two peaks could not be compared.
  dut.gain = 0.0;
  dut.noiseRms = 0.05;
  dut.noiseSeed = 7;
  // Set before the devices open, so that the run starts on this signal.
  plat::SetVirtualDutSettings(dut);
  OpenBass();
  // A +12 dB shelf above 1 kHz: the equalized noise peaks well above its input.
  Press(kBassAllFlat);
  ASSERT_TRUE(plat::SelectRow(dialog_, kBassShelf1Type, 1));
  Type(kBassShelf1Gain, "12");
  Type(kBassShelf1Fo, "1000");
  SetLevel(kBassOutputLevel, 50);
  Press(kBassStartMonitor);
  ASSERT_TRUE(BassScreen.running);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return BassScreen.blocksProcessed >= 3; }, 60000));
  EXPECT_EQ(BassScreen.io.inputPeaks.left, 0.0f);
  EXPECT_GT(BassScreen.io.inputPeaks.right, 100.0f);
  // +12 dB is a factor of 3.98 above the shelf; asking for 1.5 leaves room for the part of the
  // noise below 1 kHz that is not raised.
  EXPECT_GT(BassScreen.io.peaks.right, 1.5f * BassScreen.io.inputPeaks.right);
  Press(kBassBypassEq);
  // Counted after the press. Waiting for two more blocks makes sure that the peaks read below come
  // from a block that ran wholly under bypass.
  const uint64_t at = BassScreen.blocksProcessed;
  ASSERT_TRUE(plat::uitest::PumpUntil([at] { return BassScreen.blocksProcessed >= at + 2; }, 60000));
  // Without the equalizer the output peak equals the input peak, apart from the rounding to whole
  // samples.
  EXPECT_NEAR(BassScreen.io.peaks.right, BassScreen.io.inputPeaks.right, 1.0f);
  EXPECT_EQ(BassScreen.io.peaks.left, 0.0f);
  // Switching during the run must not cost a block on either side of the stream.
  EXPECT_EQ(BassScreen.stream.underruns, 0u);
  EXPECT_EQ(BassScreen.stream.overruns, 0u);
  Press(kBassStopMonitor);
  ExpectNothingOpen();
}

TEST_F(BassProcessorTest, APlaybackThatFailsToOpenLeavesNoDeviceOpen) {
  plat::VirtualDutSettings dut;
  ASSERT_TRUE(plat::VirtualDutPreset("identity:stereo", &dut));
  // Makes the opening of the playback device fail, so the start breaks off after the WAV file has
  // been chosen and has to undo what it had already opened.
  dut.failOutputOpen = 1;
  plat::SetVirtualDutSettings(dut);
  OpenBass();
  const std::string input = (folder_ / "music.wav").string();
  bass_screen_test::WriteInput(input, 44100, 4 * 4096);
  Press(kBassReadWav);
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(input);
  Press(kBassStartMonitor);
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u);
  ExpectNothingOpen();
  // The source file counts as well: a handle left here would stay open after the failed start.
  EXPECT_EQ(BassScreen.wav, nullptr);
}

TEST_F(BassProcessorTest, AnotherInstrumentsCommandClosesTheRunningProcessor) {
  Device("identity:stereo");
  OpenBass();
  Press(kBassStartMonitor);
  ASSERT_TRUE(BassScreen.running);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return BassScreen.blocksProcessed >= 2; }, 60000));
  Press(kBassStartRecorder);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return BassScreen.take.count >= 1; }, 60000));
  // Unlike "Done" and the close message, which a running processor refuses, another instrument's
  // command must get through and end the run. No file answer is queued, and the take is dropped
  // without being saved.
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kAnalogThdImd));
  plat::PumpMessages();
  EXPECT_EQ(WindowHandle(kWinWaveRecorderBass), nullptr);
  EXPECT_FALSE(BassScreen.running);
  EXPECT_EQ(BassScreen.take.count, 0);
  EXPECT_EQ(BassScreen.take.capacity, 0);
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  // The fixture now holds the window that took the processor's place, so its teardown deals with a
  // window that exists.
  dialog_ = WindowHandle(kWinThdAnalog);
}

}  // namespace
}  // namespace kv
