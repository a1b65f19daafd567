#pragma once

#include "model/PresetRecord.h"

namespace korvade {

// The rules of one PEQ band, shared by every front end that edits bands.

// The highest Q index a band of this type may hold: ShelfPassQLimit for the shelves and
// second-order passes (types 1..4), kMaxQIndex for the others.
int MaxBandQ(int type);

// The Q index a band takes when its type goes from `oldType` to `newType` while it holds Q index
// `q`: a band that becomes a shelf or pass gets ShelfPassDefaultQ, one that becomes any other type
// gets kDefaultBandQ; a band that keeps its type keeps its Q, limited to MaxBandQ(type).
int BandQForType(int oldType, int newType, int q);

// The codes of a band given in physical values: the nearest frequency index (0..300), the Q index
// of `q`, the gain code of `gainDb` cut toward zero in tenths of a dB (0..240), and the type code.
PeqBand BandCodes(double frequencyHz, double q, double gainDb, int type);

}  // namespace korvade
