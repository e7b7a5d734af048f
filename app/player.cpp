/*
 * Plays the animation on a caller-supplied clock: Start sets the normal interval, and each scene
 * or speed command first runs every tick already due, so it lands after them.
 */
#include "app/player.h"

namespace animatsiya {

void Player::Start(Time now) {
  animation_.Start();
  schedule_.SetInterval(kNormalIntervalMs, now);
}

int Player::RunDueTicks(Time now) {
  const int due = schedule_.TicksDue(now);
  for (int i = 0; i < due; ++i) animation_.Tick();
  ticks_ += due;
  return due;
}

void Player::ChooseScene(int k, Time now) {
  RunDueTicks(now);
  animation_.ChooseScene(k);
}

void Player::ChooseSpeed(Speed speed, Time now) {
  // Ticks that fell due under the old interval run first, so the new interval only spaces the
  // ticks that come after this command.
  RunDueTicks(now);
  schedule_.SetInterval(speed == Speed::Fast ? kFastIntervalMs : kNormalIntervalMs, now);
}

}  // namespace animatsiya
