// The trim and effects panel's controls as numbers: the rectangle's four
// bars with the aspect lock, the last trim, the effect with its strength,
// light and base colour, and the operation record lines.
#pragma once

#include <QStringList>
#include <optional>

#include "batch/effects.h"
#include "picture_drags.h"
#include "resize_panel_state.h"

namespace kelmarin {

class TrimState {
 public:
  // IniScrollBar: the rectangle is the whole W x H picture.
  void Init(int W, int H);

  // The bars moved by the user (or a typed number). With the aspect lock
  // on, and not while a drag on the picture sets them, the width sets the
  // height and the height the width.
  void MoveX(int v);
  void MoveY(int v);
  void MoveWidth(int v, bool dragging = false);
  void MoveHeight(int v, bool dragging = false);
  // A drag on the picture: all four at once, each kept in its range.
  void SetRectangle(const TrimRect& r);
  void ResetRectangle() { Init(W_, H_); }

  TrimRect rect() const { return {x_.value, y_.value, w_.value, h_.value}; }
  // The part inside the picture: the width and height cut at its edges.
  TrimRect Cut() const;
  // Whether the outline shows: the rectangle is not the whole picture.
  bool OutlineShown() const;
  const PanelBar& x_bar() const { return x_; }
  const PanelBar& y_bar() const { return y_; }
  const PanelBar& w_bar() const { return w_; }
  const PanelBar& h_bar() const { return h_; }
  int picture_width() const { return W_; }
  int picture_height() const { return H_; }

  bool lock = false;

  // The last trim carried out ("LastTrimX" ... "LastTrimH").
  struct LastTrim {
    int x = 0, y = 0, w = 0, h = 0;
  };
  // Whether the last-trim button is enabled for this picture.
  bool LastTrimUsable(const LastTrim& t) const;
  void ApplyLastTrim(const LastTrim& t);

  // The effect and its strength; choosing an effect sets its start strength.
  void SetEffect(int effect);
  void SetStrength(int v);
  EffectParams effect;

  // Operation record lines: the lock, then for effects the effect number,
  // the strength (or "#" while it is hidden) and the base colour, then the
  // rectangle.
  QStringList RecordLines(bool effects) const;
  // False when the lines do not hold a record of this mode (nothing changes).
  bool LoadRecordLines(const QStringList& lines, bool effects);
  bool DiffersFrom(const QStringList& lines, bool effects) const;
  // LdOpUndoCheck: the lock from a record's first line.
  void LoadLock(const QStringList& lines);

 private:
  int W_ = 1, H_ = 1;
  PanelBar x_{0, 0, 0}, y_{0, 0, 0}, w_{1, 1, 1}, h_{1, 1, 1};
};

}  // namespace kelmarin
