#pragma once

#include "cli/CalcOptions.h"

// vlx-calc --plot and --integral, through the plotter's own core: the function
// drawn as Zoom Fit shows it, into a PNG or BMP file, or the area Integral
// shows. Says what went wrong on standard error; the exit status.
int runPlot(const CalcOptions &options);
