// kelcustshots: renders the customizer's windows into PNG files
// (out/shots/kelcust/<object name>.png) on the offscreen platform.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "batch/settings_store.h"
#include "batch_options_window.h"
#include "behaviour_window.h"
#include "folders_window.h"
#include "jpeg_window.h"
#include "layout_window.h"
#include "link_window.h"
#include "main_form.h"
#include "naming_window.h"
#include "widgets/app_frame.h"
#include "widgets/new_folder_dialog.h"
#include "widgets/widget_shots.h"

namespace kelmarin {
namespace {

int Run(const QString& out) {
  // Absolute: the customizer makes its program folder the current one.
  const QString folder = QDir(out).absolutePath() + QStringLiteral("/kelcust");
  QDir().mkpath(folder);
  QTemporaryDir home;
  for (const char* sub : {"pics", "docs", "data"}) QDir(home.path()).mkpath(QString::fromUtf8(sub));
  const QString settings = home.filePath(QStringLiteral("settings.ini"));
  CustomizerSetup setup{
      settings,
      {home.path(), home.filePath(QStringLiteral("docs")), home.filePath(QStringLiteral("pics")),
       home.filePath(QStringLiteral("data"))}};
  bool ok = true;
  {
    CustomizerMainWindow main(setup);
    main.Start();
    ok &= SaveShownWindow(main, folder, QStringLiteral("Main_Form"));
    SettingsCopies& copies = main.copies();
    // The windows as they open; the JPEG window with its size limit on.
    copies.working().size_limit_on = true;
    std::unique_ptr<SettingsWindow> windows[] = {
        std::make_unique<ClipboardLinkWindow>(copies, &main),
        std::make_unique<FoldersWindow>(copies, &main),
        std::make_unique<NamingWindow>(copies, &main),
        std::make_unique<LayoutWindow>(copies, &main),
        std::make_unique<JpegStartWindow>(copies, &main),
        std::make_unique<BehaviourWindow>(copies, &main),
        std::make_unique<BatchOptionsWindow>(copies, &main),
    };
    for (auto& w : windows) {
      w->CentreOnScreen();
      ok &= SaveShownWindow(*w, folder, w->objectName());
    }
    NewFolderDialog make_dir(home.filePath(QStringLiteral("pics/")), false, &main);
    ok &= SaveShownWindow(make_dir, folder, make_dir.objectName());
  }
  {
    // Once the clipboard-link window was confirmed, its button comes up; the
    // window itself with the size method that shows every row.
    SettingsStore store(settings);
    const std::pair<const char*, const char*> keys[] = {
        {"CRInit", "1"}, {"CRModeOn", "-1"}, {"CMethod", "6"},  {"CV6", "640"},
        {"CV52", "480"}, {"B_Red", "40"},    {"B_Green", "90"}, {"B_Blue", "160"}};
    for (const auto& [key, value] : keys)
      store.Set(QStringLiteral("QVT"), QString::fromUtf8(key), QString::fromUtf8(value));
    store.Flush();
    CustomizerMainWindow main(setup);
    main.Start();
    ok &= SaveShownWindow(main, folder, QStringLiteral("Main_Form-link"));
    ClipboardLinkWindow link(main.copies(), &main);
    link.CentreOnScreen();
    ok &= SaveShownWindow(link, folder, QStringLiteral("Form0-margin"));
  }
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace kelmarin

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kelmarin::SetUpJapaneseFrame(app);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("out/shots");
  return kelmarin::Run(out);
}
