// The room-correction capture that the measurement conversions end with: a
// measured SPL curve goes into the room-correction record's left and/or right
// measured curve, as the record's "Left Ch", "Right Ch" and both-channel
// flags ask.
#pragma once

namespace kv {

// The mean of an SPL curve (dB) over the grid points strictly between 200 Hz
// and 2 kHz; the plain sum when no point lies there.
float MidBandMeanLevel(const float* spl);

// Writes spl[i] - reference into the measured curve of each channel the
// record asks for (left: "Left Ch" or both; right: "Right Ch" or both).
// Nothing without the record.
void CaptureRoomCorrection(const float* spl, float reference);

}  // namespace kv
