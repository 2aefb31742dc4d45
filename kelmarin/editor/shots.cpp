// kelshots: renders the program's windows with a sample picture into PNG
// files (out/shots/<program>/<object name>.png) on the offscreen platform,
// for looking at them without a display.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <cstdio>
#include <functional>

#include <QListView>
#include "about_box.h"
#include "batch_window_shots.h"
#include "dialog_watch.h"
#include "editor.h"
#include "file_list_window.h"
#include "jpeg_save_window.h"
#include "main_window.h"
#include "navigator_window.h"
#include "picture_window.h"
#include "platform/block.h"
#include "quick_menu.h"
#include "resize_panel.h"
#include "tool_selector.h"
#include "toolbar_shots.h"
#include "widgets/app_frame.h"
#include "widgets/scripted_dialogs.h"
#include "widgets/widget_shots.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// Renders w with grab() and writes it to folder/name.png. It prints "wrote" to stdout or "cannot
// write" to stderr, and callers count a false return as one failure.
bool Save(QWidget& w, const QString& folder, const QString& name) {
  const QString path = folder + u'/' + name + QStringLiteral(".png");
  const bool ok = w.grab().save(path);
  std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", qPrintable(path));
  return ok;
}

// A 640 x 480 picture of sky and ground with a comment, to show in the
// dialog's preview.
QString WriteSample(const QString& folder) {
  void* header = nullptr;
  void* pixels = nullptr;
  int32_t stride = 0;
  // If the bitmap cannot be made, no file is written and the empty path is returned.
  if (CreateFullColorBitmap(&header, &pixels, 640, 480, &stride, nullptr) != zanto::kDone)
    return {};
  auto* p = static_cast<uint8_t*>(pixels);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint8_t* px = p + y * stride + x * 3;
      // The boundary swings 40 rows about row 180 over a period of 2π·60 ≈ 377 columns. At x = 0,
      // rows 0 to 179 get the ground colours.
      const bool ground = y < 180 + int(40.0 * std::sin(x / 60.0));
      // The largest sky values, at y = 479, are 247, 229 and 149, and the ground's middle byte
      // tops out at 159, so every byte fits in uint8_t.
      px[0] = ground ? 40 : uint8_t(200 + y / 10);
      px[1] = ground ? uint8_t(120 + (x % 40)) : uint8_t(150 + y / 6);
      px[2] = ground ? 60 : uint8_t(90 + y / 8);
    }
  const QString path = folder + QStringLiteral("/sample.bmp");
  SaveBMP(path.toUtf8().constData(), header, pixels);
  // Both blocks are freed once the file is written, and only the path is returned.
  BlockFree(header);
  BlockFree(pixels);
  return path;
}

// Grabs the library's next file or folder dialog once it is on screen,
// after act has set it up.
void GrabDialog(const QString& folder, const QString& name, std::function<void(QFileDialog&)> act) {
  // The callback runs when the library's next dialog appears. The grab waits 300 ms for the dialog
  // to settle, and reject() then closes it so the blocking dialog call below returns.
  zanto::testing::WhenDialogShows([=](QFileDialog& d) {
    act(d);
    // With d as the timer's context, Qt drops the call if the dialog is destroyed first. The Save
    // result is not counted here; the file is checked at the end of Run.
    QTimer::singleShot(300, &d, [=, &d] {
      Save(d, folder, name);
      d.reject();
    });
  });
}

int Run(const QString& out) {
  const QString folder = out + QStringLiteral("/kelmarin");
  QDir().mkpath(folder);
  // The temporary home holds the sample, the settings and the batch folder, and it is deleted when
  // Run returns.
  QTemporaryDir home;
  const QString sample = WriteSample(home.path());

  ScriptedDialogs script;
  MainWindowSetup setup;
  // Every folder and the settings file point into the temporary home, so settings the run writes
  // land there.
  setup.settings_path = home.filePath(QStringLiteral("settings.ini"));
  setup.folders.app = QCoreApplication::applicationDirPath();
  setup.folders.documents = home.path();
  setup.folders.pictures = home.path();
  setup.folders.local_app_data = home.path();
  setup.dialogs = &script;
  script.QueueFile({});  // the open dialog at start, cancelled
  MainWindow window(setup);
  window.Start();
  window.resize(1000, 700);
  // Each missing shot adds one to failures, and any nonzero count makes Run return 1.
  int failures = Save(window, folder, QStringLiteral("MDIForm1")) ? 0 : 1;

  std::vector<QString> infos;
  for (const PluginRow& row : window.plugins().rows()) infos.push_back(row.info);
  AboutBox about(&window, infos);
  about.show();
  failures += Save(about, folder, QStringLiteral("AboutForm")) ? 0 : 1;
  about.hide();

  // The library's dialogs, as the program shows them.
  GrabDialog(folder, QStringLiteral("ZantoFileDialog"), [&](QFileDialog& files) {
    files.resize(820, 560);
    files.selectFile(sample);
    Q_EMIT files.currentChanged(sample);
  });
  // These are buffers and in/out values for the library's open dialog. filters holds pairs of
  // description and pattern, each ended by a NUL, and the literal's own NUL closes the list.
  char name[32768] = {};
  int32_t index = 1, preview = 1;
  const char filters[] = "すべての画像ファイル\0*.BMP;*.JPG;*.JPEG;*.GIF;*.PNG\0";
  const QByteArray start = home.path().toUtf8();
  OpenFileDialogW(&window, 0, name, filters, &index, start.constData(), &preview, 0, "", 1);

  GrabDialog(folder, QStringLiteral("ZantoDirDialog"), [](QFileDialog& d) { d.resize(700, 480); });
  char path[261] = {};
  OpenDirDialog(&window, path, start.constData(), "縮小した画像を保存するフォルダの指定", 1);

  // A picture open in the editor, at 50 % and at 400 %.
  MainWindowSetup with_picture = setup;
  // A copy of setup whose argument is the sample, so this window starts with the picture.
  with_picture.arguments = {sample};
  MainWindow editing(with_picture);
  editing.Start();
  editing.resize(1000, 700);
  // Lets pending work such as layout finish before the grab.
  QApplication::processEvents();
  failures += Save(editing, folder, QStringLiteral("MDIForm1-picture")) ? 0 : 1;
  if (auto* editor = editing.editor()) {
    editor->navigator()->SelectZoomStep(6);
    failures += Save(*editor->picture_window(), folder, QStringLiteral("Form2-50")) ? 0 : 1;
    editor->navigator()->SelectZoomStep(12);
    failures += Save(*editor->picture_window(), folder, QStringLiteral("Form2-400")) ? 0 : 1;
    editor->navigator()->SetMagnifierOn(true);
    editor->navigator()->ShowPixel(QPoint(320, 300));
    failures += Save(*editor->navigator(), folder, QStringLiteral("NaviForm")) ? 0 : 1;
    QMenu menu;
    BuildQuickMenu(menu, 640, 480, {640, 480, 800, 600, 0}, QuickMenuActions{});
    // processEvents lets the popped-up menu lay out before it is grabbed.
    menu.popup(QPoint(100, 100));
    QApplication::processEvents();
    failures += Save(menu, folder, QStringLiteral("mnu_Zanto")) ? 0 : 1;
    menu.hide();
    JpegSaveWindow jpeg(&editing, editor->picture(), home.filePath(QStringLiteral("out.jpg")),
                        PictureOrigin{sample, false, false, {}}, editing.store(), script,
                        home.path() + u'/');
    jpeg.show();
    QApplication::processEvents();
    failures += Save(jpeg, folder, QStringLiteral("JPEG_Form0")) ? 0 : 1;
    jpeg.hide();

    // The resize panel in scale and in separate mode, and the selector as a
    // list; the toolbar in its large size.
    ResizePanel& panel = *editor->resize_panel();
    auto* scale = panel.findChild<QLineEdit*>(QStringLiteral("Text1"));
    scale->setText(QStringLiteral("62.5"));
    // setText does not emit textEdited, which Qt sends only for user edits, so the signal is
    // emitted by hand to make the panel react as it would to typing.
    Q_EMIT scale->textEdited(scale->text());
    QApplication::processEvents();
    failures += Save(panel, folder, QStringLiteral("ReSizeForm")) ? 0 : 1;
    failures += Save(editing, folder, QStringLiteral("MDIForm1-preview")) ? 0 : 1;
    // Clicking Check2 switches the panel to separate mode before the width is typed in.
    panel.findChild<QCheckBox*>(QStringLiteral("Check2"))->click();
    auto* width = panel.findChild<QLineEdit*>(QStringLiteral("Text2"));
    width->setText(QStringLiteral("600"));
    Q_EMIT width->textEdited(width->text());
    panel.SetMargin({250, 220, 120});
    QApplication::processEvents();
    failures += Save(panel, folder, QStringLiteral("ReSizeForm-separate")) ? 0 : 1;
    failures += Save(*editor->selector(), folder, QStringLiteral("SelectorForm")) ? 0 : 1;
    failures += Save(*editing.toolbar_button(ToolbarButton::Open)->parentWidget(), folder,
                     QStringLiteral("Picture1"))
                    ? 0
                    : 1;
  } else {
    // Without an editor none of the picture shots can be taken, which counts as one failure.
    ++failures;
  }
  editing.close();

  // The button selector and the small toolbar.
  {
    // Both settings are flushed to the shared settings file before the window is built, so it
    // starts with the button selector and the small toolbar.
    SettingsStore small(setup.settings_path);
    small.Set(QStringLiteral("QVT"), QStringLiteral("SeleStyle"), QStringLiteral("1"));
    small.Set(QStringLiteral("QVT"), QStringLiteral("MiniToolBar"), QStringLiteral("True"));
    small.Flush();
    MainWindow buttons(with_picture);
    buttons.Start();
    buttons.resize(1000, 700);
    QApplication::processEvents();
    if (auto* editor = buttons.editor()) {
      failures += Save(*editor->selector(), folder, QStringLiteral("SelectorForm-buttons")) ? 0 : 1;
      failures += Save(*buttons.toolbar_button(ToolbarButton::Open)->parentWidget(), folder,
                       QStringLiteral("Picture1-small"))
                      ? 0
                      : 1;
      failures += SaveTipShots(buttons, folder) ? 0 : 1;
      failures += Save(buttons, folder, QStringLiteral("MDIForm1-small")) ? 0 : 1;
    }
    buttons.close();
  }
  // Every picture of the toolbar's buttons, in both sizes.
  failures += SaveToolbarSheets(folder) ? 0 : 1;
  // RenderSharedWindowShots returns nothing, so its shots add nothing to failures.
  RenderSharedWindowShots(folder);
  if (!RenderBatchWindowShots(folder)) ++failures;

  // Batch mode: a folder of pictures as the list, beside the batch form.
  {
    QDir(home.path()).mkpath(QStringLiteral("batch"));
    // Four copies of the sample, one with a non-ASCII name, make up the list.
    for (const char* name : {"朝の海.bmp", "kyoto-2024.bmp", "P1000123.bmp", "wide.bmp"})
      QFile::copy(sample, home.filePath(QStringLiteral("batch/") + QString::fromUtf8(name)));
    MainWindowSetup batch = setup;
    batch.arguments = {home.filePath(QStringLiteral("batch"))};
    MainWindow listing(batch);
    listing.Start();
    listing.resize(1100, 700);
    if (auto* editor = listing.editor(); editor && editor->file_list()) {
      // The thumbnails are awaited before the entries change. Entry 1 then gets rotation 1 and
      // entry 2 is excluded, and the viewport is repainted so the marks show. Indices 1 and 2 need
      // at least three listed files.
      editor->file_list()->WaitForThumbnails();
      editor->file_list()->list().entries()[1].rotation = 1;
      editor->file_list()->list().entries()[2].excluded = 1;
      editor->file_list()->view()->viewport()->update();
      QApplication::processEvents();
      failures += Save(listing, folder, QStringLiteral("MDIForm1-batch")) ? 0 : 1;
      failures += Save(*editor->file_list(), folder, QStringLiteral("FListForm")) ? 0 : 1;
    } else {
      ++failures;
    }
    listing.close();
  }

  // GrabDialog does not count its Save results, so the two dialog shots are checked here by their
  // files.
  failures += QFile::exists(folder + QStringLiteral("/ZantoFileDialog.png")) ? 0 : 1;
  failures += QFile::exists(folder + QStringLiteral("/ZantoDirDialog.png")) ? 0 : 1;
  window.close();
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kelmarin

int main(int argc, char** argv) {
  // The platform must be set before QApplication is built, because that is when Qt picks it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kelmarin::SetUpJapaneseFrame(app);
  // The output folder defaults to out/shots and is made absolute against the working directory.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("out/shots");
  return kelmarin::Run(QDir(out).absolutePath());
}
