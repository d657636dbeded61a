#pragma once

#include "cli/CalcOptions.h"

// vlx-calc --plot: the function drawn as the plotter's Zoom Fit shows it, into
// a PNG or BMP file. Says what went wrong on standard error; the exit status.
int runPlot(const CalcOptions &options);
