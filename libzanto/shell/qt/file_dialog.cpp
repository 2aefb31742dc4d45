// The library's open and save dialog: the toolkit's file dialog with the
// library's panel below it (folder button, preview switch, the file's
// description and a 160-pixel thumbnail).
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <atomic>

#include "shell/qt/dialog_parts.h"
#include "shell/qt/module.h"
#include "shell/shell_logic.h"
#include "zanto.h"

namespace zanto::shell {
namespace {

// Set by the programs from their "AutoOrient".
std::atomic<bool> g_upright{false};

// "JPEG/JFIF (*.JPG;*.JPEG)" with "*.JPG;*.JPEG" as the toolkit's filter
// "JPEG/JFIF (*.JPG *.JPEG)": the toolkit reads the patterns from the last
// brackets, space-separated.
QString ToolkitFilter(const FilterPair& pair) {
  QString description = QString::fromUtf8(pair.description.c_str());
  // Only a bracket after the first character is cut off. A description without a bracket, or one
  // starting with '(', is kept whole, and the patterns are still appended in brackets.
  const qsizetype bracket = description.lastIndexOf(u'(');
  if (bracket > 0) description = description.left(bracket).trimmed();
  QString patterns = QString::fromUtf8(pair.patterns.c_str());
  patterns.replace(u';', u' ');
  return description + QStringLiteral(" (") + patterns + u')';
}

class Panel : public QWidget {
 public:
  // Types 0 and 1 get the thumbnail, the check box and the description text, all tied to the
  // dialog's current selection. Type 2 gets only a stretch before the folder button, and type 3
  // gets neither.
  Panel(QFileDialog& dialog, int32_t type, bool save, bool preview, const DialogLog& log)
      : dialog_(dialog), log_(log) {
    setObjectName(QStringLiteral("ZantoPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (type == 0 || type == 1) {
      auto* left = new QVBoxLayout;
      thumbnail_ = new ThumbnailView;
      check_ = new QCheckBox(QStringLiteral("プレビューを表示(&P)"));
      check_->setObjectName(QStringLiteral("PreviewCheck"));
      check_->setChecked(preview);
      left->addWidget(thumbnail_);
      left->addWidget(check_);
      row->addLayout(left);
      info_ = new QPlainTextEdit;
      info_->setObjectName(QStringLiteral("InfoText"));
      info_->setReadOnly(true);
      info_->setMinimumWidth(50);
      info_->setFixedHeight(kThumbnail);
      row->addWidget(info_, 1, Qt::AlignTop);
      QObject::connect(check_, &QCheckBox::toggled, this, [this] {
        // last_ is cleared so that the same selection is not skipped as already shown.
        last_.clear();
        Refresh(selection_);
      });
      QObject::connect(&dialog, &QFileDialog::currentChanged, this, [this](const QString& path) {
        selection_ = path;
        Refresh(path);
      });
    } else {
      row->addStretch(1);
    }
    if (type != 3) {
      folder_ = new QPushButton(QStringLiteral("フォルダごと指定(&A)"));
      folder_->setObjectName(QStringLiteral("FolderButton"));
      folder_->setAutoDefault(false);
      row->addWidget(folder_, 0, Qt::AlignTop);
      // The button is built but hidden for save dialogs and for type 1, so type 2 in a save dialog
      // shows an empty panel.
      if (save || type == 1) folder_->hide();
      QObject::connect(folder_, &QPushButton::clicked, this, [this] {
        folder_used_ = true;
        folder_path_ = dialog_.directory().absolutePath();
        log_(QStringLiteral("folder button: ") + folder_path_);
        // Rejecting ends exec as cancelled. FileDialog checks folder_used before it looks at the
        // cancel result, so the folder still comes out with 100.
        dialog_.reject();
      });
    }
  }

  bool folder_used() const { return folder_used_; }
  const QString& folder_path() const { return folder_path_; }
  bool preview_checked() const { return check_ && check_->isChecked(); }

 private:
  void Refresh(const QString& path) {
    // Without a description area (type 2) there is nothing to refresh.
    if (!info_) return;
    // A path equal to the last one given a thumbnail, ignoring case, is skipped. last_ is set only
    // once a thumbnail is made, so with the check box off every change is described again.
    if (!last_.isEmpty() && path.compare(last_, Qt::CaseInsensitive) == 0) return;
    thumbnail_->Set({});
    if (!Describable(path)) {
      info_->clear();
      return;
    }
    // The description is shown even with the preview off; only the thumbnail follows the check
    // box.
    info_->setPlainText(DescribePicture(path, g_upright));
    if (!check_->isChecked()) return;
    last_ = path;
    thumbnail_->Set(MakeThumbnail(path, g_upright));
  }

  QFileDialog& dialog_;
  // The log is held by reference. FileDialog declares its log before the dialog, so the log
  // outlives this panel, which the dialog owns.
  const DialogLog& log_;
  ThumbnailView* thumbnail_ = nullptr;
  QCheckBox* check_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
  QPushButton* folder_ = nullptr;
  QString selection_, last_, folder_path_;
  bool folder_used_ = false;
};

// Centres the dialog over its owner once it has its size.
class CentreOnShow : public QObject {
 public:
  CentreOnShow(QWidget* owner) : owner_(owner) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) MoveCentre(watched, owner_, 0);
    // Returning false lets the Show event reach the dialog, and every show moves the dialog again.
    return false;
  }

 private:
  QWidget* owner_;
};

}  // namespace

// Here, wide changes only the first log line. capacity is the caller's limit in bytes for the
// chosen path, NUL included.
int32_t FileDialog(bool wide, void* owner, int32_t mode, char* file_name, int32_t capacity,
                   const char* filters, int32_t* filter_index, const char* initial_folder,
                   int32_t* preview, int32_t type, const char* log_path, int32_t centre) {
  const DialogLog log(log_path);
  log(QStringLiteral("OpenFileDialog: start (%1, mode %2, type %3)")
          .arg(wide ? QStringLiteral("wide") : QStringLiteral("narrow"))
          .arg(mode)
          .arg(type));
  // A null buffer returns 0, but only after the start line has been logged.
  if (!file_name) return 0;
  const bool save = mode != 0 && mode != 2;
  const QString title = mode == 0   ? QStringLiteral("縮小したい画像ファイルの指定")
                        : mode == 2 ? QStringLiteral("ファイルを開く")
                                    : QStringLiteral("ファイル名を付けて保存");
  QFileDialog dialog(AsWidget(owner), title);
  dialog.setObjectName(QStringLiteral("ZantoFileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  UseJapaneseFileList(dialog);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  QStringList name_filters;
  for (const FilterPair& pair : ParseFilterList(filters)) name_filters << ToolkitFilter(pair);
  if (!name_filters.isEmpty()) dialog.setNameFilters(name_filters);
  const int index = filter_index ? *filter_index : 1;
  // An index outside 1 to the number of filters leaves the filter choice to the toolkit.
  if (index >= 1 && index <= name_filters.size()) dialog.selectNameFilter(name_filters[index - 1]);
  if (initial_folder && *initial_folder) dialog.setDirectory(QString::fromUtf8(initial_folder));
  const QString proposed = QString::fromUtf8(file_name);
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  log(QStringLiteral("OpenFileDialog: buffers ready"));

  Panel* panel = nullptr;
  // Types outside 0 to 2, type 3 included, add no panel, so *preview is left as it was.
  if (type >= 0 && type <= 2) {
    panel = new Panel(dialog, type, save, preview && *preview != 0, log);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
      grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
  }
  // The filter stays on the stack for the whole exec and is installed only when centre is
  // non-zero.
  CentreOnShow centring(AsWidget(owner));
  if (centre) dialog.installEventFilter(&centring);

  log(QStringLiteral("OpenFileDialog: dialog called"));
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (filter_index && !name_filters.isEmpty())
    *filter_index = int32_t(name_filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (preview && panel && (type == 0 || type == 1)) *preview = panel->preview_checked() ? 1 : 0;

  // The folder button rejects the dialog, so it is checked before the cancel result. A folder path
  // too long for the buffer returns 0.
  if (panel && panel->folder_used()) {
    if (!CopyOut(panel->folder_path(), file_name, capacity)) return 0;
    log(QStringLiteral("OpenFileDialog: folder ") + panel->folder_path());
    return 100;
  }
  if (!accepted || dialog.selectedFiles().isEmpty()) {
    log(QStringLiteral("OpenFileDialog: cancelled"));
    return 0;
  }
  const QString chosen = dialog.selectedFiles().first();
  if (!CopyOut(chosen, file_name, capacity)) {
    log(QStringLiteral("OpenFileDialog: the path does not fit the buffer"));
    return 0;
  }
  log(QStringLiteral("OpenFileDialog: chosen ") + chosen);
  return 1;
}

// The flag is read on each refresh, so a change takes effect at the next selection, even in a
// dialog that is already open.
int32_t SetUprightPreviews(int32_t on) {
  g_upright = on != 0;
  return -1;
}

int32_t UprightPreviews() { return g_upright ? 1 : 0; }

}  // namespace zanto::shell
