/*
 * Builds the multi-size window, fills it from the shared settings store and this program's own
 * settings, opens a picture from the open dialog, the command line or a drop, and on "縮小開始" turns
 * the controls back into settings, checks them, saves them and hands a job to RunMultiSize. The
 * window answers the run's questions itself, through WindowQuestions. Start must run after
 * construction and before any other call, because it makes store_ and fills the mode list. Whether
 * a picture is open decides which frames show. running_ blocks new starts, drops and closing while
 * a run is going. fixed_folder_ and subfolder_name_ take turns in the one destination box.
 */
#include "multi_size_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "batch/custom_filters.h"
#include "batch/form_texts.h"
#include "batch/load_picture.h"
#include "batch/paths.h"
#include "batch/startup.h"
#include "common/command_line.h"
#include "output_plan.h"
#include "run_setup.h"
#include "start_check.h"
#include "start_request.h"
#include "widgets/dialogs.h"
#include "widgets/jpeg_options_dialog.h"
#include "widgets/new_folder_dialog.h"
#include "widgets/numeric_boxes.h"
#include "widgets/progress_strip.h"
#include "widgets/size_table_rows.h"
#include "window_questions.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// The thumbnail is drawn in a 120-pixel square; its label is 4 pixels larger to leave room for the
// sunken panel frame.
constexpr int kThumbnailSide = 120;
// How often the drop buffer that the library fills is polled.
constexpr int kDropTick = 500;  // ms
const QString kFolderPrompt = QStringLiteral("縮小した画像を保存するフォルダを指定して下さい。");

// Gives each widget the object name the header lists, frame by frame, and hands the widget back so
// it can be used inline.
template <typename T>
T* Control(T* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// The buddy makes the caption's "&" mnemonic move focus to the box it names.
QLabel* Caption(const QString& text, QWidget* buddy, const char* name) {
  auto* label = Control(new QLabel(text), name);
  label->setBuddy(buddy);
  return label;
}

// Without auto-default, Enter keeps going to the start button, which Build makes the window's
// default.
QPushButton* Button(const QString& text, const char* name) {
  auto* b = Control(new QPushButton(text), name);
  b->setAutoDefault(false);
  return b;
}

// Frames hidden while no picture is open keep their place, so the window
// does not change its shape.
void KeepPlaceWhenHidden(QWidget* w) {
  QSizePolicy p = w->sizePolicy();
  p.setRetainSizeWhenHidden(true);
  w->setSizePolicy(p);
}

}  // namespace

// The drop timer is set up here but only started at the end of Start, once the drop watch has been
// tried.
MultiSizeWindow::MultiSizeWindow(MultiSizeSetup setup)
    : setup_(std::move(setup)), dialogs_(AppDialogs()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(WindowTitle());
  Build();
  strip_ = new OperationProgress(this);
  drop_timer_.setInterval(kDropTick);
  connect(&drop_timer_, &QTimer::timeout, this, &MultiSizeWindow::TakeDrop);
}

// FileDropOFF is called only when FileDropON succeeded; closeEvent clears drop_on_, so the watch
// is not turned off twice.
MultiSizeWindow::~MultiSizeWindow() {
  if (drop_on_) FileDropOFF();
}

// SetFixedSize makes the window follow its size hint. Together with the frames that keep their
// place while hidden, the window keeps one shape whether or not a picture is open. body_ holds
// every control, so StartRun can disable all of them during a run with one call.
void MultiSizeWindow::Build() {
  body_ = new QWidget(this);
  auto* left = new QVBoxLayout;
  left->addWidget(BuildTableFrame());
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(BuildModeFrame());
  right->addWidget(BuildFormatFrame());
  right->addWidget(BuildDestinationFrame());
  right->addStretch(1);
  start_ = Control(new QPushButton(QStringLiteral("縮小開始")), "StartButton");
  start_->setDefault(true);
  start_->setMinimumHeight(32);
  KeepPlaceWhenHidden(start_);
  auto* exit = Button(QStringLiteral("終了(&E)"), "ExitButton");
  exit->setMinimumHeight(32);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(start_, 1);
  buttons->addWidget(exit, 1);
  right->addLayout(buttons);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right, 1);
  auto* column = new QVBoxLayout(body_);
  column->addWidget(BuildSourceFrame());
  column->addLayout(columns);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(body_);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(start_, &QPushButton::clicked, this, &MultiSizeWindow::StartRun);
  connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

// The source frame is the only frame that stays visible while no picture is open.
QGroupBox* MultiSizeWindow::BuildSourceFrame() {
  auto* frame = Control(new QGroupBox(QStringLiteral("1)元になる画像")), "Frame1");
  thumbnail_ = Control(new QLabel, "Picture1");
  thumbnail_->setFixedSize(kThumbnailSide + 4, kThumbnailSide + 4);
  thumbnail_->setFrameShape(QFrame::Panel);
  thumbnail_->setFrameShadow(QFrame::Sunken);
  thumbnail_->setAlignment(Qt::AlignCenter);
  auto* open = Button(QStringLiteral("元になる画像を指定する(&O)"), "Command1");
  path_box_ = Control(new QLineEdit, "Text1");
  path_box_->setReadOnly(true);
  width_box_ = Control(new QLineEdit, "Text2");
  height_box_ = Control(new QLineEdit, "Text3");
  for (QLineEdit* box : {width_box_, height_box_}) {
    box->setReadOnly(true);
    box->setFixedWidth(64);
    box->setAlignment(Qt::AlignRight);
  }
  auto* size_row = new QHBoxLayout;
  size_row->addWidget(Control(new QLabel(QStringLiteral("サイズ")), "Label1"));
  size_row->addWidget(width_box_);
  size_row->addWidget(Control(new QLabel(QStringLiteral("X")), "Label2"));
  size_row->addWidget(height_box_);
  size_row->addStretch(1);
  auto* open_row = new QHBoxLayout;
  open_row->addWidget(open);
  open_row->addStretch(1);
  auto* facts = new QVBoxLayout;
  facts->addLayout(open_row);
  facts->addWidget(path_box_);
  facts->addLayout(size_row);
  facts->addStretch(1);
  auto* row = new QHBoxLayout(frame);
  row->addWidget(thumbnail_);
  row->addLayout(facts, 1);
  connect(open, &QPushButton::clicked, this, &MultiSizeWindow::ChoosePicture);
  return frame;
}

// Adds eight size rows through AddSizeTableRow and keeps their four controls by index 0..7. Show,
// ShownSettings and StartRun all walk the rows by that same index. The column captions sit at grid
// columns 1, 3 and 4.
QGroupBox* MultiSizeWindow::BuildTableFrame() {
  table_frame_ =
      Control(new QGroupBox(QStringLiteral("2)出力する画像サイズとファイル名の設定")), "Frame2");
  KeepPlaceWhenHidden(table_frame_);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  grid->addWidget(Control(new QLabel(QStringLiteral("横サイズ")), "Label3"), 0, 1, Qt::AlignCenter);
  grid->addWidget(Control(new QLabel(QStringLiteral("縦サイズ")), "Label4"), 0, 3, Qt::AlignCenter);
  grid->addWidget(Control(new QLabel(QStringLiteral("付加する文字")), "Label5"), 0, 4,
                  Qt::AlignCenter);
  for (int i = 0; i < 8; ++i) {
    const SizeTableRow row = AddSizeTableRow(grid, i, 56, 104);
    ticks_[i] = row.tick;
    widths_[i] = row.width;
    heights_[i] = row.height;
    texts_[i] = row.text;
  }

  auto* position =
      Control(new QGroupBox(QStringLiteral("ファイル名に付加する文字の位置")), "Frame6");
  before_ = Control(new QRadioButton(QStringLiteral("前(&F)")), "Option1");
  after_ = Control(new QRadioButton(QStringLiteral("後(&R)")), "Option2");
  auto* prow = new QHBoxLayout(position);
  prow->addWidget(before_);
  prow->addWidget(after_);
  prow->addStretch(1);

  omit_ = Control(new QCheckBox(QStringLiteral("保存先フォルダの指定を省略(&M)")), "Check9");
  folder_text_ = Control(new QLineEdit, "Text4");
  folder_text_->setFixedWidth(104);
  SelectAllOnFocus(folder_text_);
  folder_text_label_ =
      Caption(QStringLiteral("フォルダ名に付加する文字(&A)"), folder_text_, "Label6");
  auto* folder_row = new QHBoxLayout;
  folder_row->setContentsMargins(20, 0, 0, 0);
  folder_row->addWidget(folder_text_label_);
  folder_row->addWidget(folder_text_);
  folder_row->addStretch(1);
  // Ticking "omit the destination" enables the folder text and hides the destination frame, both
  // through UpdateDestination.
  connect(omit_, &QCheckBox::toggled, this, &MultiSizeWindow::UpdateDestination);

  auto* column = new QVBoxLayout(table_frame_);
  column->addLayout(grid);
  column->addWidget(position);
  column->addWidget(omit_);
  column->addLayout(folder_row);
  return table_frame_;
}

// The mode list is filled later, in Start, from the settings store.
QGroupBox* MultiSizeWindow::BuildModeFrame() {
  mode_frame_ = Control(new QGroupBox(QStringLiteral("3)縮小モード")), "Frame3");
  KeepPlaceWhenHidden(mode_frame_);
  modes_ = Control(new QComboBox, "Combo1");
  modes_->setMinimumWidth(200);
  auto* row = new QHBoxLayout(mode_frame_);
  row->addWidget(Caption(QStringLiteral("モード(&D)"), modes_, "Label7"));
  row->addWidget(modes_, 1);
  return mode_frame_;
}

QGroupBox* MultiSizeWindow::BuildFormatFrame() {
  format_frame_ = Control(new QGroupBox(QStringLiteral("4)保存ファイルの指定")), "Frame4");
  KeepPlaceWhenHidden(format_frame_);
  formats_ = Control(new QComboBox, "Combo2");
  // In the order of the stored numbers.
  formats_->addItems({QStringLiteral("BMP"), QStringLiteral("JPEG"), QStringLiteral("WebP")});
  lossless_ = Control(new QCheckBox(QStringLiteral("ロスレス(&L)")), "LosslessCheck");
  jpeg_button_ = Button(QStringLiteral("JPEG設定(&J)"), "Command2");
  quality_ = Control(new QLabel, "DispJPEGoQt");
  quality_->setAlignment(Qt::AlignCenter);
  quality_->setMinimumWidth(96);
  quality_->setFrameShape(QFrame::Panel);
  quality_->setFrameShadow(QFrame::Sunken);
  auto* grid = new QGridLayout(format_frame_);
  grid->addWidget(Caption(QStringLiteral("形式(&A)"), formats_, "Label8"), 0, 0);
  grid->addWidget(formats_, 0, 1);
  grid->addWidget(jpeg_button_, 1, 0, 1, 2);
  grid->addWidget(quality_, 1, 2);
  grid->addWidget(lossless_, 0, 2);
  grid->setColumnStretch(3, 1);
  connect(formats_, &QComboBox::currentIndexChanged, this, &MultiSizeWindow::UpdateFormat);
  connect(lossless_, &QCheckBox::toggled, this, &MultiSizeWindow::UpdateFormat);
  connect(jpeg_button_, &QPushButton::clicked, this, &MultiSizeWindow::OpenJpegOptions);
  return format_frame_;
}

QGroupBox* MultiSizeWindow::BuildDestinationFrame() {
  destination_frame_ = Control(new QGroupBox(QStringLiteral("5)保存場所の指定")), "Frame5");
  KeepPlaceWhenHidden(destination_frame_);
  fixed_option_ =
      Control(new QRadioButton(QStringLiteral("指定したフォルダに保存(&S)")), "Option3");
  subfolder_option_ =
      Control(new QRadioButton(QStringLiteral("元になる画像の下のフォルダに保存(&L)")), "Option4");
  destination_box_ = Control(new QLineEdit, "Text5");
  SelectAllOnFocus(destination_box_);
  destination_label_ = Caption(QString(), destination_box_, "Label10");
  browse_ = Button(QStringLiteral("参照(&B)"), "Command3");
  auto* box_row = new QHBoxLayout;
  box_row->addWidget(destination_box_, 1);
  box_row->addWidget(browse_);
  auto* column = new QVBoxLayout(destination_frame_);
  column->addWidget(fixed_option_);
  column->addWidget(subfolder_option_);
  column->addWidget(destination_label_);
  column->addLayout(box_row);
  // toggled fires on the fixed option both when it turns on and when it turns off, so this one
  // handler covers either switch. Example: the box shows a fixed folder "D:\out\" and the user
  // picks the subfolder option. fixed is false, so "D:\out\" is kept in fixed_folder_ and the box
  // shows subfolder_name_.
  connect(fixed_option_, &QRadioButton::toggled, this, [this](bool fixed) {
    // The box holds the value of the option just left; the other comes back.
    if (fixed) {
      subfolder_name_ = destination_box_->text();
      destination_box_->setText(fixed_folder_);
    } else {
      fixed_folder_ = destination_box_->text();
      destination_box_->setText(subfolder_name_);
    }
    UpdateDestination();
  });
  connect(browse_, &QPushButton::clicked, this, &MultiSizeWindow::BrowseFolder);
  return destination_frame_;
}

// The order matters. The store and folders come first, then the program settings and the picture
// filters. The mode list must be filled before Show, because Show checks the saved mode against
// the list's count. The window is sized and shown before any picture opens, so a failure message
// has a visible parent.
void MultiSizeWindow::Start() {
  store_ = std::make_unique<SettingsStore>(setup_.settings_path);
  const StartUpState state = LoadSettingsAtStartUp(*store_, setup_.folders);
  folders_ = state.folders;
  // The default folder is replaced by the documents folder for this program only.
  folders_.DefaultFolder = folders_.Documents;  // this program starts in the documents
  program_ = state.settings;
  start_folders_ = ResolveStartFolders(program_, folders_);
  filters_ = BuildPictureFilterTable(plugins_.Load(folders_.AppFolder));

  // The resize modes without the working filter, which this program has not.
  // The one shown is this program's own choice, not the store's "ModeNo".
  QStringList modes = ResizeModeList(*store_);
  // Drops the last entry of the store's mode list, so index n in the combo is mode n of the
  // store's list.
  modes.removeLast();
  modes_->addItems(modes);
  Show(LoadMultiSizeSettings(folders_.DataFolder, *store_, start_folders_));

  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  show();

  const StartRequest request = DecideStart(setup_.arguments, program_.open_dialog_at_start);
  if (request.kind == StartRequest::OpenDialog) ChoosePicture();
  if (request.kind == StartRequest::OpenPath) OpenPicture(request.path);

  // drop_on_ records whether the watch started, and the destructor and closeEvent turn it off only
  // then. The timer starts either way; with no watch, pending is never set.
  drop_on_ = FileDropON(this, 0, &drop_.count, drop_.text.data(), DropBuffer::kSize,
                        &drop_.pending) == zanto::kDone;
  drop_timer_.start();
}

// Puts saved settings into the controls. text_position 0 means "before" and anything else "after";
// omit_destination counts only when it is exactly 1; the format is clamped to 0..2. The signal
// blocker stops the fixed option's toggle handler from swapping values while both members are
// being loaded; the box is then set by hand. The three updates at the end leave enabling, captions
// and visibility right whether or not the control signals fired.
void MultiSizeWindow::Show(const MultiSizeSettings& s) {
  for (int i = 0; i < 8; ++i) {
    const SizeRow& r = s.table.rows[size_t(i)];
    ticks_[i]->setChecked(r.ticked);
    widths_[i]->setText(QString::number(r.width));
    heights_[i]->setText(QString::number(r.height));
    texts_[i]->setText(r.text);
  }
  (s.table.text_position == 0 ? before_ : after_)->setChecked(true);
  omit_->setChecked(s.table.omit_destination == 1);
  folder_text_->setText(s.table.folder_text);

  const MultiSizeChoices& c = s.choices;
  modes_->setCurrentIndex(ValidModeIndex(c.mode, modes_->count()));
  formats_->setCurrentIndex(std::clamp(c.format, 0, 2));
  lossless_->setChecked(c.webp_lossless);
  jpeg_ = c.jpeg;
  open_folder_ = c.open_folder;
  fixed_folder_ = c.fixed_folder;
  subfolder_name_ = c.subfolder_name;
  {
    const QSignalBlocker quiet(fixed_option_);
    fixed_option_->setChecked(!c.subfolder);
    subfolder_option_->setChecked(c.subfolder);
  }
  destination_box_->setText(c.subfolder ? subfolder_name_ : fixed_folder_);
  UpdateFormat();
  UpdateDestination();
  UpdateShown();
}

// The reverse of Show. Widths and heights pass through toInt, so an empty or non-numeric box reads
// as 0; StartRun checks the raw text separately. An empty mode list (index -1) is stored as mode
// 1. The destination box holds the value of the chosen option, and the member holds the other one.
// Example: with the subfolder option chosen and "small" in the box, subfolder_name is "small" and
// fixed_folder comes from fixed_folder_.
MultiSizeSettings MultiSizeWindow::ShownSettings() const {
  MultiSizeSettings s;
  SizeTable& t = s.table;
  t.text_position = before_->isChecked() ? 0 : 1;
  t.omit_destination = omit_->isChecked() ? 1 : 0;
  t.folder_text = folder_text_->text();
  for (int i = 0; i < 8; ++i) {
    SizeRow& r = t.rows[size_t(i)];
    r.ticked = ticks_[i]->isChecked();
    r.width = widths_[i]->text().trimmed().toInt();
    r.height = heights_[i]->text().trimmed().toInt();
    r.text = texts_[i]->text();
  }
  MultiSizeChoices& c = s.choices;
  c.mode = modes_->currentIndex() < 0 ? 1 : modes_->currentIndex();
  c.format = std::clamp(formats_->currentIndex(), 0, 2);
  c.webp_lossless = lossless_->isChecked();
  c.subfolder = subfolder_option_->isChecked();
  c.open_folder = open_folder_;
  c.fixed_folder = c.subfolder ? fixed_folder_ : destination_box_->text();
  c.subfolder_name = c.subfolder ? destination_box_->text() : subfolder_name_;
  c.jpeg = jpeg_;
  return s;
}

// The cases work out as follows. BMP turns off the JPEG button and the lossless box and greys the
// quality. JPEG turns on the button and the quality. Lossy WebP does the same and also allows
// lossless. Lossless WebP keeps the button on but greys the quality. The label text is refreshed
// in every case, so it also follows changes from OpenJpegOptions.
void MultiSizeWindow::UpdateFormat() {
  // WebP takes the JPEG options; lossless, it has no quality.
  const bool webp = formats_->currentIndex() == 2;
  const bool jpeg = formats_->currentIndex() == 1 || (webp && !lossless_->isChecked());
  jpeg_button_->setEnabled(formats_->currentIndex() != 0);
  lossless_->setEnabled(webp);
  quality_->setEnabled(jpeg);
  quality_->setText(QualityLabel(jpeg_));
  // A colour sample behind the text, grey for grey-scale output.
  const QString sample = jpeg_.grayscale != 0
                             ? QStringLiteral("stop:0 #f4f4f4, stop:1 #a8a8a8")
                             : QStringLiteral("stop:0 #ffd0d0, stop:0.5 #d0ffd0, stop:1 #d0d8ff");
  quality_->setStyleSheet(
      QStringLiteral("QLabel#DispJPEGoQt { color: %1; background: "
                     "qlineargradient(x1:0, y1:0, x2:1, y2:1, %2); }")
          .arg(jpeg ? QStringLiteral("#000000") : QStringLiteral("#808080"), sample));
}

// The caption of the destination box follows the chosen option, and browsing is only offered for
// the fixed folder.
void MultiSizeWindow::UpdateDestination() {
  const bool omit = omit_->isChecked();
  folder_text_->setEnabled(omit);
  folder_text_label_->setEnabled(omit);
  const bool fixed = fixed_option_->isChecked();
  destination_label_->setText(fixed ? QStringLiteral("保存場所(&P)")
                                    : QStringLiteral("フォルダ名(&P)"));
  browse_->setEnabled(fixed);
  UpdateShown();
}

// Everything but the source frame depends on an open picture. The destination frame also hides
// while the destination is omitted.
void MultiSizeWindow::UpdateShown() {
  const bool open = bool(picture_);
  for (QWidget* w :
       std::initializer_list<QWidget*>{table_frame_, mode_frame_, format_frame_, start_})
    w->setVisible(open);
  destination_frame_->setVisible(open && !omit_->isChecked());
}

// The square is first filled with the window colour, so with no picture the thumbnail shows blank
// rather than the previous picture.
void MultiSizeWindow::ShowThumbnail() {
  QPixmap box(kThumbnailSide, kThumbnailSide);
  box.fill(palette().color(QPalette::Window));
  if (picture_) {
    const FittedRect r = FitInBox(picture_.width(), picture_.height(), kThumbnailSide);
    // The rows as the library keeps them, bottom-up, without a copy.
    const QImage rows(picture_.pixels(), picture_.width(), picture_.height(), picture_.stride(),
                      QImage::Format_BGR888);
    const QImage small =
        rows.scaled(r.width, r.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .mirrored(false, true);
    QPainter painter(&box);
    painter.drawImage(r.x, r.y, small);
  }
  thumbnail_->setPixmap(box);
}

// On a failed load the old picture is closed as well, before the message, so the window never
// shows a path that is not loaded. open_folder_ becomes the start folder of the next open dialog
// and is saved with the settings.
bool MultiSizeWindow::OpenPicture(const QString& path) {
  DibImage loaded;
  if (LoadUprightPicture(path, 0, LoadWithToolkit, program_.photo.auto_orient, loaded) !=
      zanto::kDone) {
    ClosePicture();
    dialogs_.Message(this, {QStringLiteral("画像のオープンに失敗しました。\r\n") + path,
                            MessageIcon::Exclamation, MessageButtons::Ok});
    return false;
  }
  picture_ = std::move(loaded);
  path_ = path;
  open_folder_ = FolderPart(path);
  path_box_->setText(path);
  width_box_->setText(QString::number(picture_.width()));
  height_box_->setText(QString::number(picture_.height()));
  setWindowTitle(WindowTitle(path, picture_.width(), picture_.height()));
  ShowThumbnail();
  UpdateShown();
  return true;
}

void MultiSizeWindow::ClosePicture() {
  picture_.Reset();
  path_.clear();
  path_box_->clear();
  width_box_->clear();
  height_box_->clear();
  setWindowTitle(WindowTitle());
  ShowThumbnail();
  UpdateShown();
}

// The preview choice under "LodPV" is written back and flushed even when the dialog is cancelled.
// The starting folder falls back to the current directory when the last open folder no longer
// exists.
void MultiSizeWindow::ChoosePicture() {
  FileDialogRequest request;
  request.mode = 0;
  for (const PictureFilter& f : filters_) {
    request.filter_descriptions << f.description;
    request.filter_patterns << f.patterns;
  }
  request.filter_index = 1;
  request.type = program_.extended_file_dialog ? 0 : 2;
  request.initial_folder =
      FolderExists(open_folder_) ? open_folder_ : PutEnPath(QDir::currentPath());
  request.preview = ReadInt(*store_, QStringLiteral("LodPV"), 1) != 0;
  request.centre = program_.centre_file_dialog != 0;
  const FileDialogResult result = dialogs_.FileDialog(this, request);
  WriteText(*store_, QStringLiteral("LodPV"),
            result.preview ? QStringLiteral("1") : QStringLiteral("0"));
  store_->Flush();
  // Only a picture can be opened here, never a folder.
  if (result.code == kFileCancelled || result.code == kFileFolderButton || result.path.isEmpty())
    return;
  OpenPicture(result.path);
}

// Loops while the user presses the new-folder button. After each new folder the dialog opens
// again, at the made folder or, if nothing was made, where it was. Only a chosen folder changes
// the box; any other answer ends the loop with the box unchanged.
void MultiSizeWindow::BrowseFolder() {
  QString from = StripSeparator(destination_box_->text());
  for (;;) {
    const FolderDialogResult answer = dialogs_.FolderDialog(this, from, kFolderPrompt, false);
    if (answer.code == kFolderChosen) {
      destination_box_->setText(PutEnPath(answer.path));
      return;
    }
    if (answer.code != kFolderNewButton) return;
    // The new-folder button: make one in the folder shown, then show the
    // dialog again there (or at the new folder).
    NewFolderDialog make(answer.path, false, this);
    const bool made =
        dialogs_.RunDialog(make, this) == QDialog::Accepted && !make.made_folder().isEmpty();
    from = made ? make.made_folder() : answer.path;
  }
}

// The dialog is shown without its resolution part. Only an accepted dialog replaces jpeg_, and
// UpdateFormat then refreshes the quality label.
void MultiSizeWindow::OpenJpegOptions() {
  JpegOptionsDialog dialog({jpeg_, {}}, dialogs_, this);
  dialog.LeaveOutResolution();
  if (dialogs_.RunDialog(dialog, this) != QDialog::Accepted) return;
  jpeg_ = dialog.options().jpeg;
  UpdateFormat();
}

void MultiSizeWindow::Focus(QLineEdit* box) {
  box->setFocus();
  box->selectAll();
}

// running_ keeps a second start out while the run's dialogs are open. CheckStart gets the raw box
// texts, so entries that toInt would turn into 0 can still be refused. On a refusal, focus goes to
// the destination box first, then to the folder text (field 3), then to the named row's width (0),
// height (1) or text box.
void MultiSizeWindow::StartRun() {
  if (!picture_ || running_) return;
  MultiSizeSettings s = ShownSettings();
  StartEntries entries;
  entries.text_before = before_->isChecked();
  entries.omit_destination = omit_->isChecked();
  entries.folder_text = folder_text_->text();
  for (int i = 0; i < 8; ++i)
    entries.rows[size_t(i)] = {ticks_[i]->isChecked(), widths_[i]->text(), heights_[i]->text(),
                               texts_[i]->text()};
  entries.subfolder = s.choices.subfolder;
  entries.subfolder_name = s.choices.subfolder_name;
  entries.fixed_folder = s.choices.fixed_folder;
  const StartCheck check = CheckStart(entries);
  if (!check.table) {
    dialogs_.Message(this, {check.message, MessageIcon::Exclamation, MessageButtons::Ok});
    if (check.destination) {
      Focus(destination_box_);
    } else if (check.field == 3) {
      Focus(folder_text_);
    } else if (check.row >= 0) {
      const std::array<QLineEdit*, 8>& boxes = check.field == 0   ? widths_
                                               : check.field == 1 ? heights_
                                                                  : texts_;
      Focus(boxes[size_t(check.row)]);
    }
    return;
  }
  // The checked table replaces the one read by toInt, so both the saved settings and the job use
  // the values CheckStart accepted.
  s.table = *check.table;
  // Kept before the run: what a run was made with is what the next start shows.
  SaveMultiSizeSettings(folders_.DataFolder, s);

  MultiSizeJob job;
  job.path = path_;
  job.picture = &picture_;
  job.table = s.table;
  job.settings = MultiSizeRunSettings(*store_, program_, s.choices, folders_.DataFolder);
  job.folder = OutputFolder(path_, s.table, s.choices.subfolder, s.choices.subfolder_name,
                            s.choices.fixed_folder);
  running_ = true;
  body_->setEnabled(false);
  {
    ProgressShown shown(*strip_, kCaptionResize);
    WindowQuestions questions(dialogs_, this, *strip_, program_.photo.auto_orient);
    last_result_ = RunMultiSize(job, questions, choices_);
  }
  body_->setEnabled(true);
  running_ = false;
  // "ModeNo" is written only when some resize really ran with the chosen mode.
  if (last_result_.resized) {
    WriteInt(*store_, QStringLiteral("ModeNo"), s.choices.mode);
    store_->Flush();
  }
  dialogs_.Message(this,
                   {RunEndMessage(last_result_), MessageIcon::Information, MessageButtons::Ok});
}

// A waiting drop stays pending through a run or any modal dialog, so it is picked up on a later
// tick. Count and pending are cleared before the picture opens, which leaves the buffer free for
// the next drop. Only the first dropped name is used.
void MultiSizeWindow::TakeDrop() {
  if (!drop_.pending) return;
  // A dialog or a run keeps the drop waiting.
  if (running_ || QApplication::activeModalWidget()) return;
  const QStringList names = DropNames(drop_);
  drop_.count = 0;
  drop_.pending = 0;
  if (names.isEmpty()) return;
  const QString path = LongPathName(names.first());
  if (QFileInfo(path).isDir()) return;  // a folder is no picture to open
  OpenPicture(path);
}

// A close during a run is ignored, because the job points at picture_ and the run's dialogs use
// this window. Otherwise the timer and the drop watch stop before the window goes.
void MultiSizeWindow::closeEvent(QCloseEvent* event) {
  // The run holds the picture and the window until its last output.
  if (running_) {
    event->ignore();
    return;
  }
  drop_timer_.stop();
  if (drop_on_) FileDropOFF();
  drop_on_ = false;
  event->accept();
}

}  // namespace kelmarin
