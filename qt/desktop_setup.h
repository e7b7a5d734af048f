#pragma once

namespace animatsiya {

// What the program settles before its QApplication is made, for the window and for the
// bench that measures it alike.
//
// Nothing here draws with OpenGL, yet Qt's Wayland plugin loads its EGL client
// integration (Mesa, and LLVM with it) by default: that doubles the program's memory. It is
// left out where the compositor draws the window's frame, unless the user chose an
// integration in QT_WAYLAND_CLIENT_BUFFER_INTEGRATION.
void LeaveOutGlOnWayland();

// Where no display can be reached, Qt gives up with a page of its own messages and aborts.
// Until the application is made, this turns that into one line that says what is missing
// and how to name it, and exit status 1.
void ExplainAMissingDisplay();
// Called once the application is made: Qt's messages go out as usual again.
void DisplayFound();

}  // namespace animatsiya
