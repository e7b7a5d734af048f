#include "qt/desktop_setup.h"

#include <wayland-client.h>

#include <QByteArray>
#include <QLibraryInfo>
#include <QList>
#include <QString>
#include <QVersionNumber>
#include <QtGlobal>

#include <langinfo.h>
#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace animatsiya {
namespace {

QtMessageHandler previous = nullptr;
bool glLeftOut = false;

// Qt's messages while the application is made: shown after all if it is made. Qt may
// report from a thread of its own meanwhile.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::mutex heldLock;
bool starting = false;
QList<HeldMessage> heldMessages;

void Pass(QtMsgType type, const char* category, const QString& text) {
  QMessageLogContext context(nullptr, 0, nullptr, category);
  previous(type, context, text);
}

std::string DisplayLine() {
  const QByteArray display = qgetenv("DISPLAY");
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
  if (display.isEmpty() && wayland.isEmpty()) {
    return "animatsiya: no display to open the window on: DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) "
           "names one, and neither is set";
  }
  std::string where;
  if (!display.isEmpty()) where += "DISPLAY=" + display.toStdString();
  if (!wayland.isEmpty()) where += (where.empty() ? "" : ", ") + ("WAYLAND_DISPLAY=" + wayland.toStdString());
  return "animatsiya: no display answers at " + where +
         ": DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) names the one to open the window on";
}

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Qt's own account of the integration it was told not to load.
  if (glLeftOut && qstrcmp(context.category, "qt.qpa.wayland") == 0 &&
      (text.startsWith(QStringLiteral("Failed to load client buffer integration")) ||
       text.startsWith(QStringLiteral("Available client buffer integrations")))) {
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(heldLock);
    if (starting) {
      if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", DisplayLine().c_str());
        std::fflush(stderr);
        std::_Exit(1);
      }
      heldMessages.append({type, QByteArray(context.category), text});
      return;
    }
  }
  previous(type, context, text);
}

void Install() {
  if (previous == nullptr) previous = qInstallMessageHandler(Handle);
}

// Whether the Wayland compositor that the environment names draws windows' frames itself,
// as KDE's and wlroots' do: it offers to decorate them. False where none answers.
bool CompositorDrawsFrames() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("wayland")) return false;
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return false;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  static const wl_registry_listener listener = {
      [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
        if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) *static_cast<bool*>(data) = true;
      },
      [](void*, wl_registry*, std::uint32_t) {},
  };
  bool decorates = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &decorates);
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return decorates;
}

bool Utf8(const std::string& locale) {
  locale_t made = newlocale(LC_CTYPE_MASK, locale.c_str(), static_cast<locale_t>(nullptr));
  if (made == static_cast<locale_t>(nullptr)) return false;
  const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, made), "UTF-8") == 0;
  freelocale(made);
  return utf8;
}

}  // namespace

void ChooseUtf8Locale() {
  // What Qt will find: the locale the environment names, as setlocale(LC_ALL, "") takes it.
  if (std::setlocale(LC_ALL, "") == nullptr) {
    // A locale that is not installed: the C locale stands, in UTF-8.
    qputenv("LC_ALL", "C.UTF-8");
  } else {
    const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
    if (Utf8(ctype)) return;
    // ru_RU.KOI8-R becomes ru_RU.UTF-8, where that locale is installed.
    std::string chosen = ctype.substr(0, ctype.find_first_of(".@")) + ".UTF-8";
    if (!Utf8(chosen)) chosen = "C.UTF-8";
    // LC_ALL, where set, stands above LC_CTYPE.
    qputenv(qEnvironmentVariableIsEmpty("LC_ALL") ? "LC_CTYPE" : "LC_ALL", QByteArray(chosen.c_str()));
  }
  std::setlocale(LC_ALL, "");
}

void LeaveOutGlOnWayland() {
  if (QLibraryInfo::version() >= QVersionNumber(6, 8)) return;
  if (qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION")) return;
  // Qt 6.4 draws a window's own frame only where it has its EGL integration: where the
  // compositor leaves frames to the windows, as GNOME's does, the integration stays, and
  // with it the title bar.
  if (!CompositorDrawsFrames()) return;
  // A name that no integration has: Qt then draws into shared memory alone.
  qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
  glLeftOut = true;
  Install();
}

void ExplainAMissingDisplay() {
  {
    const std::lock_guard<std::mutex> lock(heldLock);
    starting = true;
  }
  Install();
}

void DisplayFound() {
  QList<HeldMessage> held;
  {
    const std::lock_guard<std::mutex> lock(heldLock);
    starting = false;
    held.swap(heldMessages);
  }
  for (const HeldMessage& m : held) Pass(m.type, m.category.constData(), m.text);
}

}  // namespace animatsiya
