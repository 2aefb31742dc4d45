// The name dialog SaveFilterForm: the name under which the filter editor
// saves a custom filter, or the new name of one from the mode list's menu.
#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;

namespace kelmarin {

class Dialogs;
class SettingsStore;

class FilterNameDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Purpose { Save, Rename };

  // Save: "OK" asks before replacing a stored filter of the name, then writes
  // fields (storage order, as StoredFilterFields gives them) under it.
  // Rename: starts with current_name and only names; the caller renames.
  FilterNameDialog(Purpose purpose, SettingsStore& store, Dialogs& dialogs, QStringList fields,
                   const QString& current_name, QWidget* parent = nullptr);

  QString name() const;
  // "OK"; on Cancel of the overwrite question the dialog stays open.
  void accept() override;

 private:
  Purpose purpose_;
  SettingsStore& store_;
  Dialogs& dialogs_;
  QStringList fields_;
  QLineEdit* box_;
  QPushButton* ok_;
};

// The list entry that shows a filter after the lists are refreshed: its own
// entry, or the last filter's when it is not listed.
int ModeEntryOf(SettingsStore& store, const QString& name);

}  // namespace kelmarin
