#include "PluginProcessor.h"

// Places where the detector, hit firing, instance link, sample library and
// state stages plug into the processor. Each definition here does nothing yet;
// whoever builds a stage moves its definition into that stage's own file.
// Audio-thread hooks must take no lock and allocate nothing.

//==============================================================================
// Detector: DetectorStage.cpp

//==============================================================================
// Hit firing, voices and pending hits: HitFiringStage.cpp, PendingHitStage.cpp

//==============================================================================
// Sample library and plug-in state

