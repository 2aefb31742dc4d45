/*
 * Builds the customizer's fixed-size main window: six rows, each with a digit, a description and a
 * button that opens a numbered modal settings window, then reset, save-and-exit and leave buttons,
 * and a clipboard-link button whose place depends on the store. Start must run before the buttons
 * do anything, because it finds the folders, makes the program folder current, and creates and
 * loads the SettingsCopies that every settings window edits. Until then copies_ is null, and the
 * actions that use it return at once. The settings windows commit to the committed copy on OK.
 * SaveAndExit writes that copy through SettingsCopies::Save, and ResetAll deletes the stored
 * settings and reloads them.
 */
#include "main_form.h"

#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "batch/settings.h"
#include "batch/settings_store.h"
#include "batch_options_window.h"
#include "behaviour_window.h"
#include "entry_checks.h"
#include "folders_window.h"
#include "jpeg_window.h"
#include "layout_window.h"
#include "link_window.h"
#include "naming_window.h"
#include "widgets/dialogs.h"

namespace kelmarin {
namespace {

// Rows are kGroupHeight apart, starting at kGroupTop, so row i starts at 6 + 46 * i. The sixth row
// ends at 6 + 6 * 46 = 282, just above kResetRowTop at 288.
constexpr int kGroupTop = 6;
constexpr int kGroupHeight = 46;
constexpr int kLeft = 12;
// Buttons form a left column from kLeft to 12 + 236 = 248, and texts start at kTextLeft, 262. The
// leave button and the placed link button reuse kTextLeft as a second column.
constexpr int kButtonWidth = 236;
constexpr int kButtonHeight = 30;
constexpr int kTextLeft = 262;

// One row of the main window: the button caption with its access key, the description shown beside
// it, and the number that OpenSettingsWindow receives.
struct Group {
  const char16_t* button;
  const char16_t* description;
  int window;  // the settings window it opens
};
// Rows follow display order, not window numbers: the fifth row opens window 6 and the sixth opens
// window 5. Digits and object names come from the row index, not from the window number.
constexpr Group kGroups[] = {
    {u"初期オープンフォルダの設定(&1)",
     u"「縮小したい画像の指定」や「画像の保存」時に最初に開くフォルダを指定できます。", 1},
    {u"保存ファイル名自動生成の設定(&2)",
     u"ファイル名自動生成機能を使うかどうかの設定と、生成するファイル名の設定をします。", 2},
    {u"ウィンドウレイアウトの設定(&3)",
     u"ツールバーボタンの大きさや操作セレクターの形式等を変更できます。", 3},
    {u"初期JPEG保存オプションの設定(&4)",
     u"JPEG保存の際、画質などの設定の初期値を指定する事ができます。", 4},
    {u"連続縮小の設定(&5)", u"連続縮小に関する設定をします。", 6},
    {u"その他、動作の設定(&6)",
     u"起動時に「ファイルを開く」ダイアログボックスを表示するかどうか等、操作上の動作を変更できます"
     u"。",
     5},
};

}  // namespace

CustomizerMainWindow::CustomizerMainWindow(CustomizerSetup setup) : setup_(std::move(setup)) {
  setObjectName(QStringLiteral("Main_Form"));
  setWindowTitle(kCustomizerCaption);
  Build();
}

CustomizerMainWindow::~CustomizerMainWindow() = default;

void CustomizerMainWindow::Build() {
  setFixedSize(kWidth, kHeight);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(208, 208, 208));
  setPalette(grey);
  // Without this the grey Window colour set above is not painted behind the widgets.
  setAutoFillBackground(true);

  QFont digit_font = font();
  digit_font.setPixelSize(38);
  digit_font.setBold(true);
  digit_font.setItalic(true);
  // The count 6 matches the entries of kGroups.
  for (int i = 0; i < 6; ++i) {
    const Group& g = kGroups[i];
    const int top = kGroupTop + i * kGroupHeight;
    auto* digit = new QLabel(QString::number(i + 1), this);
    digit->setObjectName(QStringLiteral("Digit%1").arg(i + 1));
    digit->setFont(digit_font);
    QPalette white = digit->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    digit->setPalette(white);
    // The digit sits near the right edge: x = 560 - 60 = 500 and 44 wide, so it ends 16 pixels
    // short of the edge.
    digit->setGeometry(kWidth - 60, top, 44, kGroupHeight - 2);
    auto* text = new QLabel(QString::fromUtf16(g.description), this);
    text->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    text->setWordWrap(true);
    // The text fills the space to 12 pixels before the right edge: 560 - 262 - 12 = 286 wide.
    text->setGeometry(kTextLeft, top + 2, kWidth - kTextLeft - 12, kGroupHeight - 4);
    auto* button = new QPushButton(QString::fromUtf16(g.button), this);
    button->setObjectName(QStringLiteral("Command%1").arg(i + 1));
    // Centred in its row: (46 - 30) / 2 = 8, so the first button's top is at 14.
    button->setGeometry(kLeft, top + (kGroupHeight - kButtonHeight) / 2, kButtonWidth,
                        kButtonHeight);
    // Captured by value so that each button opens its own row's window.
    const int window = g.window;
    connect(button, &QPushButton::clicked, this, [this, window] { OpenSettingsWindow(window); });
    // Engraved lines between the groups.
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The line lies on the row's last pixel, at top + 45, and is 2 pixels high.
    line->setGeometry(6, top + kGroupHeight - 1, kWidth - 12, 2);
  }

  // Reset and save share the left column, with save 38 pixels below. Leave sits beside save in the
  // text column.
  auto* reset = new QPushButton(QStringLiteral("設定を初期状態に戻す(&D)"), this);
  reset->setObjectName(QStringLiteral("Command7"));
  reset->setGeometry(kLeft, kResetRowTop, kButtonWidth, kButtonHeight);
  connect(reset, &QPushButton::clicked, this, &CustomizerMainWindow::ResetAll);
  auto* save = new QPushButton(QStringLiteral("設定を保存して終了(&S)"), this);
  save->setObjectName(QStringLiteral("Command8"));
  save->setGeometry(kLeft, kResetRowTop + 38, kButtonWidth, kButtonHeight);
  connect(save, &QPushButton::clicked, this, &CustomizerMainWindow::SaveAndExit);
  auto* leave = new QPushButton(QStringLiteral("設定を保存せずに終了(E)"), this);
  leave->setObjectName(QStringLiteral("Command9"));
  leave->setGeometry(kTextLeft, kResetRowTop + 38, kButtonWidth, kButtonHeight);
  connect(leave, &QPushButton::clicked, this, &CustomizerMainWindow::ExitWithoutSaving);
  // Below the window's edge, where only its access key reaches it.
  link_button_ = new QPushButton(QStringLiteral("クリップボード連携アプリの設定(&0)"), this);
  link_button_->setObjectName(QStringLiteral("Command0"));
  // kHiddenRowTop, 376, is below the fixed kHeight of 368, so the button lies outside the window
  // until PlaceLinkButton moves it in.
  link_button_->setGeometry(kLeft, kHiddenRowTop, kButtonWidth, kButtonHeight);
  connect(link_button_, &QPushButton::clicked, this, [this] { OpenSettingsWindow(0); });
}

void CustomizerMainWindow::Start() {
  // With no primary screen, for example offscreen, centring is skipped. frameGeometry includes the
  // frame, so the whole window is centred.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // The order matters: SettingsCopies needs the default folder found here, and PlaceLinkButton
  // reads the store that Load has just refreshed.
  folders_ = FindFolders(setup_.folders);
  // Relative paths used later resolve against the program folder.
  QDir::setCurrent(folders_.AppFolder);
  copies_ = std::make_unique<SettingsCopies>(setup_.settings_path, folders_.DefaultFolder);
  copies_->Load();
  PlaceLinkButton();
  show();
}

void CustomizerMainWindow::PlaceLinkButton() {
  // Only the exact text 1, after trimming spaces, counts. A missing CRInit, 0 or -1 all leave the
  // button hidden.
  const bool shown =
      copies_->store().Get(kMainSection, QStringLiteral("CRInit"), QString()).trimmed() == u"1";
  // When shown, the button takes the empty right slot of the reset row, (262, 288). Otherwise it
  // goes below the edge. Only Start calls this, so a change to CRInit shows at the next start.
  link_button_->move(shown ? kTextLeft : kLeft, shown ? kResetRowTop : kHiddenRowTop);
}

void CustomizerMainWindow::OpenSettingsWindow(int form) {
  // Before Start there is nothing to edit, so no window opens.
  if (!copies_) return;
  std::unique_ptr<SettingsWindow> window;
  // Numbers 0 to 6 choose the window, and any other number returns without opening one. The
  // unique_ptr deletes the window when this method returns, after its modal run.
  switch (form) {
    case 0:
      window = std::make_unique<ClipboardLinkWindow>(*copies_, this);
      break;
    case 1:
      window = std::make_unique<FoldersWindow>(*copies_, this);
      break;
    case 2:
      window = std::make_unique<NamingWindow>(*copies_, this);
      break;
    case 3:
      window = std::make_unique<LayoutWindow>(*copies_, this);
      break;
    case 4:
      window = std::make_unique<JpegStartWindow>(*copies_, this);
      break;
    case 5:
      window = std::make_unique<BehaviourWindow>(*copies_, this);
      break;
    case 6:
      window = std::make_unique<BatchOptionsWindow>(*copies_, this);
      break;
    default:
      return;
  }
  window->CentreOnScreen();
  AppDialogs().RunDialog(*window, nullptr);
}

void CustomizerMainWindow::ResetAll() {
  if (!copies_) return;
  const Answer answer = AppDialogs().Message(
      this, {QStringLiteral("設定情報を削除してインストール直後の設定に戻します。\r\n\r\n"
                            "設定情報の削除を行ないますか？"),
             MessageIcon::Question, MessageButtons::YesNo});
  // Any answer but Yes leaves everything as it was.
  if (answer != Answer::Yes) return;
  // On failure SettingsCopies keeps both copies unchanged, and the message names the store's path.
  // The link button keeps its place either way, since only Start positions it.
  if (!copies_->Reset()) {
    AppDialogs().Message(this,
                         {ResetFailedMessage(copies_->settings_path()), MessageIcon::Exclamation,
                          MessageButtons::Ok, kCustomizerMessageTitle});
    return;
  }
  AppDialogs().Message(this, {QStringLiteral("設定情報を削除しました。"), MessageIcon::Information,
                              MessageButtons::Ok});
}

void CustomizerMainWindow::SaveAndExit() {
  if (!copies_) return;
  if (!copies_->Save()) {
    // The window stays, with every edit, so that nothing is lost.
    AppDialogs().Message(this,
                         {SaveFailedMessage(copies_->settings_path()), MessageIcon::Exclamation,
                          MessageButtons::Ok, kCustomizerMessageTitle});
    return;
  }
  AppDialogs().Message(this, {QStringLiteral("設定を保存しました。"), MessageIcon::Information,
                              MessageButtons::Ok, kCustomizerMessageTitle});
  close();
}

void CustomizerMainWindow::ExitWithoutSaving() {
  // Nothing is written: the edits in memory are dropped with the window, so this needs no check of
  // copies_.
  AppDialogs().Message(this,
                       {QStringLiteral("設定を保存せずに終了します。"), MessageIcon::Information,
                        MessageButtons::Ok, kCustomizerMessageTitle});
  close();
}

}  // namespace kelmarin
