// Pictures of the batch run's windows for looking at them without a display.
#pragma once

#include <QString>

namespace kelmarin {

// Renders OverWriteMsg, CErrMsgForm (failure mode; -small for the
// small-picture mode), JPG_OptionForm, BMP_OptionForm, DensityForm_Ren,
// DensityForm, MultiSizeForm, SFSForm, RenLogForm, PB_Form part way through
// a run, and CSettingForm with JPEG (-BMP with BMP chosen) into
// dir/<object name>.png. Needs a QApplication; its scratch files go to a
// temporary folder. False when a picture cannot be written.
bool RenderBatchWindowShots(const QString& dir);

}  // namespace kelmarin
