// The resize panel ReSizeForm: tool 0 and the default tool window. Sets the
// new size by scale, by width and height, or separately on a canvas of its
// own, previews it live and applies it with the chosen resize mode.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

#include "resize_panel_state.h"
#include "tool_window.h"
#include "widgets/filter_list_menu.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace kelmarin {

class ToolHost;
class SettingsStore;

class ResizePanel : public QWidget, public ToolWindow {
  Q_OBJECT
 public:
  ResizePanel(ToolHost& host, QWidget* parent = nullptr);
  ~ResizePanel() override;

  // ToolWindow.
  bool MakeButtonEnabled() const override;
  void SetMakeButtonEnabled(bool on) override;
  void SetCancelButtonEnabled(bool on) override;
  void MakeButton_Click() override;
  void CancelButton_Click() override;
  QStringList StOpUndo() const override;
  void LdOpUndo(const QStringList& state) override;
  bool ChkOpUndo(const QStringList& state) const override;
  void LdOpUndoCheck() override;
  void IniScrollBar(int32_t width, int32_t height) override;

  // LoadSySize after an open or paste: the remembered size proposed.
  void LoadSySize();
  // SetModeCombo: refills the mode list (custom filters included) and
  // selects the mode to start from.
  void SetModeCombo();
  int mode() const { return state_.mode; }
  QComboBox* mode_list() const { return modes_; }
  // The mode list's menu "縮小モードコンボ" at a screen position.
  void ShowModeMenu(QPoint at);
  FilterListMenu& mode_menu() { return *mode_menu_; }
  // Selects a mode entry (after the lists changed).
  void SelectMode(int index);
  void SetMargin(Rgb colour);
  // The settings were read (at start-up, after the customizer): the stored
  // margin colour. The panel is built before they are.
  void SettingsRead();
  const ResizePanelState& state() const { return state_; }
  // Writes the aspect lock ("Lock").
  void StoreSettings(SettingsStore& store) const;
  // Stops the record timer (another tool is being chosen).
  void StopTimers();
  // Whether the record timer is waiting (a settled change not yet recorded).
  bool record_pending() const { return record_timer_.isActive(); }
  // Writes the record a settled change waits for at once.
  void FlushRecord();

  // Where the panel asks for windows it does not own: the colour window for
  // the margin, and the filter editor on a stored filter or (empty name)
  // the working filter.
  void set_on_pick_margin(std::function<void(Rgb)> f) { on_pick_margin_ = std::move(f); }
  void set_on_edit_filter(std::function<void(const QString&)> f) { on_edit_filter_ = std::move(f); }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  // Shows the state in every control without their events acting.
  void Show();
  // After a change by the user: the controls, the preview, the record timer.
  void Changed();
  void MakePreview();
  void DropPreview();
  void TypeInto(QLineEdit* box, std::optional<QString> (ResizePanelState::*type)(const QString&));

  ToolHost& host_;
  ResizePanelState state_;
  bool suppress_ = false;
  // The box whose typed text is being taken, left as typed meanwhile.
  const QLineEdit* typing_ = nullptr;
  bool preview_ = false;
  QTimer record_timer_;

  QLineEdit *scale_box_, *width_box_, *height_box_, *x_box_, *y_box_;
  QScrollBar *scale_bar_, *width_bar_, *height_bar_, *x_bar_, *y_bar_;
  QLabel *range_label_, *margin_swatch_;
  QToolButton *range_button_, *swap_button_, *fine_up_, *fine_down_;
  QCheckBox *lock_box_, *separate_box_;
  QWidget* separate_rows_;
  QPushButton *margin_button_, *make_, *cancel_;
  QComboBox* modes_;
  std::function<void(Rgb)> on_pick_margin_;
  std::function<void(const QString&)> on_edit_filter_;
  bool first_mode_ = true;
  std::unique_ptr<FilterListMenu> mode_menu_;
};

}  // namespace kelmarin
