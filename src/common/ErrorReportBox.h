#pragma once

// Shows the error report the desktop way: a message box titled "Vorlin" with
// Cancel, Try Again and Continue, and a line on standard error. After the box
// the work carries on. Both desktop programs install it at start.
void installMessageBoxErrorReport();
