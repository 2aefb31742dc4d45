// What the customizer's settings windows have in common: the caption, the
// OK and キャンセル buttons, modal and centred on the screen, and the two
// copies of the settings: OK commits the working copy once the window's
// checks pass, every other way of closing gives the committed copy back.
#pragma once

#include <QDialog>

#include "settings_copies.h"

class QBoxLayout;
class QCheckBox;
class QPushButton;

namespace kelmarin {

class SettingsWindow : public QDialog {
  Q_OBJECT
 public:
  SettingsWindow(SettingsCopies& copies, const QString& object_name, QWidget* parent);

  void accept() override;
  void reject() override;

  // Sizes the window to its contents and centres it on its screen.
  void CentreOnScreen();

 protected:
  // The window's checks at OK; false keeps it open (after a message).
  virtual bool CheckEntries() { return true; }
  // Shows a message about an entry (exclamation icon).
  void Warn(const QString& text, const QString& title);

  CustomizerSettings& working() { return copies_.working(); }
  SettingsCopies& copies() { return copies_; }
  // The OK and キャンセル row at the bottom of layout.
  void AddButtons(QBoxLayout* layout);
  // A check box showing a switch of the working copy and writing it at once.
  QCheckBox* BoundCheck(const QString& object_name, const QString& text,
                        bool CustomizerSettings::*field);

 private:
  SettingsCopies& copies_;
};

}  // namespace kelmarin
