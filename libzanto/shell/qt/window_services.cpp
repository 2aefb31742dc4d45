// Centring a window and the fonts of SetFont.
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <map>

#include "shell/qt/module.h"
#include "shell/shell_logic.h"

namespace zanto::shell {
namespace {

ShellRect ToRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

std::map<int32_t, QFont>& Fonts() {
  static std::map<int32_t, QFont> fonts;
  return fonts;
}

}  // namespace

int32_t MoveCentre(void* window, void* owner, int32_t extra_height) {
  QWidget* w = AsWidget(window);
  if (!w) return 0;
  w = w->window();
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return 0;
  const ShellRect desktop = ToRect(screen->geometry());
  const ShellRect over = owner ? ToRect(AsWidget(owner)->window()->frameGeometry()) : desktop;
  const QRect frame = w->frameGeometry();
  const ShellRect place = CentreOver(frame.width(), frame.height(), extra_height, over, desktop);
  // The frame's place and the client's size: the frame adds its borders.
  w->resize(w->width(), w->height() + extra_height);
  w->move(place.left, place.top);
  return 1;
}

int32_t MakeFont(const char* face, int32_t height) {
  if (!face || height == 0) return 0;
  QFont font(QString::fromUtf8(face));
  font.setPixelSize(height < 0 ? -height : height);
  font.setWeight(QFont::Normal);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  auto& fonts = Fonts();
  const int32_t handle = fonts.empty() ? 1 : fonts.rbegin()->first + 1;
  fonts.emplace(handle, font);
  return handle;
}

int32_t DeleteFont(int32_t font) { return Fonts().erase(font) ? -1 : 0; }

// The font behind a handle, for the module's own buttons.
QFont FontOf(int32_t handle) {
  const auto it = Fonts().find(handle);
  return it == Fonts().end() ? QFont() : it->second;
}

}  // namespace zanto::shell
