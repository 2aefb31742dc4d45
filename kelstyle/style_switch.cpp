#include "style_switch.h"

#include <filesystem>
#include <system_error>

#include "widgets/visual_style.h"

namespace kelstyle {
namespace {

namespace fs = std::filesystem;

fs::path In(const QString& folder, const QString& name) {
  return fs::path(folder.toStdString()) / name.toStdString();
}

enum class Presence { Absent, Present, Unknown };

Presence Look(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_type::not_found) return Presence::Absent;
  return error ? Presence::Unknown : Presence::Present;
}

// Moves the file of one name to the other, or removes it when the other
// name is already taken. When the other name cannot be looked at, neither:
// a removal on a guess could lose the program's only manifest file.
void Switch(const fs::path& from, const fs::path& to) {
  std::error_code ignored;
  switch (Look(to)) {
    case Presence::Absent:
      fs::rename(from, to, ignored);
      break;
    case Presence::Present:
      fs::remove(from, ignored);
      break;
    case Presence::Unknown:
      break;
  }
}

}  // namespace

bool StyleIsOn(const QString& folder) {
  return Look(In(folder, kelmarin::ActiveManifestName(QStringLiteral("kelmarin")))) !=
         Presence::Absent;
}

void ApplyStyle(const QString& folder, bool wanted) {
  if (StyleIsOn(folder) == wanted) return;
  for (const char* program : kelmarin::kStyledPrograms) {
    const QString name = QString::fromLatin1(program);
    const fs::path active = In(folder, kelmarin::ActiveManifestName(name));
    const fs::path inactive = In(folder, kelmarin::InactiveManifestName(name));
    if (wanted) {
      Switch(inactive, active);
    } else {
      Switch(active, inactive);
    }
  }
}

}  // namespace kelstyle
