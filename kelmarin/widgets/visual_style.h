// The two looks of the window programs. A program's manifest file beside it,
// "<program>.manifest", asks for the modern style; kelstyle renames it to
// "<program>.-manifest" for users whose systems draw that style badly.
#pragma once

#include <QString>

class QApplication;

namespace kelmarin {

// The programs whose look kelstyle switches, in the order it treats them.
inline constexpr const char* kStyledPrograms[] = {"kelmarin", "kelcust", "kelmult"};

QString ActiveManifestName(const QString& program);    // "kelmarin.manifest"
QString InactiveManifestName(const QString& program);  // "kelmarin.-manifest"

// Fusion with the system's palette when folder holds the program's active
// manifest file, the classic "Windows" style without it.
void UseManifestStyle(QApplication& app, const QString& folder, const QString& program);

}  // namespace kelmarin
