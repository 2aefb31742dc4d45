// Form1 "ケルマリンマルチサイズ": the multi-size program's one window. The
// source picture, the size table, the resize mode, the format with its JPEG
// options and the destination, and "縮小開始" that makes every ticked size.
#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "batch/dib_image.h"
#include "batch/folders.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "common/drop_names.h"
#include "common/picture_types.h"
#include "common/plugin_table.h"
#include "multi_size_files.h"
#include "multi_size_run.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelmarin {

class Dialogs;
class OperationProgress;

struct MultiSizeSetup {
  QString settings_path;  // the shared settings store
  FolderLookup folders;   // where the system says the folders are
  QStringList arguments;  // the command line: one picture path
};

class MultiSizeWindow : public QWidget {
  Q_OBJECT
 public:
  // Controls, by frame:
  //  Frame1 (source picture): Picture1 (thumbnail), Command1 "元になる画像を
  //    指定する(&O)", Text1 (path), Text2 and Text3 (width and height);
  //  Frame2 (size table): Check1..Check8, WidthText1..8, XLabel1..8,
  //    HeightText1..8, AddText1..8; Frame6 with Option1 "前(&F)" and
  //    Option2 "後(&R)"; Check9 (omit the destination) and Text4 (the
  //    folder text);
  //  Frame3: Combo1 (resize mode);
  //  Frame4: Combo2 (format), LosslessCheck (lossless WebP), Command2
  //  "JPEG設定(&J)", DispJPEGoQt (quality);
  //  Frame5: Option3 (fixed folder), Option4 (subfolder), Label10 and
  //    Text5 (the folder or the subfolder name), Command3 "参照(&B)";
  //  StartButton "縮小開始", ExitButton "終了(&E)".
  explicit MultiSizeWindow(MultiSizeSetup setup);
  ~MultiSizeWindow() override;

  // Finds the folders, reads the settings and the program's files, loads
  // the plug-ins, shows the window centred on the screen, opens what the
  // command line names and starts taking dropped files.
  void Start();

  // Opens a picture; on failure says so and leaves no picture open.
  bool OpenPicture(const QString& path);
  // "元になる画像を指定する(&O)": the open dialog.
  void ChoosePicture();
  // "参照(&B)": the folder dialog for the fixed folder.
  void BrowseFolder();
  // "JPEG設定(&J)".
  void OpenJpegOptions();
  // "縮小開始": checks the entries, writes the program's files and runs.
  void StartRun();
  // Opens the first dropped path, if a drop is waiting (the timer's tick).
  void TakeDrop();

  const DibImage& picture() const { return picture_; }
  const QString& path() const { return path_; }
  // The choices the controls show now.
  MultiSizeSettings ShownSettings() const;
  const RunChoices& run_choices() const { return choices_; }
  const Folders& folders() const { return folders_; }
  const MultiSizeResult& last_result() const { return last_result_; }
  // The buffer the library's drop watch fills.
  DropBuffer& drop_buffer() { return drop_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Build();
  QGroupBox* BuildSourceFrame();
  QGroupBox* BuildTableFrame();
  QGroupBox* BuildModeFrame();
  QGroupBox* BuildFormatFrame();
  QGroupBox* BuildDestinationFrame();
  void Show(const MultiSizeSettings& s);
  void ClosePicture();
  void UpdateShown();
  void UpdateFormat();
  void UpdateDestination();
  void ShowThumbnail();
  void Focus(QLineEdit* box);

  MultiSizeSetup setup_;
  std::unique_ptr<SettingsStore> store_;
  Folders folders_;
  ProgramSettings program_;
  StartFolders start_folders_;
  PluginTable plugins_;
  std::vector<PictureFilter> filters_;
  Dialogs& dialogs_;

  DibImage picture_;
  QString path_;
  // What the controls do not hold themselves.
  QString open_folder_;
  JpegSettings jpeg_;
  QString fixed_folder_, subfolder_name_;  // the destination box shows one of them
  RunChoices choices_;
  MultiSizeResult last_result_;
  bool running_ = false;

  DropBuffer drop_;
  bool drop_on_ = false;
  QTimer drop_timer_;

  QWidget* body_ = nullptr;
  QLabel* thumbnail_ = nullptr;
  QLineEdit *path_box_ = nullptr, *width_box_ = nullptr, *height_box_ = nullptr;
  QGroupBox *table_frame_ = nullptr, *mode_frame_ = nullptr, *format_frame_ = nullptr,
            *destination_frame_ = nullptr;
  std::array<QCheckBox*, 8> ticks_{};
  std::array<QLineEdit*, 8> widths_{}, heights_{}, texts_{};
  QRadioButton *before_ = nullptr, *after_ = nullptr;
  QCheckBox* omit_ = nullptr;
  QLabel* folder_text_label_ = nullptr;
  QLineEdit* folder_text_ = nullptr;
  QComboBox* modes_ = nullptr;
  QComboBox* formats_ = nullptr;
  QPushButton* jpeg_button_ = nullptr;
  QCheckBox* lossless_ = nullptr;
  QLabel* quality_ = nullptr;
  QRadioButton *fixed_option_ = nullptr, *subfolder_option_ = nullptr;
  QLabel* destination_label_ = nullptr;
  QLineEdit* destination_box_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* start_ = nullptr;
  OperationProgress* strip_ = nullptr;
};

}  // namespace kelmarin
