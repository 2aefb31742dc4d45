// MakeDirForm "新規フォルダの作成": makes a folder inside a given location.
// Shared by the customizer's folders window and the batch destination.
#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace kelmarin {

class NewFolderDialog : public QDialog {
  Q_OBJECT
 public:
  // name_only: OK only hands the typed name back (the caller makes the
  // folder and reports its own errors); otherwise OK makes the folder and
  // stays open with a message when it cannot.
  NewFolderDialog(const QString& location, bool name_only, QWidget* parent = nullptr);

  // Opens the dialog on location; the folder it made (location, separator,
  // name), or the empty text when it was cancelled.
  static QString MakeFolder(QWidget* parent, const QString& location);
  // Opens the dialog for a name only, after showing message when there is
  // one; the name, or nothing when it was cancelled.
  static std::optional<QString> AskName(QWidget* parent, const QString& location,
                                        const QString& message, const QString& name = {});

  QString name() const;
  void set_name(const QString& name);
  const QString& made_folder() const { return made_folder_; }

  void accept() override;

 private:
  QString location_;
  bool name_only_;
  QString made_folder_;
  QLineEdit* location_box_;
  QLineEdit* name_box_;
  QPushButton* ok_;
};

}  // namespace kelmarin
