#pragma once
// The records the processor's sample-intake members take and return.
#include "ImportReport.h"
#include "RelinkTarget.h"
#include "SampleDecoder.h"
