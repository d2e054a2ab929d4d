#pragma once
// The module's instruments, synthesised from scratch. Every sample is stored
// at one rate chosen so that note C-4 plays a 168-frame cycle at 261.6 Hz:
// melodic samples then loop on whole cycles, and drums sound as designed
// when played at C-4.
#include <vector>

#include "tools/demo-assets/xm_writer.h"

constexpr int kSampleRelativeNote = 28;
constexpr int kSampleFinetune = 93;
constexpr int kCyclePeriod = 168;  // frames per cycle of C-4

// The playback rate of a sample at C-4 given the tuning above (~43953 Hz).
double SynthRate();

XmInstrument MakeKick();
XmInstrument MakeSnare();
XmInstrument MakeClosedHat();
XmInstrument MakeOpenHat();
XmInstrument MakeBass();
XmInstrument MakeLead();
XmInstrument MakePad();
XmInstrument MakePluck();
