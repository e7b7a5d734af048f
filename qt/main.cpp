#include <QApplication>

#include "qt/desktop_setup.h"
#include "qt/form1.h"
#include "qt/stage_widget.h"

int main(int argc, char** argv) {
  animatsiya::UseWholePixelScaling();
  animatsiya::ChooseUtf8Locale();
  animatsiya::LeaveOutGlOnWayland();
  animatsiya::ExplainAMissingDisplay();
  QApplication app(argc, argv);
  animatsiya::DisplayFound();
  // Lets a Wayland desktop match the window to its desktop entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.animatsiya.Animatsiya"));
  animatsiya::Form1 window;
  window.show();
  return app.exec();
}
