// The extended open and save dialog: the toolkit's own file dialog (the
// desktop's native one takes no extra controls) with the folder button beside
// OK and the preview extras below the file list.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "file_types.h"
#include "modos.h"
#include "shell/qt/dialog_parts.h"
#include "zanto.h"

namespace modos {
namespace {

using zanto::shell::DialogLog;
using zanto::shell::ThumbnailView;

// Capacity of the caller's file_name buffer, handed to CopyOut; a chosen path that does not fit
// makes Show return 0.
constexpr int32_t kPathCapacity = 32767;
// Gap above the extras, and the same amount taken off the holder's height in Fit when working out
// the list's own height.
constexpr int kSpacing = 4;

// The check box, the description and the thumbnail frame below the file
// list, laid out by the room the list leaves them.
class PreviewExtras : public QWidget {
 public:
  // The widgets start without a parent and end up owned by this widget through the layouts below.
  // log_ is kept by reference, so the DialogLog must outlive the extras; Show declares it before
  // the dialog.
  PreviewExtras(QFileDialog& dialog, bool save, bool on, const DialogLog& log)
      : save_(save), on_(on), log_(log) {
    setObjectName(QStringLiteral("PreviewExtras"));
    frame_ = new ThumbnailView(0);
    frame_->setObjectName(QStringLiteral("Thumbnail"));
    frame_->setAutoFillBackground(true);
    QPalette white = frame_->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame_->setPalette(white);
    info_ = new QPlainTextEdit;
    info_->setObjectName(QStringLiteral("InfoText"));
    info_->setReadOnly(true);
    check_ = new QCheckBox(QStringLiteral("プレビューを表示する(&P)"));
    check_->setObjectName(QStringLiteral("PreviewCheck"));
    // The check box starts from the caller's preview flag, so on_ and the box agree from the
    // start.
    check_->setChecked(on);

    auto* row = new QHBoxLayout(this);
    // Only the top margin is set, leaving kSpacing between the file list above and the extras.
    row->setContentsMargins(0, kSpacing, 0, 0);
    row->addWidget(frame_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(info_);
    column->addWidget(check_, 0, Qt::AlignRight);
    column->addStretch(1);
    row->addLayout(column, 1);

    // With this as context the connection ends with the extras. Each new current item is stored
    // before Refresh, which decides whether it is described again.
    QObject::connect(&dialog, &QFileDialog::currentChanged, this, [this](const QString& path) {
      log_(QStringLiteral("OpenFileDialogW2: selection ") + path);
      selection_ = path;
      Refresh();
    });
    QObject::connect(check_, &QCheckBox::toggled, this, [this](bool checked) {
      log_(QStringLiteral("OpenFileDialogW2: preview ") + (checked ? u'1' : u'0'));
      on_ = checked;
      if (on_) {
        // The thumbnail went with the preview; the same file is shown anew.
        last_.clear();
        Refresh();
      } else {
        frame_->Set({});
      }
      // Fit runs on every toggle because the frame and description show only while on_ is set and
      // room is left.
      Fit();
    });
  }

  // Once the extras have their holder: follow its size.
  void Watch() {
    // Needs the extras already placed by PlaceBelowList, so that parentWidget is the holder shared
    // with the list; without a parent there is nothing to watch and Fit returns at once.
    if (parentWidget()) parentWidget()->installEventFilter(this);
    Fit();
  }

  // Read by Show after exec to write the check box state back to the caller's preview.
  bool preview_on() const { return on_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning false lets the holder handle its resize as usual; the extras only react to it.
    if (watched == parentWidget() && event->type() == QEvent::Resize) Fit();
    return false;
  }

 private:
  // The list's height without the extras decides what shows. The list and
  // the extras share their holder; the check box alone is what they always
  // take from it, so hiding the rest does not change the answer.
  void Fit() {
    QWidget* holder = parentWidget();
    if (!holder) return;
    // Example: a holder 600 high with a check box 20 high gives a list of 576; an open dialog
    // keeps 470 after the 106 and shows the full extras, and a save dialog shows them full too
    // since 576 is above 480.
    const int list_height = holder->height() - check_->sizeHint().height() - kSpacing;
    const PreviewRoom room = RoomFor(save_, list_height);
    // The check box depends only on the room, not on on_, so a preview switched off can still be
    // switched back on.
    const bool room_left = room.fit != PreviewFit::NoRoom;
    const bool show = on_ && room_left;
    if (show) {
      frame_->SetSide(room.thumbnail);
      // The three lines of the description stay whole in the small layout too.
      info_->setFixedHeight(
          std::max(room.info_height, 3 * info_->fontMetrics().lineSpacing() + 10));
    }
    // Visibility is changed and logged only when it differs from the current state, so a stream of
    // resizes writes one log line per change.
    if (frame_->isVisibleTo(this) != show || check_->isVisibleTo(this) != room_left) {
      log_(QStringLiteral("OpenFileDialogW2: layout, list %1, extras %2")
               .arg(list_height)
               .arg(show ? QStringLiteral("shown") : QStringLiteral("hidden")));
      frame_->setVisible(show);
      info_->setVisible(show);
      check_->setVisible(room_left);
    }
    // The enum value as an int (0 full, 1 half size, 2 no room) is exposed as the fit property.
    setProperty("fit", int(room_left ? room.fit : PreviewFit::NoRoom));
  }

  void Refresh() {
    // While off, nothing is described; the frame is only repainted.
    if (!on_) {
      frame_->update();
      return;
    }
    // A file already described is skipped, compared without case, so repeated currentChanged for
    // the same path keeps its thumbnail; an empty last_ means nothing was described yet.
    if (!last_.isEmpty() && selection_.compare(last_, Qt::CaseInsensitive) == 0) return;
    // The old thumbnail goes first, so a file that cannot be described leaves the frame empty.
    frame_->Set({});
    if (!zanto::shell::Describable(selection_)) {
      info_->clear();
      return;
    }
    // Only a setting of exactly 1 turns pictures upright, and it is read anew for each file.
    const bool upright = GetPreviewUpright() == 1;
    const QString text = zanto::shell::DescribePicture(selection_, upright);
    info_->setPlainText(text);
    // last_ is set only when a description came back, so a file that gave none is tried again when
    // selected next.
    if (!text.isEmpty()) last_ = selection_;
    frame_->Set(zanto::shell::MakeThumbnail(selection_, upright));
  }

  // save_ picks the save thresholds in RoomFor; on_ mirrors the check box.
  bool save_, on_;
  const DialogLog& log_;
  ThumbnailView* frame_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
  QCheckBox* check_ = nullptr;
  // selection_ is the dialog's latest current item, last_ the last one that got a description.
  QString selection_, last_;
};

// Puts the extras between the file list and the file name row.
void PlaceBelowList(QFileDialog& dialog, QSplitter& list, QWidget& extras) {
  // If the list is not found in the dialog's grid, the extras go in a new bottom row spanning
  // every column instead.
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  const int at = grid ? grid->indexOf(&list) : -1;
  if (at < 0) {
    if (grid) grid->addWidget(&extras, grid->rowCount(), 0, 1, grid->columnCount());
    return;
  }
  int row = 0, column = 0, rows = 1, columns = 1;
  // The list's cell and span are kept so the holder takes exactly its place.
  grid->getItemPosition(at, &row, &column, &rows, &columns);
  grid->removeWidget(&list);
  // A holder with no margins or spacing stacks the list, which takes all spare height, above the
  // extras; the extras' parent becomes this holder, which Watch then follows.
  auto* holder = new QWidget;
  auto* stack = new QVBoxLayout(holder);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  stack->addWidget(&list, 1);
  stack->addWidget(&extras);
  grid->addWidget(holder, row, column, rows, columns);
}

// Centres the dialog over its owner once it has its size.
class CentreOnShow : public QObject {
 public:
  explicit CentreOnShow(void* owner) : owner_(owner) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Acts on every Show event of the watched dialog; returning false lets the show go on.
    if (event->type() == QEvent::Show) DlgMoveCenter(watched, owner_, 0);
    return false;
  }

 private:
  void* owner_;
};

// Any other mode gives an empty title, and Show then leaves the toolkit's own title.
QString TitleOf(int32_t mode) {
  switch (mode) {
    case 0:
      return QStringLiteral("縮小したい画像ファイルの指定");
    case 1:
      return QStringLiteral("ファイル名を付けて保存");
    case 2:
      return QStringLiteral("ファイルを開く");
    default:
      return {};
  }
}

int32_t Show(void* owner, int32_t mode, char* file_name, const char* filters, int32_t* filter_index,
             const char* initial_folder, int32_t* preview, int32_t type, const char* log_path,
             int32_t centre) {
  const DialogLog log(log_path);
  log(QStringLiteral("OpenFileDialogW2: start (mode %1, type %2)").arg(mode).arg(type));
  // A null file_name returns 0 before any dialog is built, after the start line is logged.
  if (!file_name) return 0;
  const std::vector<FileType> types = MakeNewFilterStr(filters);
  // MakeNewFilterStr gives nothing for fewer than three texts, so no dialog is shown.
  if (types.empty()) {
    log(QStringLiteral("OpenFileDialogW2: fewer than two file types, no dialog"));
    return 0;
  }
  // Only mode 1 is a save dialog; every other mode opens one existing file.
  const bool save = mode == 1;
  QFileDialog dialog(static_cast<QWidget*>(owner));
  dialog.setObjectName(QStringLiteral("ModosFileDialog"));
  // The lookups of buttonBox and splitter below rely on the child names of this widget-based
  // dialog.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (const QString title = TitleOf(mode); !title.isEmpty()) dialog.setWindowTitle(title);
  zanto::shell::UseJapaneseFileList(dialog);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }

  QStringList name_filters;
  for (const FileType& t : types) name_filters << ToolkitFilter(t);
  dialog.setNameFilters(name_filters);
  // filter_index is 1-based; a null pointer means the first type, and an index outside 1 to the
  // number of types leaves the toolkit's default selection.
  const int index = filter_index ? *filter_index : 1;
  if (index >= 1 && index <= name_filters.size()) dialog.selectNameFilter(name_filters[index - 1]);
  // The folder is used only when given, not empty and existing.
  if (initial_folder && *initial_folder && QDir(QString::fromUtf8(initial_folder)).exists())
    dialog.setDirectory(QString::fromUtf8(initial_folder));
  // Only save dialogs propose the caller's current name.
  if (save && *file_name) dialog.selectFile(QString::fromUtf8(file_name));

  bool folder_used = false;
  QString folder_path;
  // The folder button goes only on open dialogs of type 0 or 2, and only when the button box is
  // found.
  if (!save && (type == 0 || type == 2)) {
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
      auto* folder = new QPushButton(QStringLiteral("  フォルダごと指定(&A)  "));
      folder->setObjectName(QStringLiteral("FolderButton"));
      // Not an auto-default, so Enter still accepts the selected file rather than the folder.
      folder->setAutoDefault(false);
      buttons->addButton(folder, QDialogButtonBox::ActionRole);
      // The lambda captures Show's locals by reference, which holds because exec runs within this
      // scope.
      QObject::connect(folder, &QPushButton::clicked, &dialog, [&] {
        folder_used = true;
        folder_path = dialog.directory().absolutePath();
        log(QStringLiteral("OpenFileDialogW2: folder button ") + folder_path);
        // QDialog's done is called directly, past QFileDialog's override, so the dialog closes as
        // accepted whatever is selected.
        dialog.QDialog::done(QDialog::Accepted);
      });
    }
  }

  PreviewExtras* extras = nullptr;
  auto* list = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  // The extras need both a preview type (0 or 1) and the dialog's splitter; the preview starts on
  // only for a non-null, non-zero flag.
  if ((type == 0 || type == 1) && list) {
    extras = new PreviewExtras(dialog, save, preview && *preview != 0, log);
    PlaceBelowList(dialog, *list, *extras);
    extras->Watch();
  }
  // Lives on the stack for the whole exec; installed only when centre is non-zero.
  CentreOnShow centring(owner);
  if (centre) dialog.installEventFilter(&centring);

  log(QStringLiteral("OpenFileDialogW2: show"));
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Written back even on cancel; indexOf gives -1 for an unknown filter, so the caller then gets
  // 0.
  if (filter_index) *filter_index = int32_t(name_filters.indexOf(dialog.selectedNameFilter())) + 1;
  // preview is left as given when there were no extras.
  if (preview && extras) *preview = extras->preview_on() ? 1 : 0;
  if (!accepted) {
    log(QStringLiteral("OpenFileDialogW2: cancelled"));
    return 0;
  }
  // The folder button's path wins; otherwise the first selected file, or nothing.
  const QString chosen = folder_used                        ? folder_path
                         : dialog.selectedFiles().isEmpty() ? QString()
                                                            : dialog.selectedFiles().first();
  if (chosen.isEmpty() || !zanto::shell::CopyOut(chosen, file_name, kPathCapacity)) {
    log(QStringLiteral("OpenFileDialogW2: failed, no path that fits"));
    return 0;
  }
  log(QStringLiteral("OpenFileDialogW2: chosen ") + chosen);
  return folder_used ? 100 : 1;
}

}  // namespace
}  // namespace modos

extern "C" int32_t OpenFileDialogW2(void* owner, int32_t mode, char* file_name, const char* filters,
                                    int32_t* filter_index, const char* initial_folder,
                                    int32_t* preview, int32_t type, const char* log_path,
                                    int32_t centre) {
  try {
    // A core-only application cannot host widgets, so without a QApplication the call returns 0 at
    // once.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
    return modos::Show(owner, mode, file_name, filters, filter_index, initial_folder, preview, type,
                       log_path, centre);
  } catch (...) {
    return 0;
  }
}
