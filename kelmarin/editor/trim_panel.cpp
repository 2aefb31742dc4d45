/*
 * A tool panel that either trims the picture to a rectangle or, when built with effects, runs the
 * chosen effect inside that rectangle. All its settings live in state_. The controls' handlers
 * write into state_ and return early while filling_ is set, so Show can copy state_ back into the
 * controls without feeding it in again. Edits meet in Changed, which refreshes the controls, drops
 * an outdated preview, enables the run buttons and repaints the outline. MakeButton_Click hands a
 * new picture to host_.ApplyOperation, and undo records come from and go back into state_'s record
 * lines.
 */
#include "trim_panel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "batch/settings.h"
#include "visible_preview.h"
#include "widgets/colour_window.h"
#include "widgets/dialogs.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

const char16_t* const kEffectNames[kEffectCount] = {
    u"モザイク",     u"ぼかし",
    u"シャープ",     u"ノイズ除去（中央値フィルタ）",
    u"ネガポジ反転", u"エンボス（浮き彫り効果）"};
const char16_t* const kLightNames[4] = {u"左上(&L)", u"右上(&U)", u"左下(&E)", u"右下(&D)"};

// The outline's edges in view pixels, as the drag zones measure them.
QRect OutlineInView(const TrimRect& cut, const ViewLayout& v) {
  // Picture coordinates become view pixels by subtracting the scroll origin and scaling by the
  // zoom. Right and bottom add the scaled size to the rounded left and top. For example, x 10, w
  // 5, zoom 2 and no scroll gives L 20 and R 30; the inclusive QRect ends at 29.
  const int L = Round((cut.x - v.hx) * v.zoom), T = Round((cut.y - v.vy) * v.zoom);
  const int R = Round(L + cut.w * v.zoom), B = Round(T + cut.h * v.zoom);
  return QRect(QPoint(L, T), QPoint(R - 1, B - 1));
}

// The outline drawn inverted (white in difference mode), so it shows on any
// picture.
void DrawInverted(QPainter& p, const QRect& r) {
  p.save();
  // Difference mode with white inverts each pixel under the line. Shrinking by one keeps the
  // one-pixel stroke inside r, since a stroked rectangle is one pen width larger.
  p.setCompositionMode(QPainter::CompositionMode_Difference);
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.restore();
}

}  // namespace

TrimPanel::TrimPanel(ToolHost& host, bool effects)
    : EditToolPanel(host, QStringLiteral("TrimForm")), effects_(effects) {
  SettingsStore& store = host_.store();
  if (effects_) {
    // The effect settings are read only in effects mode; the lock and the last trim are read in
    // both modes.
    state_.SetEffect(ReadIntIn(store, QStringLiteral("TriEno"), 0, 0, kEffectCount - 1));
    state_.effect.red = ReadIntIn(store, QStringLiteral("rBS_Red"), 126, 0, 255);
    state_.effect.green = ReadIntIn(store, QStringLiteral("rBS_Green"), 126, 0, 255);
    state_.effect.blue = ReadIntIn(store, QStringLiteral("rBS_Blue"), 126, 0, 255);
  }
  state_.lock = ReadInt(store, QStringLiteral("TriLock"), 0) == 1;
  const DibImage& picture = host_.picture();
  // Without a picture, the state still gets a 1 x 1 size to work on.
  state_.Init(picture ? picture.width() : 1, picture ? picture.height() : 1);
  last_ = {ReadInt(store, QStringLiteral("LastTrimX"), 0),
           ReadInt(store, QStringLiteral("LastTrimY"), 0),
           ReadInt(store, QStringLiteral("LastTrimW"), 0),
           ReadInt(store, QStringLiteral("LastTrimH"), 0)};
  Build();
  Show();
}

TrimPanel::~TrimPanel() {
  // The view must not draw through a panel that is gone.
  if (preview_) host_.ClearPreview();
  // Saves the lock, and in effects mode the effect settings, as they are when the panel goes.
  WriteSettings();
}

void TrimPanel::WriteSettings() {
  SettingsStore& store = host_.store();
  WriteInt(store, QStringLiteral("TriLock"), state_.lock ? 1 : 0);
  if (!effects_) return;
  WriteInt(store, QStringLiteral("TriEno"), state_.effect.effect);
  WriteInt(store, QStringLiteral("rBS_Red"), state_.effect.red);
  WriteInt(store, QStringLiteral("rBS_Green"), state_.effect.green);
  WriteInt(store, QStringLiteral("rBS_Blue"), state_.effect.blue);
}

void TrimPanel::Build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);

  QGroupBox* effect_frame = nullptr;
  if (effects_) {
    effect_frame = new QGroupBox(QStringLiteral("エフェクト"), this);
    effect_frame->setObjectName(QStringLiteral("Frame3"));
    auto* grid = new QGridLayout(effect_frame);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    effect_list_ = new QComboBox(effect_frame);
    effect_list_->setObjectName(QStringLiteral("Combo1"));
    for (const char16_t* name : kEffectNames) effect_list_->addItem(QString::fromUtf16(name));
    effect_label_ = new QLabel(QStringLiteral("処理内容(&P)"), effect_frame);
    effect_label_->setObjectName(QStringLiteral("Label7"));
    effect_label_->setBuddy(effect_list_);
    grid->addWidget(effect_label_, 0, 0);
    grid->addWidget(effect_list_, 0, 1, 1, 2);
    // The strength and the emboss's light share a row: one shows at a time.
    auto* strength_or_light = new QStackedWidget(effect_frame);
    auto* strength_page = new QWidget(strength_or_light);
    auto* strength_grid = new QGridLayout(strength_page);
    strength_grid->setContentsMargins(0, 0, 0, 0);
    strength_grid->setHorizontalSpacing(4);
    strength_ =
        AddBarRow(strength_grid, 0, QStringLiteral("強度(&V)"), "Text5", "HScroll5", strength_page);
    // The strength label leaves its page for the effect frame's grid, at column 0 under the effect
    // label. That keeps it aligned and lets it stay visible when the light page shows.
    strength_grid->removeWidget(strength_.label);
    strength_.label->setParent(effect_frame);
    strength_.label->setObjectName(QStringLiteral("Label5"));
    strength_grid->setColumnStretch(2, 1);
    strength_grid->setRowStretch(1, 1);
    strength_label_ = strength_.label;
    // The emboss's light, two by two, beside its base colour.
    auto* light_page = new QWidget(strength_or_light);
    auto* lights = new QGridLayout(light_page);
    lights->setContentsMargins(0, 0, 0, 0);
    lights->setHorizontalSpacing(4);
    lights->setVerticalSpacing(2);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
      lights_[i] = new QRadioButton(QString::fromUtf16(kLightNames[i]), light_page);
      lights_[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
      group->addButton(lights_[i], i);
      lights->addWidget(lights_[i], i / 2, i % 2);
    }
    base_swatch_ = Swatch(QStringLiteral("ベース色"), "Text6", light_page);
    base_button_ = new QPushButton(QStringLiteral("変更(&C)"), light_page);
    base_button_->setObjectName(QStringLiteral("Command1"));
    lights->addWidget(base_swatch_, 0, 2);
    lights->addWidget(base_button_, 1, 2);
    lights->setColumnStretch(2, 1);
    strength_or_light->addWidget(strength_page);
    strength_or_light->addWidget(light_page);
    strength_or_light_ = strength_or_light;
    grid->addWidget(strength_or_light, 1, 1, 1, 2);
    grid->addWidget(strength_label_, 1, 0, Qt::AlignTop);
    grid->setColumnStretch(2, 1);
    connect(effect_list_, &QComboBox::activated, this, [this](int index) {
      if (filling_) return;
      state_.SetEffect(index);
      WriteSettings();
      Changed();
      // A new effect is saved and recorded at once, while bar moves only call Changed.
      RecordNow();
    });
    connect(strength_.bar, &QScrollBar::valueChanged, this, [this](int v) {
      if (filling_) return;
      state_.SetStrength(v);
      Changed();
    });
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
      // idToggled also fires for the button being switched off; only the one switched on sets the
      // light, using its group id from 0 to 3.
      if (filling_ || !on) return;
      state_.effect.light = id;
      Changed();
    });
    connect(base_button_, &QPushButton::clicked, this, [this] {
      host_.OpenColourWindow({state_.effect.red, state_.effect.green, state_.effect.blue});
    });
  }

  auto* place = new QGroupBox(QStringLiteral("左上位置"), this);
  place->setObjectName(QStringLiteral("Frame1"));
  auto* place_grid = new QGridLayout(place);
  place_grid->setHorizontalSpacing(4);
  place_grid->setVerticalSpacing(3);
  x_ = AddBarRow(place_grid, 0, QStringLiteral("&X 位置"), "Text1", "HScroll1", place);
  y_ = AddBarRow(place_grid, 1, QStringLiteral("&Y 位置"), "Text2", "HScroll2", place);
  place_grid->setColumnStretch(2, 1);

  auto* size = new QGroupBox(QStringLiteral("領域サイズ"), this);
  size->setObjectName(QStringLiteral("Frame2"));
  auto* size_grid = new QGridLayout(size);
  size_grid->setHorizontalSpacing(4);
  size_grid->setVerticalSpacing(3);
  w_ = AddBarRow(size_grid, 0, QStringLiteral("幅(&W)"), "Text3", "HScroll3", size);
  h_ = AddBarRow(size_grid, 1, QStringLiteral("高さ(&H)"), "Text4", "HScroll4", size);
  lock_box_ = new QCheckBox(QStringLiteral("縦横比を固定(&A)"), size);
  lock_box_->setObjectName(QStringLiteral("Check1"));
  size_grid->addWidget(lock_box_, 2, 0, 1, 3);
  size_grid->setColumnStretch(2, 1);

  if (effects_) {
    preview_button_ = new QPushButton(QStringLiteral("プレビュー"), this);
    preview_button_->setObjectName(QStringLiteral("Command2"));
    connect(preview_button_, &QPushButton::clicked, this, [this] { Preview(); });
    column->addWidget(effect_frame);
    column->addWidget(place);
    column->addWidget(size);
    column->addLayout(RunButtons({preview_button_}));
  } else {
    // For trimming the rectangle comes first.
    last_button_ = new QPushButton(QStringLiteral("前回の切り出し位置とサイズをセット(&L)"), this);
    last_button_->setObjectName(QStringLiteral("Command3"));
    connect(last_button_, &QPushButton::clicked, this, [this] {
      state_.ApplyLastTrim(last_);
      Changed();
    });
    column->addWidget(place);
    column->addWidget(size);
    column->addWidget(last_button_);
    column->addLayout(RunButtons());
  }
  column->addStretch(1);

  connect(x_.bar, &QScrollBar::valueChanged, this, [this](int v) {
    if (filling_) return;
    state_.MoveX(v);
    Changed();
  });
  connect(y_.bar, &QScrollBar::valueChanged, this, [this](int v) {
    if (filling_) return;
    state_.MoveY(v);
    Changed();
  });
  connect(w_.bar, &QScrollBar::valueChanged, this, [this](int v) {
    if (filling_) return;
    state_.MoveWidth(v);
    Changed();
  });
  connect(h_.bar, &QScrollBar::valueChanged, this, [this](int v) {
    if (filling_) return;
    state_.MoveHeight(v);
    Changed();
  });
  // The lock is saved and reported but does not call Changed. The rectangle keeps its shape until
  // the next edit.
  connect(lock_box_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    state_.lock = on;
    WriteSettings();
    SettingsChanged();
  });
}

void TrimPanel::Show() {
  // The setValue and setChecked calls below emit signals, and the set flag makes the handlers
  // ignore them.
  filling_ = true;
  SetBar(x_.bar, state_.x_bar());
  SetBar(y_.bar, state_.y_bar());
  SetBar(w_.bar, state_.w_bar());
  SetBar(h_.bar, state_.h_bar());
  for (const BarRow* row : {&x_, &y_, &w_, &h_}) {
    row->bar->setPageStep(16);
    // A box being typed into keeps its text; the others show their bar.
    if (!row->box->hasFocus()) row->box->setText(QString::number(row->bar->value()));
  }
  lock_box_->setChecked(state_.lock);
  if (effects_) {
    const EffectParams& e = state_.effect;
    effect_list_->setCurrentIndex(e.effect);
    const EffectStrength s = StrengthOf(e.effect);
    // Negative has no strength, so its label is hidden. Mosaic and emboss get their own label
    // text.
    strength_label_->setVisible(e.effect != kNegative);
    strength_or_light_->setCurrentIndex(e.effect == kEmboss ? 1 : 0);
    strength_label_->setText(e.effect == kMosaic   ? QStringLiteral("サイズ(&V)")
                             : e.effect == kEmboss ? QStringLiteral("光源")
                                                   : QStringLiteral("強度(&V)"));
    strength_.box->setVisible(s.shown);
    strength_.bar->setVisible(s.shown);
    if (s.shown) {
      // Each effect gets its own range and visibility from StrengthOf.
      SetBar(strength_.bar, s.minimum, s.maximum, e.strength);
      if (!strength_.box->hasFocus()) strength_.box->setText(QString::number(e.strength));
    }
    for (int i = 0; i < 4; ++i) lights_[i]->setChecked(i == e.light);
    ShowColourIn(base_swatch_, {e.red, e.green, e.blue});
  } else {
    // After a trim in this panel, last_usable_ is false, so the button stays off even though last_
    // holds that trim.
    last_button_->setEnabled(last_usable_ && state_.LastTrimUsable(last_));
  }
  filling_ = false;
}

void TrimPanel::Changed() {
  Show();
  // An effect shows only when "プレビュー" is pressed; one shown before the
  // change no longer matches the settings.
  if (effects_) DropPreview();
  SetRunButtons(true);
  RepaintViews();
  SettingsChanged();
}

void TrimPanel::SetRectangle(const TrimRect& r) {
  state_.SetRectangle(r);
  Changed();
}

void TrimPanel::ResetRectangle() {
  // Back to the whole picture: nothing waits to be applied.
  state_.ResetRectangle();
  DropPreview();
  SetRunButtons(false);
  Show();
  RepaintViews();
  SettingsChanged();
}

void TrimPanel::ShowPreview() {
  const DibImage& picture = host_.picture();
  if (!picture) return;
  host_.ShowPreview(QSize(picture.width(), picture.height()),
                    [this](DibImage& buffer, QPoint origin, QRect area, double factor) {
                      DrawPreview(buffer, origin, area, factor);
                    });
  preview_ = true;
}

void TrimPanel::DropPreview() {
  if (!preview_) return;
  preview_ = false;
  host_.DropPreview();
}

void TrimPanel::DrawPreview(DibImage& buffer, QPoint origin, QRect area, double factor) {
  const DibImage& picture = host_.picture();
  const QSize full(picture.width(), picture.height());
  // Below 100 % the effect is computed on the picture at the shown size.
  const QSize size = ScaledSize(full, factor);
  const DibImage* source = scaled_.At(picture, size);
  DibImage* work = work_.Ensure(size);
  if (!source || !work) return;
  const QRect shown = area.translated(origin);
  CopyArea(*source, shown, buffer, area.topLeft());
  const TrimRect cut = state_.Cut();
  QRect rect(cut.x, cut.y, cut.w, cut.h);
  EffectParams p = state_.effect;
  // The cut's edges are scaled and rounded separately. At half size, x 100 and w 50 become columns
  // 50 to 74. Mosaic's block size scales with them but stays at least 1, so 8 becomes 4.
  if (size != full) {
    const double fx = double(size.width()) / full.width(),
                 fy = double(size.height()) / full.height();
    rect = QRect(QPoint(Round(cut.x * fx), Round(cut.y * fy)),
                 QPoint(Round((cut.x + cut.w) * fx) - 1, Round((cut.y + cut.h) * fy) - 1));
    rect = rect.intersected(QRect(QPoint(0, 0), size));
    // An area clipped to nothing leaves the buffer with the plain picture already copied.
    if (rect.isEmpty()) return;
    if (p.effect == kMosaic) p.strength = std::max(1, Round(p.strength * fx));
  }
  // The effect is computed only for the shown area of the cut and written into work. If it fails,
  // the buffer keeps the plain copy.
  if (!RunEffectPart(p, source->header(), source->pixels(), work->pixels(), rect.x(), rect.y(),
                     rect.width(), rect.height(), shown.x(), shown.y(), shown.width(),
                     shown.height()))
    return;
  const QRect changed = rect.intersected(shown);
  // Only the overlap of cut and shown area is copied back, moved to buffer coordinates by
  // subtracting the origin.
  CopyArea(*work, changed, buffer, changed.topLeft() - origin);
}

void TrimPanel::Preview() {
  if (!host_.picture()) return;
  host_.ShowStatus(Status::PreviewingEffect);
  // Drawn for the part on screen at the shown size, as the view paints.
  ShowPreview();
  SetRunButtons(true);
  RepaintViews();
  host_.ShowStatus(Status::EffectHint);
}

void TrimPanel::MakeButton_Click() {
  if (!host_.picture()) return;
  if (effects_) {
    ApplyEffect();
  } else {
    Trim();
  }
}

void TrimPanel::Trim() {
  host_.ShowStatus(Status::Trimming);
  const DibImage& picture = host_.picture();
  const TrimRect r = state_.rect();
  // The right and bottom edges are clipped to the picture, and CopyBits takes inclusive corners.
  const int right = std::min(r.x + r.w - 1, picture.width() - 1);
  const int bottom = std::min(r.y + r.h - 1, picture.height() - 1);
  DibImage cut;
  if (CopyBits(picture.header(), picture.pixels(), r.x, r.y, right, bottom, cut.header_slot(),
               cut.pixels_slot()) != zanto::kDone) {
    host_.dialogs().Message(this, {QStringLiteral("画像の切り出しに失敗しました。"),
                                   MessageIcon::Critical, MessageButtons::Ok});
    return;
  }
  // The trim is kept for the last-trim button and saved before the picture changes.
  last_ = {r.x, r.y, r.w, r.h};
  SettingsStore& store = host_.store();
  WriteInt(store, QStringLiteral("LastTrimX"), r.x);
  WriteInt(store, QStringLiteral("LastTrimY"), r.y);
  WriteInt(store, QStringLiteral("LastTrimW"), r.w);
  WriteInt(store, QStringLiteral("LastTrimH"), r.h);
  last_usable_ = false;
  host_.ApplyOperation([&](DibImage& p) {
    p = std::move(cut);
    // The record written with the new picture shows the whole of it.
    state_.Init(p.width(), p.height());
    SetRunButtons(false);
    Show();
    return true;
  });
  ShowPictureSize();
  host_.ShowStatus(Status::Trimmed);
}

void TrimPanel::ApplyEffect() {
  host_.ShowStatus(Status::ApplyingEffect);
  DropPreview();
  const DibImage& picture = host_.picture();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DibImage result = CopyOf(picture);
  bool done = false;
  if (result) {
    const auto progress = host_.BeginProgress(state_.effect.effect + 3);
    const TrimRect r = state_.rect();
    done = kelmarin::RunEffect(state_.effect, picture.header(), picture.pixels(), result.pixels(),
                               r.x, r.y, r.w, r.h, progress.get());
  }
  QApplication::restoreOverrideCursor();
  // On failure the picture stays as it was and only a status shows.
  if (!done) {
    host_.ShowStatus(Status::ResizeHint);
    return;
  }
  host_.ApplyOperation([&](DibImage& p) {
    p = std::move(result);
    // The scaled copy belongs to the old picture, so it is cleared with the new one.
    scaled_.Clear();
    state_.ResetRectangle();
    SetRunButtons(false);
    Show();
    return true;
  });
  host_.ShowStatus(Status::EffectApplied);
}

void TrimPanel::CancelButton_Click() {
  DropPreview();
  state_.ResetRectangle();
  SetRunButtons(false);
  Show();
  RepaintViews();
  RecordNow();
}

QStringList TrimPanel::StOpUndo() const { return state_.RecordLines(effects_); }

void TrimPanel::LdOpUndo(const QStringList& lines) {
  DropFirstRecord();
  DropPreview();
  state_.LoadRecordLines(lines, effects_);
  Show();
  SetRunButtons(true);
  RepaintViews();
}

bool TrimPanel::ChkOpUndo(const QStringList& lines) const {
  return state_.DiffersFrom(lines, effects_);
}

void TrimPanel::LdOpUndoCheck() {
  DropFirstRecord();
  // Only the lock is taken from the current record.
  state_.LoadLock(CurrentRecordState());
  Show();
}

void TrimPanel::IniScrollBar(int32_t width, int32_t height) {
  DropPreview();
  // The kept scaled and work images have the old size, so they are cleared before the state takes
  // the new one.
  scaled_.Clear();
  work_.Clear();
  state_.Init(width, height);
  Show();
  RepaintViews();
}

void TrimPanel::ColourChosen(int red, int green, int blue) {
  state_.effect.red = red;
  state_.effect.green = green;
  state_.effect.blue = blue;
  WriteSettings();
  Changed();
  RecordNow();
}

void TrimPanel::PaintOverView(QPainter& p, const ViewLayout& view) {
  if (!state_.OutlineShown()) return;
  DrawInverted(p, OutlineInView(state_.Cut(), view));
}

void TrimPanel::PaintOverNavigator(QPainter& p, double scale) {
  if (!state_.OutlineShown()) return;
  const TrimRect c = state_.Cut();
  // The navigator shows the whole picture at one scale, so no scroll origin is subtracted.
  DrawInverted(p, QRect(QPoint(Round(c.x * scale), Round(c.y * scale)),
                        QPoint(Round((c.x + c.w) * scale) - 1, Round((c.y + c.h) * scale) - 1)));
}

}  // namespace kelmarin
