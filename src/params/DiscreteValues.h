#pragma once

// Meanings of the discrete parameter values. Discrete settings are float
// parameters with an interval of 1, read as the nearest integer.

namespace quillmoor
{

enum FilterType : int { lowPass = 0, highPass = 1, bandPass = 2, notch = 3 };

enum DistortionRouting : int { distortionBeforeFilter = 0, distortionAfterFilter = 1 };

enum LoFiRouting : int { loFiSerial = 0, loFiParallel = 1, loFiProduct = 2 };

enum LfoWave : int { sine = 0, square, risingRamp, fallingRamp, triangle, randomSteps, smoothRandom, numLfoWaves };

enum ModSource : int { modSourceNone = 0, modSourceLfo1 = 1, modSourceLfo2 = 2, modSourceLfoMix = 3 };

/** From this many quantiser steps per unit up (the Bits parameter's top),
    the lo-fi stage's quantiser passes the signal untouched: "Off". */
constexpr int quantiserOffLevels = 16;

/** Synced LFO rates, index 0 ("8 BARS") to 17 ("1/128"). */
constexpr int numSyncedRates = 18;

} // namespace quillmoor
