/*
 * Each function opens its own X display, asks or tells the server one thing about a window, and
 * closes the display when the pointer leaves scope, so calls share no state and may come in any
 * order. Text properties are decoded through Xlib's UTF-8 conversion, and placement comes from
 * window attributes plus coordinate translation. State changes go to the window manager as a
 * client message sent to the root window.
 */
#include "tests/e2e/x11_properties.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace animatsiya::e2e {
namespace {

using DisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// A failed open gives an empty pointer, whose deleter is never called, so callers only test it for
// null.
DisplayPtr OpenDisplay() { return DisplayPtr(XOpenDisplay(nullptr), &XCloseDisplay); }

}  // namespace

std::string TextProperty(unsigned long window, const char* property) {
  const DisplayPtr display = OpenDisplay();
  if (!display) return "(no display)";
  XTextProperty text{};
  const Atom atom = XInternAtom(display.get(), property, False);
  if (XGetTextProperty(display.get(), window, &text, atom) == 0 || text.value == nullptr) return "(none)";
  char** list = nullptr;
  int count = 0;
  std::string result = "(undecodable)";
  // Decoding to UTF-8 needs a locale that Xlib supports; the test runs under C.UTF-8.
  if (Xutf8TextPropertyToTextList(display.get(), &text, &list, &count) == Success && count > 0) {
    result = list[0];
  }
  // Xlib owns both the string list and the property value, so each is freed before returning the
  // copied text.
  if (list != nullptr) XFreeStringList(list);
  XFree(text.value);
  return result;
}

bool WindowOnScreen(unsigned long window, ScreenRect* rect) {
  const DisplayPtr display = OpenDisplay();
  if (!display) return false;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display.get(), window, &attributes) == 0) return false;
  Window child = 0;
  // Translating the window's own (0,0) into root coordinates gives where its inner area lies, even
  // inside a frame.
  if (XTranslateCoordinates(display.get(), window, attributes.root, 0, 0, &rect->x, &rect->y, &child) == 0) {
    return false;
  }
  rect->width = attributes.width;
  rect->height = attributes.height;
  return true;
}

unsigned long ParentWindow(unsigned long window) {
  const DisplayPtr display = OpenDisplay();
  if (!display) return 0;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display.get(), window, &root, &parent, &children, &count) == 0) return 0;
  // Only the parent is wanted; the children array is freed.
  if (children != nullptr) XFree(children);
  return parent;
}

bool ChangeWmState(unsigned long window, bool add, const char* first, const char* second) {
  const DisplayPtr display = OpenDisplay();
  if (!display) return false;
  Display* d = display.get();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = add ? 1 : 0;  // _NET_WM_STATE_ADD or _NET_WM_STATE_REMOVE
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(d, first, False));
  event.xclient.data.l[2] = second == nullptr ? 0 : static_cast<long>(XInternAtom(d, second, False));
  event.xclient.data.l[3] = 1;  // from a normal application
  // The window manager listens for substructure redirect on the root. XSync flushes the request
  // before the display closes, so true means sent, not acted on.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(d, False);
  return true;
}

}  // namespace animatsiya::e2e
