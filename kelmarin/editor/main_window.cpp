/*
 * Builds and runs the program's main frame: a toolbar, an MDI area for the editor's windows and a
 * status line. Work on the picture goes through the seams interface, either an injected one or an
 * Editor made here, while the frame keeps the open dialog, command line, file drops, the
 * customizer process and the stored settings. Start must follow construction: it loads settings,
 * takes the instance lock, places the window, loads plugins, opens what the command line names and
 * turns on file drops. A 500 ms timer then polls the clipboard, pending drops and the customizer.
 * Unload, run once from closeEvent, stores placement and settings and clears the undo folder.
 */
#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLockFile>
#include <QMdiArea>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "about_box.h"
#include "batch/debug_log.h"
#include "batch/startup.h"
#include "editor.h"
#include "editor_focus.h"
#include "selector_tip.h"
#include "tool_table.h"
#include "toolbar_pictures.h"
#include "undo_store.h"
#include "widgets/customizer_presence.h"
#include "widgets/dialogs.h"
#include "window_placement.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// Written at the head of the start-up log line.
const QString kVersionLine = QStringLiteral("ケルマリン Ver3.72");

}  // namespace

MainWindow::MainWindow(MainWindowSetup setup)
    : setup_(std::move(setup)),
      dialogs_(setup_.dialogs ? setup_.dialogs : &AppDialogs()),
      store_(setup_.settings_path),
      customizer_watch_(std::make_unique<CustomizerWatch>(setup_.settings_path)) {
  setObjectName(QStringLiteral("MDIForm1"));
  setWindowTitle(kProgramTitle);
  BuildWindow();
  // An Editor is made and owned here only when the setup brings no seams of its own; the focus
  // cycle is made from it.
  if (!setup_.seams) {
    // Tab and Shift+Tab go round the editor's own windows.
    auto editor = std::make_unique<Editor>(*this, *dialogs_);
    focus_cycle_ = MakeEditorFocusCycle(*editor);
    editor_ = editor.get();
    own_seams_ = std::move(editor);
  }
  seams_ = setup_.seams ? setup_.seams : own_seams_.get();
  // Tick runs every half second once Start starts the timer.
  timer_.setInterval(500);
  connect(&timer_, &QTimer::timeout, this, &MainWindow::Tick);
  // Every window of the editor sends its keys through one handler.
  qApp->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this && event->type() == QEvent::Drop) {
    NoteDrop(*static_cast<QDropEvent*>(event)->mimeData());
    // The drop is only counted here; returning false lets it go on to the file-drop hook.
    return false;
  }
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // Only the main window's own windows; dialogs and menus keep their keys.
  // A key taken here goes no further; one left alone may come by again on
  // its way to the parents and is left alone again.
  if (widget->window() != this) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // A text box keeps its own clipboard and select-all keys.
  if (qobject_cast<QLineEdit*>(widget) && key->modifiers() == Qt::ControlModifier &&
      (key->key() == Qt::Key_C || key->key() == Qt::Key_V || key->key() == Qt::Key_X ||
       key->key() == Qt::Key_A))
    return false;
  // The key counts as handled only when HandleKey says it was used.
  return HandleKey(key->key(), key->modifiers());
}

bool MainWindow::HandleKey(int qt_key, Qt::KeyboardModifiers m) {
  const int vk = VirtualKey(qt_key, m & Qt::KeypadModifier);
  // Keys with no virtual key code are passed on unless Alt is held.
  if (vk == 0 && !(m & Qt::AltModifier)) return false;
  const Shortcut s =
      ResolveShortcut(vk, m & Qt::ControlModifier, m & Qt::ShiftModifier, m & Qt::AltModifier,
                      app_mode_ == kEditing, !current_path_.isEmpty() || seams_->PictureOpen());
  if (s.action == KeyAction::None) return false;
  // Open and the program buttons are the frame's own; the rest are the editor's.
  if (s.action == KeyAction::Button &&
      (s.button == int(ToolbarButton::Open) || s.button >= int(ToolbarButton::Customizer))) {
    // The key is used up even when the button is disabled, so it does not reach the editor.
    if (buttons_[size_t(s.button)]->isEnabled()) buttons_[size_t(s.button)]->click();
    return true;
  }
  return seams_->HandleShortcut(s);
}

void MainWindow::ShowTip(const QString& tip) { status_label_->setText(tip); }

MainWindow::~MainWindow() {
  // The drop hook is turned off while the window still exists.
  if (drop_on_) FileDropOFF();
  qApp->removeEventFilter(this);
  // The cycle asks the editor for its windows: it goes first.
  focus_cycle_.reset();
  // The editor's windows use the store and the settings to the end.
  own_seams_.reset();
}

void MainWindow::BuildWindow() {
  auto* central = new QWidget;
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  toolbar_ = new QWidget;
  toolbar_->setObjectName(QStringLiteral("Picture1"));
  // Every button is made here with its tip as text; ToolbarFace then draws their pictures.
  for (int i = 0; i < kToolbarButtons; ++i) {
    auto* b = new QToolButton;
    b->setObjectName(QStringLiteral("Picture2_%1").arg(i));
    b->setText(ToolbarTip(i));
    b->setParent(toolbar_);
    buttons_.push_back(b);
  }
  // The buttons show their own pictures; the small ones have the tip window.
  face_ = new ToolbarFace(buttons_, toolbar_);
  tip_ = new SelectorTip(this);
  face_->set_on_press([this] { tip_->HideNow(); });
  // The toolbar starts large; ReadSettings lays it out again once the setting is known.
  LayOutToolbar(false);
  connect(toolbar_button(ToolbarButton::Open), &QToolButton::clicked, this,
          &MainWindow::OpenPictureDialog);
  connect(toolbar_button(ToolbarButton::Customizer), &QToolButton::clicked, this,
          &MainWindow::StartCustomizer);
  connect(toolbar_button(ToolbarButton::Help), &QToolButton::clicked, this, &MainWindow::OpenHelp);
  connect(toolbar_button(ToolbarButton::Version), &QToolButton::clicked, this,
          &MainWindow::ShowAbout);
  connect(toolbar_button(ToolbarButton::Exit), &QToolButton::clicked, this, &MainWindow::close);
  column->addWidget(toolbar_);

  mdi_ = new QMdiArea;
  mdi_->setObjectName(QStringLiteral("MDIClient"));
  mdi_->setBackground(palette().brush(QPalette::Dark));
  column->addWidget(mdi_, 1);

  status_strip_ = new QWidget;
  status_strip_->setObjectName(QStringLiteral("Picture6"));
  auto* strip = new QHBoxLayout(status_strip_);
  strip->setContentsMargins(6, 2, 6, 2);
  status_label_ = new QLabel;
  status_label_->setObjectName(QStringLiteral("Label7"));
  status_label_->setMinimumWidth(1);
  strip->addWidget(status_label_, 1);
  column->addWidget(status_strip_);
  setCentralWidget(central);

  // Focus traps of the toolbar: they take the focus at either end of the
  // cycle but are never seen.
  for (const char* name : {"PrevFocus", "NextFocus"}) {
    auto* trap = new QPushButton(toolbar_);
    trap->setObjectName(QString::fromLatin1(name));
    trap->resize(20, 20);
    // Moved one width past the left edge, the trap stays out of sight while still able to hold the
    // focus.
    trap->move(-trap->width(), 0);
  }
  // Until a picture is open only Open is enabled among the picture buttons.
  SetButtonsForEmptyState();
}

// Lines go to the debug log.
void MainWindow::Log(const QString& line) const { Dbg().Line(line); }

void MainWindow::Start() {
  const StartUpState start = LoadSettingsAtStartUp(store_, setup_.folders);
  folders_ = start.folders;
  Dbg().Begin(QStringLiteral("PutEnPath"));
  Dbg().End(QStringLiteral("PutEnPath"));
  // The current folder stays the caller's: relative names on the command
  // line are the user's.
  LogStartFolders(start.settings, folders_);

  // A second copy works without touching the first copy's undo folder.
  instance_lock_ =
      std::make_unique<QLockFile>(folders_.DataFolder + QStringLiteral("kelmarin.lock"));
  // tryLock(0) makes one attempt without waiting; when another running copy holds the lock this
  // copy is the second one.
  instance_lock_->setStaleLockTime(0);
  second_instance_ = !instance_lock_->tryLock(0);

  settings_ = start.settings;
  // stored_settings_ is what the store holds, kept to tell what this program changes later, when
  // the customizer writes the store too.
  stored_settings_ = settings_;
  // ReadSettings comes before placing and showing the window so the toolbar and status line have
  // their set sizes.
  ReadSettings();
  PlaceWindow();

  ShowStatus(Status::ChoosePicture);
  show();
  SetButtonsForEmptyState();
  Log(kVersionLine + QStringLiteral("　起動！ [") + folders_.AppFolder + u']');

  const int32_t version = GetWinVer();
  // The path mode is 0 for a version number below 3 and 2 otherwise.
  path_mode_ = version < 3 ? 0 : 2;
  Log(QStringLiteral("Windowsのバージョンチェック：識別No = ") + QString::number(version));

  LoadPlugins();
  Log(QStringLiteral("Susieプラグインセットアップ完了"));
  Log(QStringLiteral("カスタムフィルタセットアップ完了"));
  toolbar_button(ToolbarButton::Paste)->setEnabled(seams_->ClipboardHasPicture());
  Log(QStringLiteral("クリップボードチェック完了"));
  for (const char* form : {"「画像ウィンドウ」ロード", "「セレクターフォーム」ロード",
                           "「縮小設定フォーム」ロード", "「ナビフォーム」ロード"})
    Log(QString::fromUtf8(form));

  // The filter is chosen again after loading the plugins and before the command line is read.
  selected_filter_ = 1;
  // The command line is opened before the timer starts and drops are turned on.
  CmdLineOpen();
  timer_.start();
  // The hook writes dropped names into drop_ and sets its pending flag; Tick picks them up. Drops
  // count as on only when the call returns kDone.
  drop_on_ = FileDropON(this, 0, &drop_.count, drop_.text.data(), DropBuffer::kSize,
                        &drop_.pending) == zanto::kDone;
  Log(QStringLiteral("ファイルドロップ受付開始"));
}

void MainWindow::ReadSettings() {
  // This is done on every read, so a reload after the customizer cannot turn undo back on in a
  // second copy.
  if (second_instance_) settings_.undo_enabled = 0;
  SetMaxPixels(settings_.max_megapixels);
  // The open dialog shows pictures as the editor will open them.
  SetPreviewUpright(settings_.photo.auto_orient ? 1 : 0);
  status_strip_->setVisible(settings_.status_bar);
  LayOutToolbar(settings_.small_toolbar);
  seams_->SettingsRead();
}

void MainWindow::LayOutToolbar(bool mini) {
  toolbar_->setFixedHeight(ToolbarHeight(mini));
  for (int i = 0; i < kToolbarButtons; ++i) {
    QToolButton* b = buttons_[size_t(i)];
    const QRect place = ToolbarButtonRect(mini, i);
    // Each button is moved down by half the room left over, which centres the button strip in the
    // toolbar.
    b->setGeometry(
        place.translated(0, (ToolbarHeight(mini) - ToolbarStripSize(mini).height()) / 2));
  }
  face_->SetMini(mini);
}

void MainWindow::PlaceWindow() {
  StoredPlacement stored;
  stored.fixed_window_size = ReadInt(store_, QStringLiteral("FixWndSiz"), 0);
  stored.WndSt = ReadInt(store_, QStringLiteral("WndSt"), 0);
  stored.WndWidth = ReadInt(store_, QStringLiteral("WndWidth"), -1);
  stored.WndHeight = ReadInt(store_, QStringLiteral("WndHeight"), -1);
  QScreen* screen = QGuiApplication::primaryScreen();
  // With no primary screen a 1024 x 768 area is assumed.
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // Without a stored position the default is one twip past the area's width or height;
  // PlaceMainWindow decides where the window then goes.
  stored.WndPosX = ReadInt(store_, QStringLiteral("WndPosX"), PixelsToTwips(area.width()) + 1);
  stored.WndPosY = ReadInt(store_, QStringLiteral("WndPosY"), PixelsToTwips(area.height()) + 1);
  const StartPlacement place = PlaceMainWindow(stored, area);
  setGeometry(place.normal);
  if (place.maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::LoadPlugins() {
  filters_ = BuildPictureFilterTable(plugins_.Load(folders_.AppFolder));
  selected_filter_ = 1;
  // The extension list and IsPicture both use the first filter row.
  extensions_ = BuildExtensionList(filters_[0].patterns);
}

bool MainWindow::IsPicture(const QString& path) const {
  return IsPicturePath(path, filters_[0].patterns);
}

void MainWindow::CmdLineOpen() {
  Dbg().In(QStringLiteral("CmdLineOpen"));
  const QStringList& args = setup_.arguments;
  Log(QStringLiteral("＊コマンドライン文字列：") + JoinArguments(args));
  if (args.isEmpty()) {
    Log(QStringLiteral("（コマンドライン指定無し）"));
    // With no arguments the open dialog appears at start only when that setting is 1.
    if (settings_.open_dialog_at_start == 1) OpenPictureDialog();
    Dbg().Out(QStringLiteral("CmdLineOpen"));
    return;
  }
  const CommandLine line = CommandLineFromArguments(args);
  current_path_ = line.current_path;
  GatheredItems gathered;
  for (const QString& item : line.items)
    GatherItem(
        item, [this](const QString& p) { return IsPicture(p); }, gathered);
  // Each argument is sorted into files and folders, keeping only files IsPicture accepts, and
  // DecideOpen then chooses editor or batch list.
  DropFileOpen(line.several, std::move(gathered));
  Dbg().Out(QStringLiteral("CmdLineOpen"));
}

void MainWindow::DropFileOpen(bool several, GatheredItems gathered) {
  Dbg().Begin(QStringLiteral("DropFileOpen"));
  const OpenDecision d = DecideOpen(several, current_path_, std::move(gathered));
  switch (d.kind) {
    case OpenDecision::Nothing:
      break;
    case OpenDecision::BatchList:
      app_mode_ = kBatchList;
      seams_->EnterBatchList(d.gathered);
      break;
    case OpenDecision::BatchFolder: {
      current_path_ = d.path;
      app_mode_ = kBatchList;
      GatheredItems folder;
      folder.folders << d.path;
      seams_->EnterBatchList(folder);
      break;
    }
    case OpenDecision::Editor:
      current_path_ = d.path;
      // A picture that fails to open leaves the frame in its empty state.
      if (!seams_->OpenPicture(d.path)) ClosePicture();
      break;
  }
  Dbg().End(QStringLiteral("DropFileOpen"));
}

int MainWindow::AskNewOrAdd() {
  // PopMenuForm: at the mouse, a new list or more for this one.
  return dialogs_->PopupChoice(this, QStringLiteral("PopMenuForm"),
                               {QStringLiteral("    新規(&N)"), QStringLiteral("    追加(&A)")}) +
         1;
}

void MainWindow::OpenPictureDialog() {
  bool add = false;
  if (app_mode_ == kBatchList) {
    const int choice = AskNewOrAdd();
    if (choice == 0) return;
    // New empties the batch list before the dialog; add keeps it and sends the dialog's result to
    // it.
    if (choice == 1) seams_->CloseBatchList();
    add = choice == 2;
  }
  Dbg().In(QStringLiteral("QVT_Step1"));
  // The step ends when a pending change is not dealt with or the user cancels the save question.
  if (!seams_->AskApplyPending() || seams_->AskSaveEdited(SaveQuestion::OpeningNew)) {
    Dbg().Out(QStringLiteral("QVT_Step1"), QStringLiteral("cancel"));
    return;
  }
  FileDialogRequest request;
  request.mode = 0;
  for (const PictureFilter& f : filters_) {
    request.filter_descriptions << f.description;
    request.filter_patterns << f.patterns;
  }
  request.filter_index = 1;
  request.type = settings_.extended_file_dialog ? 0 : 2;
  request.initial_folder = ResolveStartFolders(settings_, folders_).open;
  request.preview = settings_.file_dialog_preview != 0;
  request.log_path = Dbg().path();
  request.centre = settings_.centre_file_dialog != 0;
  Dbg().In(QStringLiteral("ComDlg_OpenFile2"));
  const FileDialogResult result = dialogs_->FileDialog(this, request);
  // The preview tick is kept even when the dialog is cancelled.
  settings_.file_dialog_preview = result.preview ? 1 : 0;
  if (result.code == kFileCancelled) {
    Dbg().Out(QStringLiteral("ComDlg_OpenFile"), QStringLiteral("cancel"));
    Dbg().Out(QStringLiteral("QVT_Step1"), QStringLiteral("cancel"));
    return;
  }
  selected_filter_ = result.filter_index;
  if (add) {
    GatheredItems more;
    (result.code == kFileFolderButton ? more.folders : more.files) << result.path;
    seams_->AddToBatchList(more);
    Dbg().Out(QStringLiteral("QVT_Step1"));
    return;
  }
  current_path_ = result.path;
  Log(current_path_ + QStringLiteral("パス文字列NULLカット処理完了"));
  const bool folder = result.code == kFileFolderButton;
  if (folder) {
    app_mode_ = kBatchList;
    // A folder ends with a separator and is remembered as the last open folder.
    current_path_ = WithSeparator(current_path_);
    settings_.last_open_folder = current_path_;
  } else {
    app_mode_ = kEditing;
  }
  // The filter index counts from 1: index 3 uses row 2; 0 is treated as 1, and a row past the end
  // falls back to row 0.
  const size_t row = size_t(std::max(1, selected_filter_) - 1);
  extensions_ = BuildExtensionList(filters_[row < filters_.size() ? row : 0].patterns);
  // Whatever was open is closed before the new picture or folder.
  ClosePicture();
  if (folder) {
    GatheredItems items;
    items.folders << current_path_;
    seams_->EnterBatchList(items);
  } else if (!seams_->OpenPicture(current_path_)) {
    ClosePicture();
  }
  Dbg().Out(QStringLiteral("QVT_Step1"));
}

void MainWindow::ClosePicture() {
  Dbg().In(QStringLiteral("CloseForm1"));
  seams_->ClosePicture();
  ShowStatus(Status::ChoosePicture);
  SetButtonsForEmptyState();
  Dbg().Out(QStringLiteral("CloseForm1"));
}

void MainWindow::SetButtonsForEmptyState() {
  toolbar_button(ToolbarButton::Open)->setEnabled(true);
  // Undo, Redo, Save and Copy need an open picture; Open stays enabled.
  for (ToolbarButton b :
       {ToolbarButton::Undo, ToolbarButton::Redo, ToolbarButton::Save, ToolbarButton::Copy})
    toolbar_button(b)->setEnabled(false);
}

void MainWindow::ShowStatus(Status status) {
  status_.Show(static_cast<int>(status), current_path_);
  status_label_->setText(status_.text());
}

void MainWindow::Tick() {
  // Polled each tick, since the clipboard can change while the program waits.
  toolbar_button(ToolbarButton::Paste)->setEnabled(seams_->ClipboardHasPicture());
  TakeDrop();
  // The customizer gone, whether started here or on its own: its settings
  // are read again.
  if (customizer_watch_->Closed(customizer_ && customizer_->state() != QProcess::NotRunning)) {
    customizer_.reset();
    store_.Reload();
    ProgramSettings reloaded = settings_;
    // The store's keys are read over a copy of the current settings, so keys it lacks keep their
    // current values.
    LoadStartupKeys(store_, reloaded);
    LoadProgramKeys(store_, reloaded);
    // What this program changed meanwhile and had not yet stored is kept,
    // and stored now.
    settings_ = KeepChangedSince(stored_settings_, settings_, reloaded);
    // The merged settings are written and flushed at once, and become the new stored baseline.
    SaveProgramSettings(store_, settings_);
    store_.Flush();
    stored_settings_ = settings_;
    ReadSettings();
  }
  // The status line is rewritten only when the status reports a change on its tick.
  if (status_.Tick()) status_label_->setText(status_.text());
  tip_->Tick();
}

void MainWindow::NoteDrop(const QMimeData& data) {
  // Counted before the library's hook takes as many names as its buffer
  // holds, so that the rest are not lost without a word. A drop while the
  // last one waits is not taken at all.
  if (drop_.pending != 0) return;
  dropped_files_ = 0;
  for (const QUrl& url : data.urls())
    if (url.isLocalFile()) ++dropped_files_;
}

void MainWindow::TakeDrop() {
  // Nothing is pending until the drop hook has filled drop_.
  if (!drop_.pending) return;
  // A modal dialog or a disabled window keeps the drop waiting.
  if (QApplication::activeModalWidget() || !isEnabled()) return;
  const QStringList names = DropNames(drop_);
  Log(QStringLiteral("◎ファイルドロップ受け取り：") + names.join(u' '));
  GatheredItems gathered;
  for (const QString& name : names)
    GatherItem(
        name, [this](const QString& p) { return IsPicture(p); }, gathered);
  Dbg().Begin(QStringLiteral("DropFileOpenW"));
  // The items go to the list in batch mode; otherwise the picture is closed and they are opened as
  // several items. A cancel at either question drops them.
  if (seams_->AskApplyPending() && !seams_->AskSaveEdited(SaveQuestion::OpeningNew)) {
    if (app_mode_ == kBatchList) {
      seams_->EnterBatchList(gathered);
    } else {
      ClosePicture();
      DropFileOpen(true, std::move(gathered));
    }
  }
  Dbg().End(QStringLiteral("DropFileOpenW"));
  // The buffer is freed in every case, so a cancelled drop is not offered again.
  drop_.count = 0;
  drop_.pending = 0;
  // The difference between counted and taken names is what the buffer could not hold: 120 dropped
  // and 100 taken give a message of 20 out of 120.
  const qsizetype left_out = dropped_files_ - names.size();
  dropped_files_ = 0;
  if (left_out > 0)
    dialogs_->Message(
        this,
        {QStringLiteral("ドロップされた%1個のファイルのうち%2個は、一度に受け取れる数を超えたため"
                        "受け取れませんでした。\r\n残りのファイルをもう一度ドロップして下さい。")
             .arg(names.size() + left_out)
             .arg(left_out),
         MessageIcon::Exclamation, MessageButtons::Ok});
}

void MainWindow::StartCustomizer() {
  // Everything is stored and flushed first so that the customizer starts from the current
  // settings, and that state becomes the baseline for the merge in Tick.
  seams_->StoreSettings(store_);
  SaveProgramSettings(store_, settings_);
  store_.Flush();
  stored_settings_ = settings_;
  const QString program = folders_.AppFolder + QStringLiteral("kelcust");
  auto process = std::make_unique<QProcess>();
  process->setProgram(program);
  // The comma runs start() before waitForStarted, which waits up to five seconds; a missing file
  // or a failed start both give the same message.
  if (!QFileInfo(program).isExecutable() || (process->start(), !process->waitForStarted(5000))) {
    dialogs_->Message(
        this,
        {QStringLiteral("ケルマリン本体と同じフォルダ内にケルマリンカスタマイザが見つかりません。"),
         MessageIcon::Exclamation, MessageButtons::Ok});
    return;
  }
  // customizer_ is set only for a process that started, which Tick watches.
  customizer_ = std::move(process);
}

void MainWindow::StartMultiSize() {
  const QString program = folders_.AppFolder + QStringLiteral("kelmult");
  // The helper runs detached with the current path as its one argument and is not watched.
  if (!QFileInfo(program).isExecutable() || !QProcess::startDetached(program, {current_path_})) {
    dialogs_->Message(
        this,
        {QStringLiteral("ケルマリン本体と同じフォルダ内にケルマリンマルチサイズが見つかりません。"),
         MessageIcon::Exclamation, MessageButtons::Ok});
  }
}

void MainWindow::OpenHelp() {
  QDesktopServices::openUrl(
      QUrl::fromLocalFile(folders_.AppFolder + QStringLiteral("help/index.htm")));
}

void MainWindow::ShowAbout() {
  std::vector<QString> infos;
  for (const PluginRow& row : plugins_.rows()) infos.push_back(row.info);
  AboutBox box(this, infos);
  dialogs_->RunDialog(box, nullptr);
  // The focus goes back to Open after the box, when Open can take it.
  if (toolbar_button(ToolbarButton::Open)->isEnabled())
    toolbar_button(ToolbarButton::Open)->setFocus();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // After Unload the window closes without asking again, and Unload runs only once.
  if (!unloaded_ && !QueryUnload()) {
    event->ignore();
    return;
  }
  if (!unloaded_) Unload();
  event->accept();
}

bool MainWindow::QueryUnload() {
  // During a batch run the user is asked first; on yes the run stops and the count of saved
  // pictures is reported.
  if (app_mode_ == kBatchRun || seams_->RunInProgress()) {
    const Answer a = dialogs_->Message(
        this, {QStringLiteral("連続縮小処理の途中ですが、ケルマリンを終了しますか？"),
               MessageIcon::Question, MessageButtons::YesNo});
    if (a != Answer::Yes) return false;
    seams_->StopRun();
    dialogs_->Message(this, {QStringLiteral("連続縮小処理を中断します。\r\n") +
                                 QString::number(seams_->RunSavedCount()) +
                                 QStringLiteral("個の画像が保存されました。"),
                             MessageIcon::Information, MessageButtons::Ok});
  }
  if (!seams_->AskApplyPending()) return false;
  // Closing goes ahead only when pending changes are dealt with and the save question is not
  // cancelled.
  return !seams_->AskSaveEdited(SaveQuestion::Exiting);
}

void MainWindow::Unload() {
  unloaded_ = true;
  ShowStatus(Status::Exiting);
  // The timer stops before drops are turned off so no Tick picks up a drop while the program shuts
  // down.
  timer_.stop();
  if (drop_on_) FileDropOFF();
  drop_on_ = false;
  seams_->ClosePicture();
  plugins_.Free();
  // The undo folder is cleared before the settings are written.
  ClearUndoFolder();
  StorePlacement();
  seams_->StoreSettings(store_);
  SaveProgramSettings(store_, settings_);
  store_.Flush();
  if (!folders_.DataFolder.isEmpty())
    QFile::remove(folders_.DataFolder + QStringLiteral("TEMP.JPG"));
  Log(QStringLiteral("◎●◎●◎●　正　常　終　了　◎●◎●◎●"));
}

void MainWindow::ClearUndoFolder() {
  // A second copy keeps its hands off the first copy's history (its undo
  // setting is off).
  if (folders_.DataFolder.isEmpty()) return;
  // The store is opened with undo off for a second copy, so its clear leaves the first copy's
  // files alone.
  UndoStore(undo_folder(), !second_instance_ && settings_.undo_enabled != 0).Clear();
}

void MainWindow::StorePlacement() {
  const Qt::WindowStates state = windowState();
  // 1 means minimised and 2 maximised; the size and position are stored only for a normal window,
  // so a maximised one keeps its last normal size.
  const int st = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
  WriteInt(store_, QStringLiteral("WndSt"), st);
  if (st != 0) return;
  const QRect g = geometry();
  WriteInt(store_, QStringLiteral("WndWidth"), PixelsToTwips(g.width()));
  WriteInt(store_, QStringLiteral("WndHeight"), PixelsToTwips(g.height()));
  WriteInt(store_, QStringLiteral("WndPosX"), PixelsToTwips(g.x()));
  WriteInt(store_, QStringLiteral("WndPosY"), PixelsToTwips(g.y()));
}

}  // namespace kelmarin
