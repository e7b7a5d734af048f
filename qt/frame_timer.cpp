#include "qt/frame_timer.h"

#include <QTimer>

#include <algorithm>

namespace animatsiya {
namespace {

// A screen shows at most its refresh rate, so fast ticks are gathered into wakes about
// one frame apart.
constexpr FrameTimer::Time kFrame = std::chrono::milliseconds(TickSchedule::kFrameMs);

}  // namespace

FrameTimer::Time FrameTimer::MonotonicNow() {
  return std::chrono::duration_cast<Time>(
      std::chrono::steady_clock::now().time_since_epoch());
}

FrameTimer::FrameTimer(Player& player, Clock clock, QObject* parent)
    : QObject(parent), player_(player), clock_(std::move(clock)) {
  setObjectName(QStringLiteral("Timer1"));
  lastWake_ = clock_() - kFrame;
  wake_ = new QTimer(this);
  wake_->setSingleShot(true);
  wake_->setTimerType(Qt::PreciseTimer);
  connect(wake_, &QTimer::timeout, this, &FrameTimer::RunDueTicks);
  Rearm();
}

FrameTimer::Time FrameTimer::nextWake() const {
  return std::max(player_.NextDeadline(), lastWake_ + kFrame);
}

void FrameTimer::RunDueTicks() {
  lastWake_ = clock_();
  if (player_.RunDueTicks(lastWake_) > 0) emit caughtUp();
  Rearm();
}

void FrameTimer::Rearm() {
  // Rounded up, so that the wake does not come before the tick is due.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextWake() - clock_());
  wake_->start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
}

}  // namespace animatsiya
