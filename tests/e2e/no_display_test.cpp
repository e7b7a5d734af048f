/*
 * Starts the program once for each case in a minimal environment and checks its merged output and
 * exit status. Each case leaves DISPLAY and WAYLAND_DISPLAY unset or points one of them at a
 * display that does not exist. It also names the text that the message must contain.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <string>

// The program started where no display can be reached: one line that says so and names the
// variables that choose a display, and exit status 1, rather than Qt's page and an abort.
namespace animatsiya::e2e {
namespace {

struct Case {
  const char* label;
  const char* display;  // nullptr: unset
  // nullptr leaves WAYLAND_DISPLAY out as well.
  const char* waylandDisplay;
  // Text that must appear in the program's output for this case.
  const char* says;
};

constexpr Case kCases[] = {
    {"neither set", nullptr, nullptr, "neither is set"},
    {"X11 display gone", ":4093", nullptr, "DISPLAY=:4093"},
    {"Wayland display gone", nullptr, "animatsiya-no-such-display", "WAYLAND_DISPLAY=animatsiya-no-such-display"},
};

TEST(NoDisplay, OneLineSaysWhatIsMissingAndTheProgramEndsWithStatus1) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  for (const Case& c : kCases) {
    // Built empty rather than from this process, so the runner's own DISPLAY or WAYLAND_DISPLAY
    // cannot leak into the program.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    // A runtime folder of its own, so nothing else claims a line of the output.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    if (c.display != nullptr) environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
    if (c.waylandDisplay != nullptr) {
      environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(c.waylandDisplay));
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    // Merged so the one-line check also covers what the program writes to standard error.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(ANIMATSIYA_PROGRAM), {});
    // A program that hangs instead of ending fails here with the case's label.
    ASSERT_TRUE(program.waitForFinished(30000)) << c.label;
    const std::string output = program.readAll().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.label << ": " << output;
    EXPECT_EQ(program.exitCode(), 1) << c.label << ": " << output;
    // The first newline must be the last character: one line and nothing after it.
    ASSERT_EQ(output.find('\n'), output.size() - 1) << c.label << ": not one line: " << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << c.label << ": " << output;
    // Every case must name both variables, whichever one it set.
    for (const char* name : {"DISPLAY (X11)", "WAYLAND_DISPLAY (Wayland)"}) {
      EXPECT_NE(output.find(name), std::string::npos) << c.label << ": " << output;
    }
  }
}

}  // namespace
}  // namespace animatsiya::e2e
