/*
 * Runs the arrow tool panel. On construction it reads the head, width, colours and style from the
 * settings, builds the place and shape rows, then resets the points to the picture and shows them.
 * record_ holds the state: bar moves write into it and call Changed, while Show writes it back
 * into the widgets under the filling_ guard. Running draws the arrow into the picture through the
 * host's ApplyOperation. StOpUndo and LdOpUndo save and restore record_ as nine lines, and
 * settings are written again on destruction.
 */
#include "arrow_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "arrow_drawing.h"
#include "batch/settings.h"
#include "colour_ref.h"
#include "widgets/colour_window.h"

namespace kelmarin {
ArrowPanel::ArrowPanel(ToolHost& host) : EditToolPanel(host, QStringLiteral("ArrowForm")) {
  const SettingsStore& store = host_.store();
  // The fallbacks and ranges match ArrowShape's defaults and the clamps in ArrowRecord::Load.
  record_.shape.head = ReadIntIn(store, QStringLiteral("ArSize"), 24, 6, 256);
  record_.shape.width = ReadIntIn(store, QStringLiteral("ArWidth"), 10, 2, 128);
  record_.fill = ReadColour(store, QStringLiteral("ArFCol"), QStringLiteral("&hFF"));
  record_.edge = ReadColour(store, QStringLiteral("ArECol"), QStringLiteral("&hFFFFFF"));
  record_.style = ReadInt(store, QStringLiteral("ArStyle"), 0);
  // Build must run first because Show fills rows_. Without a picture, ResetPoints leaves the
  // points as they are.
  Build();
  ResetPoints();
  Show();
}

ArrowPanel::~ArrowPanel() { WriteSettings(); }

void ArrowPanel::WriteSettings() {
  SettingsStore& store = host_.store();
  WriteInt(store, QStringLiteral("ArSize"), record_.shape.head);
  WriteInt(store, QStringLiteral("ArWidth"), record_.shape.width);
  WriteText(store, QStringLiteral("ArFCol"), QString::number(record_.fill));
  WriteText(store, QStringLiteral("ArECol"), QString::number(record_.edge));
  WriteInt(store, QStringLiteral("ArStyle"), record_.style);
}

Rgb ArrowPanel::fill() const { return RgbOf(record_.fill); }
Rgb ArrowPanel::edge() const { return RgbOf(record_.edge); }

void ArrowPanel::Build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);
  auto* place = new QGroupBox(QStringLiteral("矢印配置位置"), this);
  place->setObjectName(QStringLiteral("Frame1"));
  auto* place_grid = new QGridLayout(place);
  place_grid->setHorizontalSpacing(4);
  place_grid->setVerticalSpacing(3);
  // rows_ 0..3 are X1, Y1, X2, Y2 and rows_ 4 and 5 are head and width. The lambdas and Show index
  // them in this same order.
  rows_[0] = AddBarRow(place_grid, 0, QStringLiteral("開始 &X 位置"), "Text1", "HScroll1", place);
  rows_[1] = AddBarRow(place_grid, 1, QStringLiteral("開始 &Y 位置"), "Text2", "HScroll2", place);
  rows_[2] =
      AddBarRow(place_grid, 2, QStringLiteral("終了 X 位置(&E)"), "Text3", "HScroll3", place);
  rows_[3] =
      AddBarRow(place_grid, 3, QStringLiteral("終了 Y 位置(&N)"), "Text4", "HScroll4", place);
  place_grid->setColumnStretch(2, 1);
  column->addWidget(place);

  auto* shape = new QGroupBox(QStringLiteral("矢印の色、形状"), this);
  shape->setObjectName(QStringLiteral("Frame2"));
  auto* shape_grid = new QGridLayout(shape);
  shape_grid->setHorizontalSpacing(4);
  shape_grid->setVerticalSpacing(3);
  rows_[4] = AddBarRow(shape_grid, 0, QStringLiteral("先端サイズ(&S)"), "Text5", "HScroll5", shape);
  rows_[5] = AddBarRow(shape_grid, 1, QStringLiteral("胴の太さ(&W)"), "Text6", "HScroll6", shape);
  SetBar(rows_[4].bar, 6, 256, record_.shape.head);
  SetBar(rows_[5].bar, 2, 128, record_.shape.width);
  // A single step of 2 keeps arrow-key changes on even widths.
  rows_[5].bar->setSingleStep(2);
  fill_swatch_ = Swatch(QStringLiteral("本体色"), "Text7", shape);
  edge_swatch_ = Swatch(QStringLiteral("フチ色"), "Text8", shape);
  auto* fill_button = new QPushButton(QStringLiteral("変更(&C)"), shape);
  fill_button->setObjectName(QStringLiteral("Command1"));
  auto* edge_button = new QPushButton(QStringLiteral("変更(&O)"), shape);
  edge_button->setObjectName(QStringLiteral("Command2"));
  auto* colours = new QGridLayout;
  colours->addWidget(fill_swatch_, 0, 0);
  colours->addWidget(fill_button, 0, 1);
  colours->addWidget(edge_swatch_, 1, 0);
  colours->addWidget(edge_button, 1, 1);
  colours->setColumnStretch(0, 1);
  shape_grid->addLayout(colours, 2, 0, 1, 3);
  styles_ = new QComboBox(shape);
  styles_->setObjectName(QStringLiteral("Combo1"));
  styles_->addItem(QStringLiteral("標準"));
  styles_->setToolTip(QStringLiteral("形状(&T)"));
  styles_->hide();  // read and stored, but there is only the one shape
  shape_grid->setColumnStretch(2, 1);
  column->addWidget(shape);
  column->addLayout(RunButtons());
  column->addStretch(1);

  for (int i = 0; i < 6; ++i) {
    // Show sets bar values, which fire valueChanged. filling_ stops that from writing back and
    // re-entering Changed, which would also mark the arrow as placed.
    connect(rows_[i].bar, &QScrollBar::valueChanged, this, [this, i](int v) {
      if (filling_) return;
      ArrowShape& s = record_.shape;
      int* const fields[6] = {&s.points.x1, &s.points.y1, &s.points.x2,
                              &s.points.y2, &s.head,      &s.width};
      *fields[i] = v;
      // Only head and width are persisted on each change, never the points.
      if (i >= 4) WriteSettings();
      Changed();
    });
  }
  connect(fill_button, &QPushButton::clicked, this, [this] {
    // picking_edge_ tells ColourChosen which of the two colours the colour window's answer
    // replaces.
    picking_edge_ = false;
    host_.OpenColourWindow(fill());
  });
  connect(edge_button, &QPushButton::clicked, this, [this] {
    picking_edge_ = true;
    host_.OpenColourWindow(edge());
  });
}

void ArrowPanel::Show() {
  filling_ = true;
  const DibImage& picture = host_.picture();
  // With no picture, a 1 by 1 size gives point ranges of -32..33.
  const int W = picture ? picture.width() : 1, H = picture ? picture.height() : 1;
  const ArrowShape& s = record_.shape;
  const int values[6] = {s.points.x1, s.points.y1, s.points.x2, s.points.y2, s.head, s.width};
  for (int i = 0; i < 6; ++i) {
    // Even rows take their range from the width and odd rows from the height. Head and width keep
    // the ranges set in Build.
    if (i < 4) SetBar(rows_[i].bar, ArrowMinimum(), ArrowMaximum(i % 2 == 0 ? W : H), values[i]);
    if (i >= 4) rows_[i].bar->setValue(values[i]);
    // A box that has the focus is not rewritten, so the text being typed is left alone.
    if (!rows_[i].box->hasFocus()) rows_[i].box->setText(QString::number(values[i]));
  }
  ShowColourIn(fill_swatch_, fill());
  ShowColourIn(edge_swatch_, edge());
  filling_ = false;
}

ArrowPolygon ArrowPanel::Polygon() const {
  const DibImage& picture = host_.picture();
  return ArrowPolygonFor(record_.shape, picture ? picture.width() : 1,
                         picture ? picture.height() : 1);
}

void ArrowPanel::Changed() {
  Show();
  // placed_ turns on the previews over the view and the navigator and enables the run buttons.
  placed_ = true;
  SetRunButtons(true);
  RepaintViews();
  SettingsChanged();
}

void ArrowPanel::ResetPoints() {
  const DibImage& picture = host_.picture();
  if (picture) record_.shape.points = ResetArrowPoints(picture.width(), picture.height());
}

void ArrowPanel::SetArrow(const ArrowPoints& a) {
  const DibImage& picture = host_.picture();
  if (!picture) return;
  // Points from a drag are clamped to the picture's range before use, and are ignored when there
  // is no picture.
  record_.shape.points = ClampArrowPoints(a, picture.width(), picture.height());
  Changed();
}

void ArrowPanel::ResetArrow() {
  // This does not change placed_ and does not repaint.
  ResetPoints();
  Show();
}

void ArrowPanel::PaintOverView(QPainter& p, const ViewLayout& v) {
  if (!placed_) return;
  p.save();
  // Because the translation comes after the scale, hx and vy are picture-pixel offsets, and a
  // point x lands at zoom * (x - hx).
  p.scale(v.zoom, v.zoom);
  p.translate(-v.hx, -v.vy);
  DrawArrow(p, Polygon(), fill(), edge());
  p.restore();
}

void ArrowPanel::PaintOverNavigator(QPainter& p, double scale) {
  if (!placed_) return;
  p.save();
  p.scale(scale, scale);
  DrawArrow(p, Polygon(), fill(), edge());
  p.restore();
}

void ArrowPanel::MakeButton_Click() {
  if (!host_.picture()) return;
  SetRunButtons(false);
  const ArrowPolygon polygon = Polygon();
  // The polygon is computed before the call, so drawing uses the points as they stood when Run was
  // pressed.
  host_.ApplyOperation([&](DibImage& p) {
    if (!PutArrow(p, polygon, fill(), edge())) return false;
    // The record written with the arrow shows the points reset.
    placed_ = false;
    ResetPoints();
    Show();
    return true;
  });
  host_.ShowStatus(Status::ArrowDrawn);
}

void ArrowPanel::CancelButton_Click() {
  SetRunButtons(false);
  placed_ = false;
  ResetPoints();
  Show();
  // The reset state is recorded as a step of its own.
  RecordNow();
  RepaintViews();
}

QStringList ArrowPanel::StOpUndo() const { return record_.Lines(); }

void ArrowPanel::LdOpUndo(const QStringList& lines) {
  // If Load fails, record_ keeps its previous values and the arrow stays unplaced.
  DropFirstRecord();
  if (!record_.Load(lines)) return;
  Show();
  placed_ = true;
  SetRunButtons(true);
  RepaintViews();
}

bool ArrowPanel::ChkOpUndo(const QStringList& lines) const {
  // True when the first nine lines differ from the current record, that is, when there is
  // something to record.
  return lines.mid(0, 9) != record_.Lines();
}

// The size arguments are not used, because Show reads the picture's size itself.
void ArrowPanel::IniScrollBar(int32_t, int32_t) {
  // The ranges follow the picture's size.
  Show();
}

void ArrowPanel::ColourChosen(int red, int green, int blue) {
  (picking_edge_ ? record_.edge : record_.fill) = ColourRefOf({red, green, blue});
  WriteSettings();
  Show();
  RepaintViews();
}

}  // namespace kelmarin
