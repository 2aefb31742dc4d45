/*
 * Builds the clipboard-link window: a toggle for link_mode, the linked program path with a browse
 * button, three hide ticks and a frame for the size method. The frame holds bars paired with
 * boxes, colour bars with a swatch, and the mode list. The method values come straight from the
 * store through ReadLinkValues, not from the working settings, and WriteLinkChoice writes them
 * back on OK before the settings are flushed. ShowLinkState greys everything but the toggle while
 * the link is off. ChooseMethod shows only the rows that the chosen method uses.
 */
#include "link_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "entry_checks.h"
#include "folder_browse.h"
#include "widgets/colour_window.h"
#include "widgets/dialogs.h"

namespace kelmarin {

using S = CustomizerSettings;

ClipboardLinkWindow::ClipboardLinkWindow(SettingsCopies& copies, QWidget* parent)
    : SettingsWindow(copies, QStringLiteral("Form0"), parent),
      stored_(ReadLinkValues(copies.store())) {
  setWindowTitle(QStringLiteral("クリップボード連携アプリケーションの設定"));
  // These writes come before any control reads the working settings and before ShowLinkState reads
  // link_mode.
  if (!stored_.initialised) {
    // Until the window was once confirmed, it proposes the link with the
    // batch window and the buttons hidden.
    working().link_mode = true;
    working().link_hides_batch_form = true;
    working().link_hides_buttons = true;
    working().link_hides_toolbar = false;
  }

  toggle_ = new QPushButton(this);
  toggle_->setObjectName(QStringLiteral("Command1"));
  // Each click flips link_mode and redraws the toggle text and the enabled state.
  connect(toggle_, &QPushButton::clicked, this, [this] {
    working().link_mode = !working().link_mode;
    ShowLinkState();
  });

  auto* path_label = new QLabel(QStringLiteral("●連携させたいアプリケーションのパス(&P)"), this);
  path_ = new QLineEdit(working().linked_program, this);
  path_->setObjectName(QStringLiteral("Text1"));
  path_label->setBuddy(path_);
  browse_ = new QPushButton(QStringLiteral("..."), this);
  browse_->setObjectName(QStringLiteral("Command2"));
  browse_->setFixedWidth(32);
  connect(browse_, &QPushButton::clicked, this, &ClipboardLinkWindow::ChooseProgram);

  const struct {
    const char16_t* text;
    bool S::*field;
  } checks[] = {
      {u"連続縮小の指定ウィンドウを表示しない(&C)", &S::link_hides_batch_form},
      {u"ボタンを表示しない(&B)", &S::link_hides_buttons},
      {u"ツールバーを表示しない(O)", &S::link_hides_toolbar},
  };
  // The ticks are named Check1..Check3 from i + 1.
  for (size_t i = 0; i < 3; ++i)
    checks_[i] = BoundCheck(QStringLiteral("Check%1").arg(i + 1),
                            QString::fromUtf16(checks[i].text), checks[i].field);

  frame_ = new QGroupBox(QStringLiteral("縮小方法の指定"), this);
  frame_->setObjectName(QStringLiteral("Frame1"));
  auto* method_label = new QLabel(QStringLiteral("方法(&T)"), frame_);
  methods_ = new QComboBox(frame_);
  methods_->setObjectName(QStringLiteral("Combo1"));
  for (const LinkMethod& m : LinkMethods()) methods_->addItem(QString::fromUtf16(m.name));
  method_label->setBuddy(methods_);
  // ChooseMethod sets the first row's label text from the method table.
  value_ = MakeRow(QString(), 1, true);
  height_ = MakeRow(QStringLiteral("高さ(&Y)"), 2, true);
  const char16_t* colours[] = {u"赤(&R)", u"緑(&G)", u"青(&B)"};
  const int stored_colour[] = {stored_.red, stored_.green, stored_.blue};
  for (size_t i = 0; i < 3; ++i) {
    // Colour rows take numbers 3..5, so they become Label3..5, HScroll3..5 and Text4..6.
    colour_[i] = MakeRow(QString::fromUtf16(colours[i]), int(i) + 3, false);
    // The range is set before the value because a bar's default range of 0..99 would clamp a
    // stored 255 to 99. These rows are unpaired, so this handler alone updates the read-only box
    // and the swatch.
    colour_[i].bar->setRange(0, 255);
    colour_[i].bar->setValue(stored_colour[i]);
    colour_[i].box->setText(QString::number(colour_[i].bar->value()));
    connect(colour_[i].bar, &QScrollBar::valueChanged, this, [this, i](int v) {
      colour_[i].box->setText(QString::number(v));
      PaintSwatch();
    });
  }
  swatch_ = new QLabel(QStringLiteral("余白色"), frame_);
  swatch_->setObjectName(QStringLiteral("Label7"));
  swatch_->setAlignment(Qt::AlignCenter);
  swatch_->setAutoFillBackground(true);
  swatch_->setFrameShape(QFrame::Box);
  swatch_->setFixedSize(64, 64);
  PaintSwatch();

  auto* mode_label = new QLabel(QStringLiteral("モード(&D)"), frame_);
  modes_ = new QComboBox(frame_);
  modes_->setObjectName(QStringLiteral("Combo2"));
  modes_->addItems(LinkModeList(copies.store()));
  // An out-of-range ModeNo selects entry 2.
  modes_->setCurrentIndex(LinkModeIndex(stored_.mode_no, modes_->count()));
  mode_label->setBuddy(modes_);

  auto* grid = new QGridLayout(frame_);
  grid->addWidget(method_label, 0, 0);
  grid->addWidget(methods_, 0, 1, 1, 3);
  int row = 1;
  // The value, height and colour rows fill grid rows 1..5, leaving row 6 for the mode list.
  for (ValueRow* r : {&value_, &height_, &colour_[0], &colour_[1], &colour_[2]}) {
    grid->addWidget(r->label, row, 0);
    grid->addWidget(r->bar, row, 1);
    grid->addWidget(r->box, row, 2);
    ++row;
  }
  // The swatch spans grid rows 3..5 in column 3, beside the three colour rows.
  grid->addWidget(swatch_, 3, 3, 3, 1, Qt::AlignCenter);
  grid->addWidget(mode_label, row, 0);
  grid->addWidget(modes_, row, 1, 1, 3);
  grid->setColumnStretch(1, 1);

  auto* path_row = new QHBoxLayout;
  path_row->addWidget(path_, 1);
  path_row->addWidget(browse_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(toggle_);
  layout->addSpacing(6);
  layout->addWidget(path_label);
  layout->addLayout(path_row);
  for (QCheckBox* c : checks_) layout->addWidget(c);
  layout->addWidget(frame_);
  AddButtons(layout);
  setMinimumWidth(440);

  // Connected before the index is set, so a change calls ChooseMethod. It is also called directly,
  // because a stored 0 leaves the index unchanged and emits nothing.
  connect(methods_, &QComboBox::currentIndexChanged, this, &ClipboardLinkWindow::ChooseMethod);
  methods_->setCurrentIndex(stored_.method);
  ChooseMethod(stored_.method);
  // ShowLinkState runs last, once every control it greys exists.
  ShowLinkState();
}

ClipboardLinkWindow::ValueRow ClipboardLinkWindow::MakeRow(const QString& label, int number,
                                                           bool paired) {
  ValueRow r;
  r.label = new QLabel(label, frame_);
  r.label->setObjectName(QStringLiteral("Label%1").arg(number));
  r.bar = new QScrollBar(Qt::Horizontal, frame_);
  r.bar->setObjectName(QStringLiteral("HScroll%1").arg(number));
  r.bar->setMinimumWidth(180);
  r.box = new QLineEdit(frame_);
  r.box->setObjectName(QStringLiteral("Text%1").arg(number + 1));
  r.box->setFixedWidth(52);
  r.box->setAlignment(Qt::AlignRight);
  r.label->setBuddy(r.box);
  if (!paired) {
    // Only the bar sets the colour; the box shows its value.
    r.box->setReadOnly(true);
    r.label->setBuddy(r.bar);
    return r;
  }
  QScrollBar* bar = r.bar;
  QLineEdit* box = r.box;
  connect(bar, &QScrollBar::valueChanged, this, [this, box](int v) {
    // pairing_ stops the echo. Setting the box fires textChanged and setting the bar fires
    // valueChanged, and without the flag each handler would call the other.
    if (pairing_) return;
    pairing_ = true;
    box->setText(QString::number(v));
    pairing_ = false;
  });
  connect(box, &QLineEdit::textChanged, this, [this, bar, box](const QString& text) {
    if (pairing_) return;
    pairing_ = true;
    // Clearing the box, or typing a number outside the bar's range, puts the bar's value straight
    // back.
    const LinkBoxStep step = OnLinkBoxChanged(text, bar->value(), bar->minimum(), bar->maximum());
    if (step.move_bar) bar->setValue(*step.move_bar);
    if (step.replace_text) box->setText(*step.replace_text);
    pairing_ = false;
  });
  return r;
}

void ClipboardLinkWindow::ChooseMethod(int method) {
  // Indexes outside 0..8, such as -1 from a cleared combo, are ignored.
  if (method < 0 || method >= kLinkMethods) return;
  const LinkMethod& m = LinkMethods()[size_t(method)];
  // All optional rows are hidden first, and then only those the method uses are shown.
  for (ValueRow* r : {&height_, &colour_[0], &colour_[1], &colour_[2]}) {
    r->label->hide();
    r->bar->hide();
    r->box->hide();
  }
  swatch_->hide();
  value_.label->setText(QString::fromUtf16(m.label));
  // The range is set first so that the start value is not clamped by the previous method's range.
  value_.bar->setRange(1, LinkBarMaximum(method, stored_.max_pixel));
  // Switching methods restarts from the stored value, not from what the bar showed before.
  value_.bar->setValue(LinkStartValue(method, stored_));
  value_.box->setText(QString::number(value_.bar->value()));
  if (m.height_row) {
    height_.bar->setRange(1, stored_.max_pixel);
    height_.bar->setValue(LinkStartHeight(stored_));
    height_.box->setText(QString::number(height_.bar->value()));
    for (QWidget* w : {static_cast<QWidget*>(height_.label), static_cast<QWidget*>(height_.bar),
                       static_cast<QWidget*>(height_.box)})
      w->show();
  }
  if (m.colour_rows) {
    for (ValueRow& r : colour_) {
      r.label->show();
      r.bar->show();
      r.box->show();
    }
    swatch_->show();
  }
}

void ClipboardLinkWindow::PaintSwatch() {
  ShowColourIn(swatch_,
               {colour_[0].bar->value(), colour_[1].bar->value(), colour_[2].bar->value()});
}

void ClipboardLinkWindow::ShowLinkState() {
  const bool on = working().link_mode;
  toggle_->setText(on ? QStringLiteral("クリップボード連携機能を[ 無効 ]にする(&L)")
                      : QStringLiteral("クリップボード連携機能を[ 有効 ]にする(&L)"));
  path_->setEnabled(on);
  browse_->setEnabled(on);
  for (QCheckBox* c : checks_) c->setEnabled(on);
  frame_->setEnabled(on);
}

void ClipboardLinkWindow::ChooseProgram() {
  FileDialogRequest request;
  request.mode = 2;  // "ファイルを開く"
  request.type = 3;  // the plain dialog, no preview panel
  request.file_name = path_->text();
  // Programs here seldom end in ".exe": the second filter lets any file be chosen.
  request.filter_descriptions = {QStringLiteral("プログラム(*.exe)"),
                                 QStringLiteral("すべてのファイル(*.*)")};
  request.filter_patterns = {QStringLiteral("*.exe"), QStringLiteral("*")};
  const FileDialogResult result = AppDialogs().FileDialog(this, request);
  // Cancel and the folder button leave the path as it was, and so does an empty result after
  // cutting at NUL.
  if (result.code == kFileCancelled || result.code == kFileFolderButton) return;
  const QString chosen = UpToNul(result.path);
  if (!chosen.isEmpty()) path_->setText(chosen);
}

void ClipboardLinkWindow::accept() {
  // OK is refused while the path does not name an existing file, whatever link_mode is.
  if (!QFileInfo(path_->text()).isFile()) {
    Warn(QStringLiteral("指定されたファイルは存在しません。"), kProgramTitle);
    return;
  }
  working().linked_program = path_->text();
  LinkChoice choice;
  choice.method = methods_->currentIndex();
  // Method values are stored only while the link is on and the batch window is hidden.
  choice.values = working().link_mode && working().link_hides_batch_form;
  choice.value = value_.bar->value();
  choice.height = height_.bar->value();
  choice.red = colour_[0].bar->value();
  choice.green = colour_[1].bar->value();
  choice.blue = colour_[2].bar->value();
  // The store is written first and Flush then saves. If saving fails, the message shows and the
  // window stays open.
  WriteLinkChoice(copies().store(), choice);
  if (!copies().Flush()) {
    Warn(SaveFailedMessage(copies().settings_path()), kCustomizerMessageTitle);
    return;
  }
  // The base accept runs only after a successful flush.
  SettingsWindow::accept();
}

}  // namespace kelmarin
