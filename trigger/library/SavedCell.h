#pragma once
#include "MatrixCell.h"

namespace kestorpad
{
/** One "cell" element of a restored grid, before its file is loaded again. The
    figures serve only a placeholder: a file that loads brings fresh ones. */
struct SavedCell
{
    int col = 0;                 // velocity layer 0..11
    int row = 0;                 // round robin 0..4
    MatrixCellInfo info { {}, true, true };   // occupied, missing until its file loads
};
} // namespace kestorpad
