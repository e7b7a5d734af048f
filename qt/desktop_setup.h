#pragma once

namespace animatsiya {

// What the program settles before its QApplication is made, for the window and for the
// bench that measures it alike.
//
// Qt reads the locale from the environment when the application is made, and it needs a
// UTF-8 character set: Xlib writes the window's legacy title in the locale's own, and Qt
// 6.8 switches to UTF-8 itself where it finds another, with four lines of warning. Where
// the environment's character set is not UTF-8 (the C locale, or none set, as in a bare
// environment), the program names a UTF-8 one in its own environment first: the language's
// own in UTF-8 where there is one, else C.UTF-8. Nothing else of the locale changes.
void ChooseUtf8Locale();

// Nothing here draws with OpenGL, yet Qt 6.4's Wayland plugin loads its EGL client
// integration (Mesa, and LLVM with it) by default: that doubles the program's memory. On
// that Qt it is left out where the compositor draws the window's frame, unless the user
// chose an integration in QT_WAYLAND_CLIENT_BUFFER_INTEGRATION. From Qt 6.8 on the plugin
// loads no GL it does not need, and draws a window's frame without it.
void LeaveOutGlOnWayland();

// Where no display can be reached, Qt gives up with a page of its own messages and aborts.
// Until the application is made, this turns that into one line that says what is missing
// and how to name it, and exit status 1.
void ExplainAMissingDisplay();
// Called once the application is made: Qt's messages go out as usual again.
void DisplayFound();

}  // namespace animatsiya
