/*
 * Builds the main window: starts the player at the clock's time, puts the stage widget in the
 * centre, adds a scene menu and a speed menu, and sizes the window to the widget's hint. Timer1
 * then runs the player's ticks. Each caughtUp signal, scene command and speed command ends in
 * Present, which hands the stage's taken damage rectangles to the widget to show.
 */
#include "qt/form1.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <utility>

#include "app/menus.h"
#include "qt/app_icon.h"
#include "qt/stage_widget.h"

namespace animatsiya {
namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMenu* AddMenu(QMenuBar* bar, std::string_view caption) {
  QMenu* menu = bar->addMenu(FromUtf8(caption));
  menu->setObjectName(FromUtf8(caption));
  return menu;
}

QAction* AddItem(QMenu* menu, std::string_view caption) {
  QAction* item = menu->addAction(FromUtf8(caption));
  item->setObjectName(FromUtf8(ItemName(caption)));
  return item;
}

}  // namespace

Form1::Form1(QWidget* parent, FrameTimer::Clock clock) : QMainWindow(parent) {
  setWindowTitle(FromUtf8(kWindowTitle));
  setWindowIcon(MakeAppIcon());
  player_.Start(clock());
  stage_ = new StageWidget(player_.animation().stage(), this);
  setCentralWidget(stage_);
  NameStage();
  AddMenus();
  // The window opens at the stage's size under the menu bar, enlarged by the screen's
  // scale; it may then be resized, maximised or made full screen.
  resize(sizeHint());

  // Made after player_.Start, because its constructor arms the first wake from the player's next
  // deadline.
  timer1_ = new FrameTimer(player_, std::move(clock), this);
  // What the ticks of a wake changed is shown once after them.
  connect(timer1_, &FrameTimer::caughtUp, this, &Form1::Present);
}

void Form1::AddMenus() {
  QMenu* scenes = AddMenu(menuBar(), kSceneMenuCaption);
  // Scenes count from 1: item k takes caption k - 1, and NameStage indexes back the same way.
  for (int k = 1; k <= static_cast<int>(kSceneCaptions.size()); ++k) {
    connect(AddItem(scenes, kSceneCaptions[k - 1]), &QAction::triggered, this,
            [this, k] { OnSceneCommand(k); });
  }
  QMenu* speeds = AddMenu(menuBar(), kSpeedMenuCaption);
  for (const SpeedItem& item : kSpeedItems) {
    connect(AddItem(speeds, item.caption), &QAction::triggered, this,
            [this, speed = item.speed] { OnSpeedCommand(speed); });
  }
}

void Form1::OnSceneCommand(int k) {
  player_.ChooseScene(k, timer1_->Now());
  NameStage();
  Present();
}

void Form1::OnSpeedCommand(Speed speed) {
  player_.ChooseSpeed(speed, timer1_->Now());
  // Without this, the wake planned for the old interval would stand.
  timer1_->Rearm();
  Present();
}

void Form1::Present() { stage_->Present(player_.animation().stage().TakeDamage()); }

void Form1::NameStage() {
  const int scene = player_.animation().state().currentScene;
  stage_->setAccessibleName(FromUtf8(kSceneCaptions[static_cast<size_t>(scene - 1)]));
}

}  // namespace animatsiya
