// The batch form CSettingForm "連続縮小＆保存方法の指定": the size rule with its
// values, the margin colour, the resize mode, the output format with its
// options and quality label, the naming rule, and the start button, whose
// start sequence chooses the destination and hands a ready run on.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "batch/batch_run.h"
#include "batch/folders.h"
#include "batch/settings.h"
#include "status_line.h"
#include "widgets/batch_resolution_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace kelmarin {

class ColourWindow;
class Dialogs;
class FilterListMenu;
class SettingsStore;

class BatchSettingsWindow : public QWidget {
  Q_OBJECT
 public:
  // The store, the program-wide settings (FnPreFix, the policies, SF_Mode
  // and SaveDir, which a chosen destination updates) and the folders must
  // outlive the window. Controls: Combo1 (size rule), Label1, Text1 and
  // HScroll1 (first value), Label2, Text2 and HScroll2 (height), Text3 (the
  // margin swatch) and Command3 "変更(&C)", Combo2 (resize mode), Combo3
  // (format), LosslessCheck (lossless WebP), Command2 (the options button),
  // DispJPEGoQt, Combo4 (naming rule), Text4 (added text), Text5 (start
  // number), Command1 (start), PresetButton (the presets' menu PresetMenu).
  BatchSettingsWindow(SettingsStore& store, ProgramSettings& program, const Folders& folders,
                      Dialogs& dialogs, QWidget* parent = nullptr);
  ~BatchSettingsWindow() override;

  // Opening the batch form: fills the lists, loads the run settings, selects
  // the stored size rule, JPEG, the stored naming rule, the added text and
  // start number 0. editor_mode: the resize mode the editor has used since
  // the program started, if any.
  void Open(std::optional<int> editor_mode = std::nullopt);
  // Closing it: saves the run settings; the resize mode for the resize
  // panel (the working filter's entry handed over as entry 2).
  int Close();
  // Writes what closing writes, without closing.
  void StoreSettings();
  // The customizer changed the settings: the size rule is set up again.
  void SettingsReloaded();
  // Refills the mode list (custom filters changed) and selects select, or
  // keeps the selection when it is -1.
  void RefreshModes(int select = -1);

  // The settings a run would start with now; the destination is not chosen.
  RunSettings PendingRunSettings() const;
  int rule() const { return rule_; }
  int mode() const;
  OutputFormat format() const { return format_; }
  const JpegSettings& jpeg() const { return jpeg_; }
  const BatchResolution& resolution() const { return resolution_; }
  Rgb margin() const { return margin_; }
  const SizeTable& size_table() const { return table_; }

  // The margin colour, as the colour window's OK sets it.
  void SetMargin(Rgb colour);
  // The options button: the JPEG or BMP options dialog.
  void OpenOptions();

  // The start button: the destination, then on_start with the run's settings.
  void Start();

  // The presets' menu: load one into the form, save the form as one (its
  // name asked for), or delete one (after a question).
  void ShowPresetMenu();
  // Fills the form from preset name, as opening it fills it from the store.
  bool LoadPreset(const QString& name);

  // Hands the prepared run on (the caller runs it over the run list).
  void set_on_start(std::function<void(const RunSettings&)> f) { on_start_ = std::move(f); }
  // The first entry of the run list (the folder of a multi-size run without
  // a destination dialog is named after its folder).
  void set_first_entry(std::function<QString()> f) { first_entry_ = std::move(f); }
  // Status line messages (Shrinking, BatchHint, ChooseFolder), as their numbers.
  void set_on_status(std::function<void(int)> f) { on_status_ = std::move(f); }
  // Dropping files on the windows off during the start sequence, on after it.
  void set_on_drops(std::function<void(bool)> f) { on_drops_ = std::move(f); }
  // Opens the filter editor: on the working filter (empty name) when its
  // entry is chosen, or on a stored filter from the list's menu.
  void set_on_edit_filter(std::function<void(const QString&)> f) { on_edit_filter_ = std::move(f); }

  FilterListMenu& mode_menu() { return *mode_menu_; }
  ColourWindow* colour_window() const { return colour_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void RuleChosen(int rule);
  void SetUpValues();
  void ShowFormat();
  void ShowQuality();
  void ShowNaming();
  void OpenColour();
  void AddedTextEdited(const QString& text);
  bool CheckStartNumber(bool with_message);
  void ShowModeMenu(QPoint at);
  void SavePresetAs();
  void DeletePresetAsked(const QString& name);
  void ShowStatus(Status status) const;
  // The batch settings with the values the controls hold.
  BatchSettings CurrentBatch() const;

  SettingsStore& store_;
  ProgramSettings& program_;
  const Folders& folders_;
  Dialogs& dialogs_;
  std::unique_ptr<FilterListMenu> mode_menu_;
  ColourWindow* colour_ = nullptr;

  BatchSettings batch_;
  int rule_ = 0;
  OutputFormat format_ = OutputFormat::Jpeg;
  JpegSettings jpeg_;
  BatchResolution resolution_;
  Rgb margin_{255, 255, 255};
  SizeTable table_;
  QString added_text_;
  int32_t start_number_ = 0;
  bool filling_ = false;

  std::function<void(const RunSettings&)> on_start_;
  std::function<QString()> first_entry_;
  std::function<void(int)> on_status_;
  std::function<void(bool)> on_drops_;
  std::function<void(const QString&)> on_edit_filter_;

  QComboBox *rules_, *modes_, *formats_, *naming_;
  QLabel *value_label_, *height_label_;
  QLineEdit *value_box_, *height_box_;
  QScrollBar *value_bar_, *height_bar_;
  QLabel* swatch_;
  QPushButton* colour_button_;
  QPushButton* options_button_;
  QCheckBox* lossless_;
  QLabel* quality_;
  QLabel *naming_label_, *added_label_, *start_label_;
  QLineEdit *added_, *start_;
  QPushButton* start_button_;
  QPushButton* preset_button_;
};

}  // namespace kelmarin
