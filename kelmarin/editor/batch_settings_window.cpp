/*
 * Runs the batch form, where the user picks a size rule with its values, a margin colour, a resize
 * mode, an output format with its options, and a naming rule with its added text and start number.
 * Open loads the stored batch settings into member copies (batch_, jpeg_, resolution_, margin_,
 * rule_, table_) and into the controls. CurrentBatch folds those members and the controls back
 * into a BatchSettings, which StoreSettings, Close, Start and the presets write out. Start checks
 * the start number, chooses a destination, saves the form and passes PendingRunSettings to the
 * on_start callback. filling_ is set while code refills controls, and the mode combo's handler
 * returns while it is set.
 */
#include "batch_settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "batch/custom_filters.h"
#include "batch/destination.h"
#include "batch/form_texts.h"
#include "batch/multi_size.h"
#include "batch/paths.h"
#include "batch/presets.h"
#include "batch/run_settings.h"
#include "batch/settings_store.h"
#include "batch/size_rules.h"
#include "widgets/bmp_options_dialog.h"
#include "widgets/colour_window.h"
#include "widgets/destination_windows.h"
#include "widgets/dialogs.h"
#include "widgets/filter_list_menu.h"
#include "widgets/jpeg_options_dialog.h"
#include "widgets/multi_size_dialog.h"
#include "widgets/numeric_boxes.h"

namespace kelmarin {
namespace {

// Naming captions in index order 0 to 3; ShowNaming treats 2 and 3 as the numbered rules.
const QString kNames[] = {QStringLiteral("元になるファイル名の頭に文字を付加"),
                          QStringLiteral("元になるファイル名の後に文字を付加"),
                          QStringLiteral("付加する文字の後に通し番号"),
                          QStringLiteral("付加する文字の後に通し番号(ゼロパディング）")};

// Rules with a width and a height (CV5, CV52); the others but 12 keep one
// value under their own key.
bool HasTwoValues(int rule) {
  // CurrentBatch writes these rules into width_value and height_value, and every other rule except
  // the multi-size one into rule_values at its own index.
  return rule == 5 || rule == 6 || rule == 7 || rule == 10 || rule == 11;
}

QScrollBar* Bar(const char* name) {
  auto* bar = new QScrollBar(Qt::Horizontal);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setMinimumWidth(80);
  return bar;
}

QLineEdit* Box(const char* name, int width) {
  auto* box = new QLineEdit;
  box->setObjectName(QString::fromLatin1(name));
  box->setFixedWidth(width);
  box->setAlignment(Qt::AlignRight);
  return box;
}

// The buddy lets the label's & mnemonic move focus to its control.
QLabel* Caption(const QString& text, QWidget* buddy, const char* name) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setBuddy(buddy);
  return label;
}

}  // namespace

BatchSettingsWindow::BatchSettingsWindow(SettingsStore& store, ProgramSettings& program,
                                         const Folders& folders, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), store_(store), program_(program), folders_(folders), dialogs_(dialogs) {
  setObjectName(QStringLiteral("CSettingForm"));
  setWindowTitle(QStringLiteral("連続縮小＆保存方法の指定"));
  // The right-click menu of the mode combo, for editing, renaming and deleting stored filters.
  mode_menu_ = std::make_unique<FilterListMenu>(store_, dialogs_, this);
  Build();
}

BatchSettingsWindow::~BatchSettingsWindow() = default;

void BatchSettingsWindow::Build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);
  auto* title = new QLabel(windowTitle());
  title->setObjectName(QStringLiteral("TitleLabel"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  // The presets sit beside the title: they fill every control below.
  preset_button_ = new QPushButton(QStringLiteral("プリセット(&R)"));
  preset_button_->setObjectName(QStringLiteral("PresetButton"));
  preset_button_->setAutoDefault(false);
  auto* title_row = new QHBoxLayout;
  title_row->addWidget(title, 1);
  title_row->addWidget(preset_button_);
  column->addLayout(title_row);

  // The size rule and its values.
  auto* size_frame = new QGroupBox;
  size_frame->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(size_frame);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);
  rules_ = new QComboBox;
  rules_->setObjectName(QStringLiteral("Combo1"));
  // Items are added in rule order, so a combo index is the rule number; setCurrentIndex(rule_)
  // relies on this.
  for (int r = 0; r < kRuleCount; ++r) rules_->addItem(RuleCaption(r));
  grid->addWidget(Caption(QStringLiteral("方法(&T)"), rules_, "Label5"), 0, 0, 1, 3);
  grid->addWidget(rules_, 1, 0, 1, 3);
  value_box_ = Box("Text1", 52);
  value_bar_ = Bar("HScroll1");
  value_label_ = Caption(QString(), value_box_, "Label1");
  height_box_ = Box("Text2", 52);
  height_bar_ = Bar("HScroll2");
  height_label_ = Caption(QStringLiteral("高さ(&Y)"), height_box_, "Label2");
  // Each ScrollPair ties a box to its bar; the form keeps no pointer to them.
  new ScrollPair(value_box_, value_bar_);
  new ScrollPair(height_box_, height_bar_);
  // A rule without values hides them but keeps their room, so that the
  // swatch keeps its width and the controls below stay under the mouse.
  for (QWidget* w : std::initializer_list<QWidget*>{value_label_, value_box_, value_bar_,
                                                    height_label_, height_box_, height_bar_}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  grid->addWidget(value_label_, 2, 0);
  grid->addWidget(value_box_, 2, 1);
  grid->addWidget(value_bar_, 2, 2);
  grid->addWidget(height_label_, 3, 0);
  grid->addWidget(height_box_, 3, 1);
  grid->addWidget(height_bar_, 3, 2);
  swatch_ = new QLabel(QStringLiteral("余白色"));
  swatch_->setObjectName(QStringLiteral("Text3"));
  swatch_->setAlignment(Qt::AlignCenter);
  swatch_->setFrameShape(QFrame::Box);
  swatch_->setMinimumHeight(22);
  colour_button_ = new QPushButton(QStringLiteral("変更(&C)"));
  colour_button_->setObjectName(QStringLiteral("Command3"));
  colour_button_->setAutoDefault(false);
  grid->addWidget(swatch_, 4, 0, 1, 2);
  grid->addWidget(colour_button_, 4, 2, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  column->addWidget(size_frame);

  // The resize mode.
  auto* mode_frame = new QGroupBox;
  mode_frame->setObjectName(QStringLiteral("Frame2"));
  auto* mode_column = new QVBoxLayout(mode_frame);
  modes_ = new QComboBox;
  modes_->setObjectName(QStringLiteral("Combo2"));
  // A custom context menu, so a right click reaches ShowModeMenu through
  // customContextMenuRequested.
  modes_->setContextMenuPolicy(Qt::CustomContextMenu);
  mode_column->addWidget(Caption(QStringLiteral("モード(&D)"), modes_, "Label6"));
  mode_column->addWidget(modes_);
  column->addWidget(mode_frame);

  // The format, its options and the quality label.
  auto* format_frame = new QGroupBox;
  format_frame->setObjectName(QStringLiteral("Frame3"));
  auto* fgrid = new QGridLayout(format_frame);
  formats_ = new QComboBox;
  formats_->setObjectName(QStringLiteral("Combo3"));
  // In the order of the engine's formats.
  formats_->addItems({QStringLiteral("JPEG"), QStringLiteral("BMP"), QStringLiteral("WebP")});
  lossless_ = new QCheckBox(QStringLiteral("ロスレス(&L)"));
  lossless_->setObjectName(QStringLiteral("LosslessCheck"));
  options_button_ = new QPushButton(QStringLiteral("JPEG設定(&J)"));
  options_button_->setObjectName(QStringLiteral("Command2"));
  options_button_->setAutoDefault(false);
  quality_ = new QLabel;
  quality_->setObjectName(QStringLiteral("DispJPEGoQt"));
  quality_->setAlignment(Qt::AlignCenter);
  quality_->setFrameShape(QFrame::Panel);
  quality_->setFrameShadow(QFrame::Sunken);
  // Wide enough for the widest quality text plus 12 px, so the frame does not change width as the
  // quality changes.
  quality_->setMinimumWidth(
      quality_->fontMetrics().horizontalAdvance(QStringLiteral("画質：100↓")) + 12);
  fgrid->addWidget(Caption(QStringLiteral("形式(&F)"), formats_, "Label7"), 0, 0);
  fgrid->addWidget(formats_, 0, 1);
  fgrid->addWidget(options_button_, 1, 0, 1, 2);
  fgrid->addWidget(lossless_, 2, 0, 1, 2);
  fgrid->addWidget(quality_, 0, 2, 3, 1);
  fgrid->setColumnStretch(1, 1);
  column->addWidget(format_frame);

  // The naming rule.
  auto* name_frame = new QGroupBox;
  name_frame->setObjectName(QStringLiteral("Frame4"));
  auto* ngrid = new QGridLayout(name_frame);
  naming_ = new QComboBox;
  naming_->setObjectName(QStringLiteral("Combo4"));
  for (const QString& n : kNames) naming_->addItem(n);
  added_ = new QLineEdit;
  added_->setObjectName(QStringLiteral("Text4"));
  start_ = Box("Text5", 64);
  // Both naming boxes select all of their text when they take focus.
  SelectAllOnFocus(added_);
  SelectAllOnFocus(start_);
  naming_label_ = Caption(QStringLiteral("ファイル名の生成規則(&N)"), naming_, "Label8");
  added_label_ = Caption(QStringLiteral("付加する文字(&P)"), added_, "Label9");
  start_label_ = Caption(QStringLiteral("開始番号(&S)"), start_, "Label10");
  ngrid->addWidget(naming_label_, 0, 0, 1, 2);
  ngrid->addWidget(naming_, 1, 0, 1, 2);
  ngrid->addWidget(added_label_, 2, 0);
  ngrid->addWidget(added_, 2, 1);
  ngrid->addWidget(start_label_, 3, 0);
  ngrid->addWidget(start_, 3, 1, Qt::AlignLeft);
  ngrid->setColumnStretch(1, 1);
  column->addWidget(name_frame);

  start_button_ = new QPushButton(QStringLiteral("保存先の指定と縮小の開始(&M)"));
  start_button_->setObjectName(QStringLiteral("Command1"));
  // Enter anywhere in the form presses Start, which checks the start number itself.
  start_button_->setDefault(true);
  start_button_->setMinimumHeight(32);
  column->addWidget(start_button_);
  column->addStretch(1);

  connect(rules_, &QComboBox::activated, this, [this](int rule) { RuleChosen(rule); });
  connect(colour_button_, &QPushButton::clicked, this, &BatchSettingsWindow::OpenColour);
  connect(modes_, &QComboBox::activated, this, [this](int index) {
    if (filling_) return;
    if (index < 0) modes_->setCurrentIndex(2);  // an empty selection is no mode
    // The last entry of the mode list is the working filter: choosing it opens the filter editor
    // with an empty name, e.g. index 4 when there are 5 entries.
    if (index == modes_->count() - 1 && on_edit_filter_) on_edit_filter_(QString());
  });
  connect(modes_, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { ShowModeMenu(modes_->mapToGlobal(at)); });
  connect(formats_, &QComboBox::activated, this, [this](int index) {
    // Index 1 is BMP, 2 is WebP, and anything else is JPEG; ShowFormat sets the index back from
    // int(format_), so the enum's order must match the combo's.
    format_ = index == 1 ? OutputFormat::Bmp : index == 2 ? OutputFormat::Webp : OutputFormat::Jpeg;
    ShowFormat();
  });
  connect(lossless_, &QCheckBox::toggled, this, [this] { ShowQuality(); });
  connect(options_button_, &QPushButton::clicked, this, &BatchSettingsWindow::OpenOptions);
  connect(naming_, &QComboBox::activated, this, [this] { ShowNaming(); });
  connect(added_, &QLineEdit::textEdited, this, &BatchSettingsWindow::AddedTextEdited);
  // The filter checks the start number when the box loses focus or is clicked.
  start_->installEventFilter(this);
  connect(start_button_, &QPushButton::clicked, this, &BatchSettingsWindow::Start);
  connect(preset_button_, &QPushButton::clicked, this, &BatchSettingsWindow::ShowPresetMenu);
}

void BatchSettingsWindow::Open(std::optional<int> editor_mode) {
  filling_ = true;
  // The stored settings are kept whole in batch_, so the fields the form does not show go back out
  // unchanged in CurrentBatch.
  batch_ = LoadReg_Ren(store_, program_.name_prefix, program_.batch_own_prefix);
  jpeg_ = batch_.jpeg;
  resolution_ = {batch_.fix_density, batch_.dpi_x, batch_.dpi_y};
  margin_ = {batch_.margin_red, batch_.margin_green, batch_.margin_blue};
  table_ = LoadSizeTable(SizeTablePath(folders_.DataFolder));
  rule_ = batch_.size_rule;  // a stored 12 has come back as 0
  rules_->setCurrentIndex(rule_);
  // The format always starts as JPEG and the start number as 0; neither is read from the store.
  format_ = OutputFormat::Jpeg;
  formats_->setCurrentIndex(0);
  lossless_->setChecked(batch_.webp_lossless);
  naming_->setCurrentIndex(std::clamp(batch_.naming_rule, 0, 3));
  added_text_ = batch_.added_text;
  added_->setText(added_text_);
  start_number_ = 0;
  start_->setText(QStringLiteral("0"));
  filling_ = false;
  // A mode given by the editor wins over the stored one. RefreshModes sets and clears filling_
  // itself, so filling_ is cleared before it.
  RefreshModes(editor_mode.value_or(batch_.resize_mode));
  SetUpValues();
  ShowNaming();
  ShowFormat();
  ShowColourIn(swatch_, margin_);
}

void BatchSettingsWindow::RefreshModes(int select) {
  filling_ = true;
  // A negative select keeps the current choice; any other value is asked for.
  const int keep = select >= 0 ? select : modes_->currentIndex();
  modes_->clear();
  modes_->addItems(ResizeModeList(store_));
  const int last = modes_->count() - 1;
  // The working filter's entry is chosen only by hand, never preselected.
  int mode = ValidModeIndex(keep, last);
  // Only a refresh that keeps the current choice may stay on the last entry. For example, with 6
  // entries, select -1 and current 5 keeps 5, while select 5 goes through ValidModeIndex.
  if (select < 0 && keep == last) mode = last;
  modes_->setCurrentIndex(mode);
  filling_ = false;
}

int BatchSettingsWindow::mode() const {
  // No selection counts as mode 2.
  return modes_->currentIndex() < 0 ? 2 : modes_->currentIndex();
}

void BatchSettingsWindow::RuleChosen(int rule) {
  // The multi-size rule needs its table first. On cancel the combo goes back to rule_ and nothing
  // else changes; on accept the dialog's table replaces table_.
  if (rule == kMultiSizeRule) {
    MultiSizeDialog dialog(SizeTablePath(folders_.DataFolder), dialogs_, window());
    if (dialogs_.RunDialog(dialog, nullptr) != QDialog::Accepted) {
      rules_->setCurrentIndex(rule_);  // cancelled: the rule before stays
      return;
    }
    table_ = dialog.table();
  }
  rule_ = rule;
  // The value controls follow the new rule, and the naming controls are enabled again or disabled
  // for multi-size.
  SetUpValues();
  ShowNaming();
}

void BatchSettingsWindow::SettingsReloaded() { SetUpValues(); }

void BatchSettingsWindow::SetUpValues() {
  const ValueControls c = SetUpValueControls(rule_, store_);
  // A hidden caption keeps its text, and so the width of its column.
  if (c.first_shown) value_label_->setText(c.first_label);
  // The upper end is at least 1, and QScrollBar clamps setValue to its range; the box shows the
  // bar's value. For example, a max of 0 gives the range 1 to 1, and a value of 0 is shown as 1.
  value_bar_->setRange(1, std::max(1, c.first_max));
  value_bar_->setValue(c.first_value);
  value_box_->setText(QString::number(value_bar_->value()));
  for (QWidget* w : std::initializer_list<QWidget*>{value_label_, value_box_, value_bar_})
    w->setVisible(c.first_shown);
  // An empty second label falls back to 高さ(&Y), so the column never loses its caption.
  height_label_->setText(c.second_label.isEmpty() ? QStringLiteral("高さ(&Y)") : c.second_label);
  height_bar_->setRange(1, std::max(1, c.second_max));
  height_bar_->setValue(c.second_value);
  height_box_->setText(QString::number(height_bar_->value()));
  for (QWidget* w : std::initializer_list<QWidget*>{height_label_, height_box_, height_bar_})
    w->setVisible(c.second_shown);
}

void BatchSettingsWindow::ShowNaming() {
  // A multi-size run names no files, so all naming controls are disabled for it.
  const bool names = rule_ != kMultiSizeRule;
  const int rule = naming_->currentIndex();
  for (QWidget* w : std::initializer_list<QWidget*>{naming_label_, naming_, added_label_, added_})
    w->setEnabled(names);
  // The start number is used only by the numbered rules 2 and 3, and only when naming is enabled.
  const bool numbered = names && (rule == 2 || rule == 3);
  start_label_->setEnabled(numbered);
  start_->setEnabled(numbered);
}

void BatchSettingsWindow::ShowFormat() {
  formats_->setCurrentIndex(int(format_));
  options_button_->setText(format_ == OutputFormat::Bmp    ? QStringLiteral("BMP設定(&J)")
                           : format_ == OutputFormat::Webp ? QStringLiteral("WebP設定(&J)")
                                                           : QStringLiteral("JPEG設定(&J)"));
  // The lossless box is enabled only for WebP; its check mark stays as it is for the other
  // formats.
  lossless_->setEnabled(format_ == OutputFormat::Webp);
  ShowQuality();
}

void BatchSettingsWindow::ShowQuality() {
  quality_->setText(QualityLabel(jpeg_));
  // WebP takes the JPEG quality, unless it is lossless.
  const bool jpeg =
      format_ == OutputFormat::Jpeg || (format_ == OutputFormat::Webp && !lossless_->isChecked());
  // A colour sample behind the text, grey for grey-scale output.
  const QString sample = jpeg_.grayscale != 0
                             ? QStringLiteral("stop:0 #f4f4f4, stop:1 #a8a8a8")
                             : QStringLiteral("stop:0 #ffd0d0, stop:0.5 #d0ffd0, stop:1 #d0d8ff");
  quality_->setStyleSheet(
      QStringLiteral("QLabel#DispJPEGoQt { color: %1; background: "
                     "qlineargradient(x1:0, y1:0, x2:1, y2:1, %2); }")
          .arg(jpeg ? QStringLiteral("#000000") : QStringLiteral("#808080"), sample));
}

void BatchSettingsWindow::SetMargin(Rgb colour) {
  margin_ = colour;
  ShowColourIn(swatch_, margin_);
}

void BatchSettingsWindow::OpenColour() {
  // The colour window is made once and reused; each accepted colour goes through SetMargin to the
  // swatch.
  if (!colour_) {
    colour_ = new ColourWindow(this);
    connect(colour_, &ColourWindow::ColourAccepted, this, [this](int r, int g, int b) {
      SetMargin({r, g, b});
    });
  }
  // Opened at the form's top left edge with the form's width and no height.
  colour_->Open(margin_, ColourUse::Batch, QRect(mapToGlobal(QPoint(0, 0)), QSize(width(), 0)));
}

void BatchSettingsWindow::OpenOptions() {
  // WebP outputs take their quality, size limit and Exif switch from the JPEG options.
  if (format_ != OutputFormat::Bmp) {
    JpegOptionsDialog dialog({jpeg_, resolution_}, dialogs_, window());
    // Cancel keeps the JPEG options and resolution as they were.
    if (dialogs_.RunDialog(dialog, nullptr) != QDialog::Accepted) return;
    jpeg_ = dialog.options().jpeg;
    resolution_ = dialog.options().resolution;
  } else {
    BmpOptionsDialog dialog(resolution_, dialogs_, window());
    // The BMP dialog's resolution is taken whatever the dialog returns.
    dialogs_.RunDialog(dialog, nullptr);
    resolution_ = dialog.resolution();
  }
  // The quality label shows the options' quality and grey-scale sample again.
  ShowQuality();
}

void BatchSettingsWindow::AddedTextEdited(const QString& text) {
  // An accepted text becomes the last good text; a rejected one brings a message and the box goes
  // back to the last good text.
  if (Chk_FileName(text)) {
    added_text_ = text;
    return;
  }
  dialogs_.Message(
      this, {QStringLiteral("ファイル名に使えない文字が入力されました。\n") + ForbiddenCharsLine(),
             MessageIcon::Exclamation, MessageButtons::Ok});
  added_->setText(added_text_);
}

bool BatchSettingsWindow::CheckStartNumber(bool with_message) {
  // Qualified to reach the free function rather than this member of the same name.
  const StartNumberCheck c = kelmarin::CheckStartNumber(start_->text());
  if (c.number) {
    start_number_ = *c.number;
    return true;
  }
  // Bad input puts back the last good number; a message comes only on focus-out or Start, not on a
  // mouse press.
  start_->setText(QString::number(start_number_));
  if (with_message)
    dialogs_.Message(this, {c.message, MessageIcon::Exclamation, MessageButtons::Ok});
  return false;
}

bool BatchSettingsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == start_) {
    if (event->type() == QEvent::FocusOut) CheckStartNumber(true);
    if (event->type() == QEvent::MouseButtonPress) CheckStartNumber(false);
  }
  return false;
}

void BatchSettingsWindow::ShowModeMenu(QPoint at) {
  QStringList modes;
  for (int i = 0; i < modes_->count(); ++i) modes << modes_->itemText(i);
  const FilterMenuResult r = mode_menu_->Run(at, modes, modes_->currentIndex());
  using A = FilterMenuResult::Action;
  if (r.action == A::Edit && on_edit_filter_) on_edit_filter_(r.name);
  if (r.action == A::Renamed || r.action == A::Deleted) RefreshModes(r.select);
}

BatchSettings BatchSettingsWindow::CurrentBatch() const {
  // Starts from the settings loaded at Open, so the fields with no control keep their stored
  // values.
  BatchSettings b = batch_;
  b.size_rule = rule_;
  if (HasTwoValues(rule_)) {
    b.width_value = value_bar_->value();
    b.height_value = height_bar_->value();
  } else if (rule_ != kMultiSizeRule) {
    b.rule_values[size_t(rule_)] = value_bar_->value();
  }
  b.naming_rule = naming_->currentIndex();
  b.added_text = added_text_;
  b.margin_red = margin_.red;
  b.margin_green = margin_.green;
  b.margin_blue = margin_.blue;
  b.fix_density = resolution_.fixed;
  b.dpi_x = resolution_.dpi_x;
  b.dpi_y = resolution_.dpi_y;
  b.resize_mode = mode();
  b.jpeg = jpeg_;
  b.webp_lossless = lossless_->isChecked();
  // The same-folder dialog keeps its answers in the store as it is confirmed.
  b.same_folder_subfolder =
      ReadText(store_, QStringLiteral("SFS-Create"), QStringLiteral("0")).trimmed() == u"1";
  b.subfolder_name = ReadText(store_, QStringLiteral("SFS-Name"), QStringLiteral("resize"));
  return b;
}

RunSettings BatchSettingsWindow::PendingRunSettings() const {
  const BatchSettings b = CurrentBatch();
  // The rule, the mode, the format, the start number and the size table are then set from the
  // form's members, over what RunSettingsFrom filled in.
  RunSettings s = RunSettingsFrom(store_, b, program_, folders_.DataFolder);
  kelmarin::ChooseRule(s, b, rule_);
  ChooseMode(s, store_, mode());
  s.format = format_;
  s.start_number = start_number_;
  s.sizes = table_;
  return s;
}

void BatchSettingsWindow::StoreSettings() { SaveReg_Ren(store_, CurrentBatch()); }

int BatchSettingsWindow::Close() {
  StoreSettings();
  hide();
  const int m = mode();
  // The working filter's entry (the last one) is reported as mode 2, e.g. mode 5 of 6 entries
  // gives 2.
  return m == modes_->count() - 1 ? 2 : m;
}

void BatchSettingsWindow::ShowStatus(Status status) const {
  if (on_status_) on_status_(int(status));
}

void BatchSettingsWindow::Start() {
  // A start number typed and confirmed with Enter has not left its box yet.
  if (start_->isEnabled() && !CheckStartNumber(true)) return;
  // on_drops_ is called with false here and with true at the end, on every path past the
  // start-number check.
  if (on_drops_) on_drops_(false);
  RunSettings s = PendingRunSettings();
  bool go = true;
  if (s.rule == kMultiSizeRule && s.sizes.omit_destination == 1) {
    // A folder beside every picture, named after the first picture's folder.
    const QString first = first_entry_ ? first_entry_() : QString();
    const QString last = LastFolderName(FolderPart(first));
    s.same_folder = true;
    // text_position 0 puts the text before the folder name and any other value after it; e.g.
    // folder trip and text _s give _strip or trip_s.
    s.save_folder_name =
        s.sizes.text_position == 0 ? s.sizes.folder_text + last : last + s.sizes.folder_text;
  } else {
    ShowStatus(Status::ChooseFolder);
    WindowDestinationDialogs dialogs(dialogs_, window());
    const QString start = DestinationStartFolder(program_.save_folder_mode,
                                                 ResolveStartFolders(program_, folders_), folders_);
    QString last_save = program_.last_save_folder;
    // ChooseDestination may update last_save; it is kept in the program settings only when a
    // destination was chosen.
    const std::optional<Destination> d = ChooseDestination(dialogs, start, store_, &last_save);
    if (d) {
      program_.last_save_folder = last_save;
      s.same_folder = d->same_folder;
      s.save_folder_name = d->new_folder_name;
      s.fixed_folder = d->fixed_folder;
    }
    // A cancelled destination dialog ends the start without saving the form.
    go = d.has_value();
  }
  if (go) {
    ShowStatus(Status::Shrinking);
    // The whole form goes to the file as the run starts, the size values
    // among them: a crash during the run loses none of it.
    SaveReg_Ren(store_, CurrentBatch());
    store_.Flush();
    // The check comes after the save, so a refused run still leaves the form stored.
    const QString problem = RunSettingsProblem(s);
    if (!problem.isEmpty()) {
      dialogs_.Message(this, {problem, MessageIcon::Exclamation, MessageButtons::Ok});
    } else if (on_start_) {
      on_start_(s);
    }
  }
  // The status hint comes back whether the run happened, was refused or was cancelled.
  ShowStatus(Status::BatchHint);
  if (on_drops_) on_drops_(true);
}

void BatchSettingsWindow::ShowPresetMenu() {
  const QStringList names = ListPresets();
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("PresetMenu"));
  QMenu* load = menu.addMenu(QStringLiteral("読み込み(&L)"));
  QAction* save = menu.addAction(QStringLiteral("名前を付けて保存(&A)..."));
  QMenu* remove = menu.addMenu(QStringLiteral("削除(&D)"));
  for (const QString& name : names) {
    // A name with "&" would otherwise underline the letter after it.
    QString shown = name;
    shown.replace(u'&', QStringLiteral("&&"));
    // The action's data keeps the raw name, so loading and deleting use it without the doubled &.
    load->addAction(shown)->setData(name);
    remove->addAction(shown)->setData(name);
  }
  load->setEnabled(!names.isEmpty());
  remove->setEnabled(!names.isEmpty());
  QAction* chosen =
      dialogs_.RunMenu(menu, preset_button_->mapToGlobal(QPoint(0, preset_button_->height())));
  if (!chosen) return;
  if (chosen == save) {
    SavePresetAs();
  } else if (chosen->parent() == load) {
    LoadPreset(chosen->data().toString());
  } else if (chosen->parent() == remove) {
    DeletePresetAsked(chosen->data().toString());
  }
}

bool BatchSettingsWindow::LoadPreset(const QString& name) {
  SettingsStore preset(PresetPath(name));
  // A bad name, a store error or a path that is not a file each refuse the preset with one
  // message.
  if (!PresetNameProblem(name).isEmpty() || !preset.error().isEmpty() ||
      !QFileInfo(preset.path()).isFile()) {
    dialogs_.Message(
        this, {QStringLiteral("プリセット「") + name + QStringLiteral("」を読み込めませんでした。"),
               MessageIcon::Exclamation, MessageButtons::Ok});
    return false;
  }
  // The preset keeps its own added text and its last-used JPEG set.
  const BatchSettings b = LoadReg_Ren(preset, program_.name_prefix, 1);
  // The value controls read the rule's values from the store, as the form keeps them.
  SaveRuleValues(store_, b);
  filling_ = true;
  jpeg_ = b.jpeg;
  resolution_ = {b.fix_density, b.dpi_x, b.dpi_y};
  margin_ = {b.margin_red, b.margin_green, b.margin_blue};
  rule_ = b.size_rule;
  rules_->setCurrentIndex(rule_);
  // The format goes back to JPEG; the lossless box and the start number keep their current values.
  format_ = OutputFormat::Jpeg;
  naming_->setCurrentIndex(std::clamp(b.naming_rule, 0, 3));
  added_text_ = b.added_text;
  added_->setText(added_text_);
  filling_ = false;
  RefreshModes(b.resize_mode);
  SetUpValues();
  ShowNaming();
  ShowFormat();
  ShowColourIn(swatch_, margin_);
  return true;
}

void BatchSettingsWindow::SavePresetAs() {
  // Multi-size settings cannot go into a preset, so the save is refused before a name is asked.
  if (rule_ == kMultiSizeRule) {
    dialogs_.Message(this, {QStringLiteral("複数サイズの指定はプリセットに保存できません。"),
                            MessageIcon::Exclamation, MessageButtons::Ok});
    return;
  }
  const std::optional<QString> typed =
      dialogs_.InputText(this, QStringLiteral("プリセットの名前を入力してください。"),
                         QStringLiteral("プリセットの保存"), QString());
  if (!typed) return;
  // The name is trimmed before it is checked, listed and saved.
  const QString name = typed->trimmed();
  if (!PresetNameProblem(name).isEmpty()) {
    dialogs_.Message(this,
                     {QStringLiteral("プリセットの名前に使えない文字が入力されました。\n"
                                     "（空の名前、/ と \\、先頭のピリオド、制御文字は使えません）"),
                      MessageIcon::Exclamation, MessageButtons::Ok});
    return;
  }
  // An existing name is overwritten only after a Yes.
  if (ListPresets().contains(name) &&
      dialogs_.Message(this, {QStringLiteral("プリセット「") + name +
                                  QStringLiteral("」は既にあります。上書きしますか？"),
                              MessageIcon::Question, MessageButtons::YesNo}) != Answer::Yes)
    return;
  const BatchSettings b = CurrentBatch();
  QString problem;
  // The preset takes the pending run settings plus max_pixels and max_rate from CurrentBatch; on
  // failure the problem text is added to the message.
  if (!SavePreset(name, PendingRunSettings(), b.max_pixels, b.max_rate, problem))
    dialogs_.Message(this, {QStringLiteral("プリセット「") + name +
                                QStringLiteral("」を保存できませんでした。\n") + problem,
                            MessageIcon::Exclamation, MessageButtons::Ok});
}

void BatchSettingsWindow::DeletePresetAsked(const QString& name) {
  if (dialogs_.Message(
          this, {QStringLiteral("プリセット「") + name + QStringLiteral("」を削除しますか？"),
                 MessageIcon::Question, MessageButtons::YesNo}) != Answer::Yes)
    return;
  // The menu is built again on each open, so a deleted preset drops out of it next time.
  if (!DeletePreset(name))
    dialogs_.Message(
        this, {QStringLiteral("プリセット「") + name + QStringLiteral("」を削除できませんでした。"),
               MessageIcon::Exclamation, MessageButtons::Ok});
}

}  // namespace kelmarin
