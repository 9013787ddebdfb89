// The DIDE-s encoder's 5:1 decimator: a 27-tap Hann-windowed sinc low-pass
// with its cut-off at a tenth of the input rate (4800 Hz at 48 kHz).
#pragma once
#include "engine/codecs/dide.h"

void DideSDecimatorReset(DideSDecimator* decimator);
// Takes five engine samples and gives the next decimated 16-bit sample.
int16_t DideSDecimateGroup(DideSDecimator* decimator, const int32_t group[kDideSDecimation]);
